#pragma once
// かず_いくつ2a and かず_いくつ2b: ten how-many questions answered by typing the number. One
// class, the two screens differing only in the design data below.

#include "drill/answer_rule.h"
#include "number/picture_grid.h"
#include "toolkit/colours.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Number {

struct HowManyTypedDesign {
    static constexpr int kMaxCells = 20;

    const QString* screenName;
    int section;          // of kazu.ini: title, Xmin, Xmax
    bool randomPlacement; // false: cells 1 to N in order
    DrillWindow window;
    Toolkit::BgrColor panel; // Shape1
    int firstCell;           // the grid is Image2(firstCell..firstCell + cellCount - 1)
    int cellCount;
    std::array<TwipsPoint, kMaxCells> cells;
    int answerTop; // the row of the answer box, the score and "もどる" under the grid
};

const HowManyTypedDesign& LinedTypedDesign();
const HowManyTypedDesign& RandomTypedDesign();

class HowManyTyped : public Toolkit::Screen {
    Q_OBJECT
public:
    explicit HowManyTyped(const HowManyTypedDesign& design);

    void FormLoad() override;
    void FormActivate() override;

    // The most copies the grid can hold: all its cells in the lined screen, the 19 candidate
    // cells in the random one.
    int MaxCount() const;

    std::int16_t QuestionNo() const {
        return static_cast<std::int16_t>(progress_.CurrentProblem() + 1);
    }
    std::int16_t TargetCount() const { return targetCount_; }

private:
    QString gradeTitle_; // taken from kazu.ini at every load, written with the grade
    void Build();
    void BuildGrid();
    void BuildAnswerRow();
    Toolkit::ImageBox* Cell(int index) const;
    void SetUpQuestion();
    void ShowDrawnCellsOnly();
    void ShowQuestionNumber(int number); // 0: none
    void ShowWrongMark(bool wrong);
    void OnKeyPress(int keyAscii);
    void QuestionDecided();
    void Finish();
    void GoBack();

    const HowManyTypedDesign& design_;
    Module1::DrillProgress progress_;
    std::int16_t targetCount_ = 0;

    std::vector<Toolkit::ImageBox*> cells_;       // Image2, from firstCell
    std::array<Toolkit::ImageBox*, 6> palette_{}; // Image1
    QLabel* questionNumber_ = nullptr;            // label_num
    QLabel* wrongMark_ = nullptr;                 // Label_chk
    Toolkit::TextBox* answer_ = nullptr;          // Text_ans
    QLabel* score_ = nullptr;                     // Label_tokuten
    QLabel* points_ = nullptr;                    // Label_ten
    Toolkit::CommandButton* back_ = nullptr;      // Command1
};

} // namespace Number
