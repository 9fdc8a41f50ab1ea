#pragma once
// The drill answer rule shared by the card, worksheet and typed number drills: only Enter
// judges, a text that is no number is emptied without costing a try, five tries per problem,
// 2 points off per wrong try.

#include "drill/sheet.h"

#include <QString>
#include <array>
#include <cstdint>

namespace Module1 {

enum class Judgement {
    NotANumber, // empty the boxes; no mark, no try counted
    Right,      // mark "○", move on
    Wrong,      // mark "×", same problem again
    GaveUp,     // fifth wrong answer: mark "×", move on
    Finished,   // the drill was already finished: nothing judged
};

class DrillProgress {
public:
    static constexpr int kProblems = kProblemCount;
    static constexpr int kTries = 5;

    // A drill of problems problems (1 to kProblems): ten for a sheet, fewer for the problems
    // missed in one.
    explicit DrillProgress(int problems = kProblems);

    // Judges text against answer for the current problem and advances on Right or GaveUp.
    Judgement Judge(const QString& text, double answer);

    std::int16_t CurrentProblem() const { return current_; }
    std::int16_t MissCount(int problem) const { return misses_.at(problem); }
    int Problems() const { return problems_; }
    bool IsFinished() const { return current_ >= problems_; }
    // 100 minus 2 per wrong try, in 16-bit arithmetic.
    std::int16_t Score() const;

private:
    int problems_ = kProblems;
    std::int16_t current_ = 0;
    std::array<std::int16_t, kProblems> misses_{};
};

} // namespace Module1
