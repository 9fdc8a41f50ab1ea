#pragma once
// プリント and プリント1: the worksheet drill. All ten problems stand on the sheet at once and
// are answered strictly in order; each answer is marked at once, a problem closes on a right
// answer or the fifth wrong try, and the closed sheet shows the score. The two screens differ
// only in their layout table.

#include "arithmetic/drill_common.h"
#include "arithmetic/worksheet_layout.h"
#include "drill/answer_rule.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"

#include <QLabel>
#include <array>

namespace Toolkit {
class CommandButton;
class ImageBox;
class ShapeBox;
class TextBox;
} // namespace Toolkit

namespace Arithmetic {

class WorksheetDrill : public Toolkit::Screen {
    Q_OBJECT
public:
    explicit WorksheetDrill(const WorksheetLayout& layout);

    void FormLoad() override;
    void FormActivate() override;

    // Places and sizes every control at percent (80 or 100) of its design value.
    void ArrangeControls(int percent);

    const Module1::DrillProgress& Progress() const { return progress_; }
    // Whether the sheet asks the problems missed in the drill before.
    bool AsksMissedAgain() const { return round_.MissedAgain(); }

private:
    template <class T> using Row = std::array<T*, kSheetRows>;

    void BuildControls();
    void BuildRow(std::size_t k);
    void BuildSingles();
    void LoadSheet();
    void AnswerKeyPress(int keyAscii);
    void MoveOn();
    void AskMissedAgain();

    const WorksheetLayout& layout_;
    Module1::DrillProgress progress_;
    ChosenSet chosen_; // taken from the menu at every load
    DrillRound round_;
    Module1::AnswerTimer timer_;
    int arrangedPercent_ = 0;

    Row<Toolkit::ShapeBox> cells_{};    // Shape3
    Row<QLabel> problemNumbers_{};      // Label_num
    Row<QLabel> marks_{};               // Label_chk
    Row<QLabel> misses_{};              // Label_batu
    Row<Toolkit::TextBox> operandsA_{}; // Text_a
    Row<QLabel> signs_{};               // Label_cal
    Row<Toolkit::TextBox> operandsB_{}; // Text_b
    Row<QLabel> equalsSigns_{};         // Label_equ
    Row<Toolkit::TextBox> answers_{};   // Text_ans

    QLabel* title_ = nullptr;                 // Label1
    QLabel* score_ = nullptr;                 // Label_tokuten
    QLabel* scoreUnit_ = nullptr;             // Label_ten
    Toolkit::CommandButton* back_ = nullptr;  // Command1
    Toolkit::CommandButton* again_ = nullptr; // Command2
    std::array<Toolkit::ImageBox*, kImages> images_{};
};

// Registers プリント and プリント1 with the toolkit.

} // namespace Arithmetic
