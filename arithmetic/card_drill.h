#pragma once
// The card drill: the ten problems of the sheet stand small in a list and the current one large
// on a card; the child types each answer on the card and presses Enter. One class serves both
// layouts, カード and カード1.

#include "arithmetic/card_layouts.h"
#include "arithmetic/drill_common.h"
#include "drill/answer_rule.h"
#include "drill/sheet.h"
#include "toolkit/colours.h"
#include "toolkit/screen.h"

#include <array>
#include <vector>

class QLabel;

namespace Toolkit {
class CommandButton;
class ImageBox;
class ShapeBox;
class TextBox;
} // namespace Toolkit

namespace Arithmetic {

inline const QString kCardCaption = QStringLiteral("カード型出題画面");
inline constexpr Toolkit::BgrColor kCardBackgroundBgr = Toolkit::kPaleYellow;

class CardDrill : public Toolkit::Screen {
    Q_OBJECT
public:
    static constexpr int kCard = Module1::kProblemCount; // the last member is the big card
    static constexpr int kMembers = 11;

    explicit CardDrill(const CardLayout& layout);

    void FormLoad() override;
    void FormActivate() override;

    std::int16_t CurrentProblem() const { return progress_.CurrentProblem(); }
    std::int16_t MissCount(int problem) const { return progress_.MissCount(problem); }
    int ScalePercent() const { return percent_; }
    // Whether the card asks the problems missed in the drill before.
    bool AsksMissedAgain() const { return round_.MissedAgain(); }

private:
    template <class T> using Members = std::array<T*, kMembers>;

    void BuildControls();
    void BuildShapes();
    void BuildProblemControls();
    void BuildSingles();
    void ArrangeControls();
    void ArrangeList(int i);
    void FitBackButton();
    void LoadSheet();
    void MirrorAnswer();
    void CheckAnswer();
    void ShowNextOrFinish();
    void Finish();
    void AskMissedAgain();
    void GoBack();

    const CardLayout& layout_;
    int percent_ = 100;
    Module1::DrillProgress progress_;
    ChosenSet chosen_; // taken from the menu at every load
    DrillRound round_;
    Module1::AnswerTimer timer_;

    Members<QLabel> problemNumbers_{};                                // Label_num
    Members<Toolkit::TextBox> operandsA_{};                           // Text_a
    Members<QLabel> signs_{};                                         // Label_cal
    Members<Toolkit::TextBox> operandsB_{};                           // Text_b
    Members<QLabel> equalsSigns_{};                                   // Label_equ
    Members<Toolkit::TextBox> answers_{};                             // Text_ans
    std::array<QLabel*, Module1::DrillProgress::kProblems> marks_{};  // Label_chk
    std::array<QLabel*, Module1::DrillProgress::kProblems> misses_{}; // Label_batu
    std::vector<Toolkit::ShapeBox*> cells_;   // Shape3: empty in the layout without cell squares
    QLabel* title_ = nullptr;                 // Label1
    QLabel* score_ = nullptr;                 // Label_tokuten
    QLabel* scoreUnit_ = nullptr;             // Label_ten
    Toolkit::CommandButton* back_ = nullptr;  // Command1
    Toolkit::CommandButton* again_ = nullptr; // Command2
    Toolkit::ShapeBox* card_ = nullptr;       // Shape1
    Toolkit::ShapeBox* badge_ = nullptr;      // Shape2
    std::array<Toolkit::ImageBox*, 4> images_{};
};

// Registers カード and カード1.

} // namespace Arithmetic
