#pragma once
// かず_いくつ1a and かず_いくつ1b: count the pictures in the grid and press a number button; the
// screen then counts aloud, flying each copy to its slot, and marks the answer. One class, the
// two screens differing only in the design data below.

#include "number/picture_grid.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Number {

struct HowManyButtonsDesign {
    static constexpr int kCells = 20;
    static constexpr int kNumbers = 10;

    const QString* screenName;
    int section;          // of kazu.ini: title, Xmin, Xmax
    bool randomPlacement; // false: cells 5 to N + 4 in reading order
    DrillWindow window;
    const char* title;     // Label2
    const char* placement; // Label5
    std::array<TwipsPoint, kCells> cells;
    int numbersTop;
    std::array<int, kNumbers> numberLefts;
    int slotsTop;
    std::array<int, kNumbers> slotLefts;
};

const HowManyButtonsDesign& LinedButtonsDesign();
const HowManyButtonsDesign& RandomButtonsDesign();

class HowManyButtons : public Toolkit::Screen {
    Q_OBJECT
public:
    explicit HowManyButtons(const HowManyButtonsDesign& design);

    void FormLoad() override;

    // The most copies the screen can hold: the ten slots, and in the random screen the 19
    // candidate cells as well.
    static constexpr int kMaxCount = 10;

    std::int16_t TargetCount() const { return targetCount_; }
    const std::vector<int>& CopyCells() const { return copyCells_; }

private:
    void Build();
    void BuildNumbersAndSlots();
    void BuildGrid();
    void BuildAnswerButtons();
    void BuildResults();
    void ResetColours();
    void SetUpQuestion();
    void PlaceCopies();
    void NamePictures();
    void Answer(int button);
    void CountOut();
    void Next();
    void Stop();

    const HowManyButtonsDesign& design_;
    std::int16_t wins_ = 0;
    std::int16_t losses_ = 0;
    QString missedCounts_;
    std::int16_t targetCount_ = 0;
    std::vector<int> copyCells_;

    std::array<QLabel*, HowManyButtonsDesign::kNumbers> numbers_{};                 // Label1
    std::array<Toolkit::ImageBox*, HowManyButtonsDesign::kNumbers> slots_{};        // Image1
    std::array<Toolkit::ImageBox*, HowManyButtonsDesign::kCells> cells_{};          // Image2
    std::array<Toolkit::ImageBox*, 6> palette_{};                                   // Image4
    std::array<Toolkit::ImageBox*, 2> marks_{};                                     // Image6
    std::array<Toolkit::CommandButton*, HowManyButtonsDesign::kNumbers> answers_{}; // Command3
    std::array<Toolkit::TextBox*, 2> tally_{};                                      // Text1
    QLabel* missedLabel_ = nullptr;                                                 // Label3(3)
    Toolkit::ImageBox* target_ = nullptr;                                           // Image3
    Toolkit::ImageBox* flying_ = nullptr;                                           // Image5
};

} // namespace Number
