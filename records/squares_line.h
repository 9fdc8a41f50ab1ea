#pragma once
// The grade line of a hundred-square drill (百ます計算): its title says which square, 「百ます　
// たしざん」, and its result holds the number right and the whole seconds, 「98こ125秒」, within
// the record's eight characters. The 秒 is left out where it would not fit (all 100 right in
// 1000 seconds or more: 「100こ1234」).

#include "settings/drill_kinds.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace Module1 {

// A square of side × side answers; the 64 leaves 0 and 1 out of its numbers.
struct SquareSize {
    int side;
    bool withoutZeroAndOne;
    QStringView name; // the title's first word
    constexpr int Cells() const { return side * side; }
};

inline constexpr std::array<SquareSize, 3> kSquareSizes{{
    {10, false, u"百ます"},
    {8, true, u"64ます"},
    {5, false, u"25ます"},
}};

// The size of that side; nullptr for a side no size has.
const SquareSize* FindSquareSize(int side);

// 「百ます　たしざん」: the size's name, an ideographic space, the kind's name.
QString SquaresTitle(const SquareSize& size, const DrillKind& kind);

// The size and the kind a title names; nullopt for any other title.
struct SquaresTitleParts {
    const SquareSize* size;
    const DrillKind* kind;
};
std::optional<SquaresTitleParts> ReadSquaresTitle(QStringView title);

// The clock stops here: a square left standing this long is not a time.
inline constexpr int kMaxSquaresSeconds = 9999;

// 「98こ125秒」; seconds beyond kMaxSquaresSeconds are written as that.
QString SquaresResultText(int right, int seconds);

struct SquaresResult {
    int right = 0;
    int seconds = 0;
};
// The number right and the seconds of a result as SquaresResultText writes it; nullopt for any
// other text.
std::optional<SquaresResult> ReadSquaresResult(QStringView text);

// 「1:05」: minutes and two-digit seconds, as the drill's clock shows a time.
QString ClockText(int seconds);

// A time counts as a best only when at least nine squares in ten are right: a quick square of
// guesses beats nothing.
bool CountsForBest(int right, const SquareSize& size);

} // namespace Module1
