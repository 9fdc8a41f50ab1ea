#pragma once
// かず_かぞえよう1: the counting game. Copies of one food picture lie scattered over a grid; each
// copy the child clicks flies to the next slot under the numbers while its number is spoken, and
// when all are found the total is shown and spoken.

#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>

class QLabel;

namespace Number {

class CountingGame : public Toolkit::Screen {
    Q_OBJECT
public:
    static constexpr int kSlots = 10;
    static constexpr int kCells = 24;
    static constexpr int kPalette = 6;

    CountingGame();
    void FormLoad() override;

    std::int16_t GamesDone() const { return gamesDone_; }
    std::int16_t TargetCount() const { return targetCount_; }
    std::int16_t NextNumber() const { return nextNumber_; }

private:
    void BuildNumbersAndSlots();
    void BuildGrid();
    void BuildSidePanel();

    void SetUpGame();           // the grid, the target and N for a new game
    void CellClicked(int cell); // Image2
    void NextGame();            // つぎ
    void Stop();                // やめる
    void FindStep(int cell);    // one find, its move and its sound, then the completion
    void Complete();
    // The total shown over the grid hides the cells it covers: out of the Tab order and not
    // showing to assistive technology; shown again when it goes.
    void ShowTotal(bool shown);
    // Names each cell and the sought picture by what they show now.
    void NameCells();

    // A find pumps events while its picture flies; whatever the child does meanwhile waits here
    // and runs, in order, once the find is over.
    void RunOrHold(std::function<void()> action);
    void ReleaseHeld();

protected:
    // The arrow keys move the focus from cell to cell.
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::array<QLabel*, kSlots> slotNumbers_{};          // Label1
    std::array<Toolkit::ImageBox*, kSlots> slots_{};     // Image1
    std::array<Toolkit::ImageBox*, kCells> cells_{};     // Image2
    std::array<Toolkit::ImageBox*, kPalette> palette_{}; // Image4
    Toolkit::ImageBox* target_ = nullptr;                // Image3
    Toolkit::ImageBox* flyingPicture_ = nullptr;         // Image5
    Toolkit::TextBox* gamesDoneBox_ = nullptr;           // Text1
    Toolkit::TextBox* totalBox_ = nullptr;               // Text2
    QLabel* totalLabel_ = nullptr;                       // Label5

    std::int16_t gamesDone_ = 0;
    std::int16_t targetCount_ = 0;
    std::int16_t xMin_ = 1;
    std::int16_t xMax_ = 1;
    std::int16_t nextNumber_ = 1;

    bool busy_ = false;
    bool stopped_ = false;
    std::deque<std::function<void()>> held_;
};

} // namespace Number
