#include "drill/answer_rule.h"

#include "drill/numbers.h"

#include <algorithm>

namespace Module1 {

DrillProgress::DrillProgress(int problems) : problems_(std::clamp(problems, 1, kProblems)) {}

Judgement DrillProgress::Judge(const QString& text, double answer) {
    if (IsFinished()) {
        return Judgement::Finished;
    }
    const std::optional<double> number = AnswerNumber(text);
    if (!number) {
        return Judgement::NotANumber;
    }
    if (*number == answer) {
        ++current_;
        return Judgement::Right;
    }
    std::int16_t& misses = misses_.at(static_cast<std::size_t>(current_));
    ++misses;
    if (misses < kTries) {
        return Judgement::Wrong;
    }
    ++current_;
    return Judgement::GaveUp;
}

std::int16_t DrillProgress::Score() const {
    std::int16_t score = 100;
    for (std::int16_t misses : misses_) {
        score = static_cast<std::int16_t>(score - 2 * misses);
    }
    return score;
}

} // namespace Module1
