#pragma once
// The program's shared settings state: the data folder, the message and the number drills'
// settings in memory (each arithmetic kind's sets are in memory beside its row, in
// settings/drill_kinds.h) and the problem sets of the arithmetic kind currently chosen.

#include "settings/ini_file.h"

#include <QString>
#include <array>
#include <cstdint>

namespace Module1 {

// Whether the kind's problems may trade X and Y (addition and multiplication).
bool KindSwaps(std::int16_t kindCode);

// "たしざん", "ひきざん", "かんけい", "かけざん"; empty for any other code.
QString KindName(std::int16_t kindCode);

// Rows of SetParams.
enum SetRow : int {
    kRowKind = 0,
    kRowXMax,
    kRowXMin,
    kRowYMax,
    kRowYMin,
    kRowXYMax,
    kRowXYMin,
    kRowSwap
};

// The data folder every settings file and record lies in, always ending with exactly one '/'.
// The design's name from when that was always the program's own folder; it still is for a
// portable program folder, and otherwise the per-user or named folder chosen at start.
inline QString AppDir;
inline std::int16_t ScreenWidthPx = 0; // logical pixels of the primary screen

inline SectionArray MsgSections;
inline SectionArray KazuSections;

// Every kind has five problem sets, columns 1 to 5 of SetParams and SetTitles.
inline constexpr int kSetCount = 5;

inline std::array<std::array<std::int16_t, kSetCount + 1>, 8> SetParams{}; // [row][column]
inline std::array<QString, kSetCount + 1> SetTitles; // column 0 is never a set
inline std::int16_t CurrentSet = 0;

// The column of CurrentSet, or 0 (the unused column) while it names no set.
std::size_t CurrentSetColumn();

// The section array and file name of an arithmetic kind; nullptr / empty for any other code.
SectionArray* SectionsOfKind(std::int16_t kindCode);
QString FileNameOfKind(std::int16_t kindCode);

// Clears everything above to its state before start-up.
void ResetSettingsState();

} // namespace Module1
