#pragma once
// Reading and checking a kind's problem sets: what the arithmetic menus, the printed worksheets
// and the problem-set editors decide before any problem is shown.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

namespace Module1 {

// Reads set `set` (1 to kSetCount) of the kind from its section into column `set` of SetParams
// and SetTitles. Whatever is missing or no 16-bit number reads as 0 and makes the set unusable
// (false), so a damaged file never brings a screen down.
bool LoadSet(std::int16_t kindCode, int set);

// Rows 1 to 7 of the texts of one set (a section's values) into column `set` of SetParams.
// False when one is no 16-bit number; kinds that never swap read a missing or unreadable swap
// flag as 0, as their editor carries it through unseen.
bool StoreSetNumbers(const QStringList& values, std::int16_t kindCode, int set);

// The editors' range check: each maximum at least its minimum, read by their leading numbers.
bool RangesInOrder(const QStringList& values);

// Whether the generator fills ten problems from column `set` of SetParams, generated into a
// sheet of the check's own; clears GenError.
bool SetGenerates(std::int16_t kindCode, int set);

// The messages of a set that cannot be used: damaged in its file, or one the generator cannot
// fill. Both name the kind, the set and its title.
QString BrokenSetMessage(std::int16_t kindCode, int set);
QString FailedSetMessage(std::int16_t kindCode, int set);
// A set whose ranges cannot make a hundred-square drill of that size (百ます, 64ます, 25ます).
QString NoSquareMessage(std::int16_t kindCode, int set, QStringView sizeName);

} // namespace Module1
