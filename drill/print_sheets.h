#pragma once
// The problems of printed worksheets: twenty per sheet, made by the drills' own generators from
// one of a kind's five sets, read from the settings in memory as the arithmetic menus read them.

#include "drill/sheet.h"
#include "drill/squares.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace Module1 {

inline constexpr int kProblemsPerSheet = 20;
inline constexpr int kMinSheets = 1;
inline constexpr int kMaxSheets = 20;
// The number printed on each sheet: the same number, set and sheet count give the same sheets.
inline constexpr int kMinSheetNumber = 1;
inline constexpr int kMaxSheetNumber = 9999;

using PrintedSheet = std::array<Problem, kProblemsPerSheet>;

struct PrintJob {
    std::int16_t kindCode = 0;
    int set = 0;
    int number = 0; // the sheets' number
    QString title;
    QString child; // written on the name line: the sheets are this child's own
    QString operatorMark;
    QString equalsMark;
    std::vector<PrintedSheet> sheets;
    // Hundred-square sheets in place of the twenty problems, when a size was asked for.
    const SquareSize* squareSize = nullptr;
    std::vector<Square> squares;
};

// The seven numbers of a set, in the order of rows 1 to 7 of SetParams.
struct SetRanges {
    std::int16_t xMax, xMin, yMax, yMin, xyMax, xyMin, swapXY;
};

// Reads the five sets of the kind into SetParams and SetTitles, as a menu does when it loads,
// and makes `set` the CurrentSet. False when that set is not whole (fewer than eight entries or
// a value that is no 16-bit number).
bool ReadSetsOfKind(std::int16_t kindCode, int set);

// The ranges of column `set` of SetParams.
SetRanges RangesOfSet(int set);

// Whether a problem lies in the set's ranges: its operands (either order where the kind swaps)
// and its answer.
bool Obeys(const Problem& problem, std::int16_t kindCode, const SetRanges& ranges);

struct Composed {
    bool ok = false;
    PrintJob job;
    QString refusal; // the drill's own message when not ok
};

// Reads the set, then fills `sheetCount` sheets (clamped to 1..20) from the draws the sheet
// number fixes; without a number (0) a new one is drawn. A set the generator cannot fill is
// refused with the message the arithmetic menu shows, and leaves its error line in the grade
// record as the menu does; a damaged set is refused with the menu's message for it.
Composed ComposePrint(std::int16_t kindCode, int set, int sheetCount, int number = 0);

// The same for hundred-square sheets of the size, each sheet's numbers shuffled anew. A set
// whose ranges cannot make the square is refused with the drill's message for it.
Composed ComposeSquaresPrint(std::int16_t kindCode, int set, const SquareSize& size, int sheetCount,
                             int number = 0);

// Sheets of the facts given (a child's hardest, for instance) under title: each sheet's twenty
// problems are the facts in an order the sheet number fixes, every fact once before any comes
// again. No facts: refused with the message the print screen shows.
Composed ComposeFactsPrint(std::int16_t kindCode, const std::vector<Problem>& facts,
                           const QString& title, int sheetCount, int number = 0);

} // namespace Module1
