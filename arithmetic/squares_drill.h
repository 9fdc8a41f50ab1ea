#pragma once
// 百ます: the hundred-square drill (百ます計算). The numbers of the square the menu made stand
// down the left and across the top; the child types every answer, Enter or Tab moving on in
// reading order, while a clock runs from the first key. At the end every square is marked at
// once, and the time, the squares right and the child's best time for the kind and size are
// shown large; the grade line and the best are kept then.

#include "arithmetic/drill_common.h"
#include "drill/squares.h"
#include "records/answer_record.h"
#include "records/squares_best.h"
#include "toolkit/screen.h"

#include <QLabel>
#include <array>

class QTimer;

namespace Toolkit {
class CommandButton;
} // namespace Toolkit

namespace Arithmetic {

class SquareBox;

inline constexpr int kMostSquares = Module1::kMostSquareSide * Module1::kMostSquareSide;

class SquaresDrill : public Toolkit::Screen {
    Q_OBJECT
public:
    SquaresDrill();
    ~SquaresDrill() override;

    void FormLoad() override;
    void FormActivate() override;

    // Places and sizes every control for the square's side at percent (80 or 100).
    void ArrangeControls(int percent);

    bool IsStarted() const { return startedMs_ >= 0; }
    bool IsFinished() const { return finished_; }
    int Right() const { return right_; }
    // The whole seconds since the first key, up to the end.
    int Seconds() const;
    // Whether square k (reading order) holds its right answer, judged at its last Enter.
    bool JudgedRight(int k) const { return judged_.at(static_cast<std::size_t>(k)); }

private:
    void BuildControls();
    void LoadSquare();
    void SquareKey(int k, int& keyAscii);
    void Judge(int k);
    void MoveTo(int k);
    void Arrow(int k, int dRow, int dColumn);
    void TakeAnswerTime(int k);
    void Finish();
    void KeepAnswers();
    void ShowBest(const Module1::BestOutcome& outcome);
    void UpdateClock();

    Module1::Square square_;
    const Module1::SquareSize* size_ = nullptr;
    ChosenSet chosen_;
    QString title_; // 「百ます　たしざん」
    int arrangedPercent_ = 0;
    int arrangedSide_ = 0;
    qint64 startedMs_ = -1;
    qint64 endedMs_ = -1;
    bool finished_ = false;
    int right_ = 0;
    std::array<bool, kMostSquares> judged_{};
    std::array<double, kMostSquares> answerSeconds_{};
    Module1::AnswerTimer answerTimer_; // since the child came to the square

    std::array<SquareBox*, kMostSquares> boxes_{};                 // Text_ans, reading order
    std::array<QLabel*, Module1::kMostSquareSide> downLabels_{};   // Label_down
    std::array<QLabel*, Module1::kMostSquareSide> acrossLabels_{}; // Label_across
    QLabel* sign_ = nullptr;                                       // Label_cal
    QLabel* titleLabel_ = nullptr;                                 // Label1
    QLabel* setLabel_ = nullptr;                                   // Label2
    QLabel* clock_ = nullptr;                                      // Label_time
    QLabel* rightLabel_ = nullptr;                                 // Label_right
    QLabel* best_ = nullptr;                                       // Label_best
    QLabel* bestNote_ = nullptr;                                   // Label_bestnote
    QLabel* hint_ = nullptr;                                       // Label3
    Toolkit::CommandButton* done_ = nullptr;                       // Command_done
    Toolkit::CommandButton* back_ = nullptr;                       // Command1
    QTimer* ticker_ = nullptr;
};

} // namespace Arithmetic
