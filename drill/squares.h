#pragma once
// The numbers of a hundred-square drill (百ます計算): side numbers down the left from the set's
// X range and side across the top from its Y range, each number once while its range holds
// enough, in a shuffled order; each square is the number of its row and the number of its
// column, as the kind computes them. Subtraction takes every number down from at least every
// number across, so that no answer is below zero.

#include "records/squares_line.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Module1 {

struct SetRanges;

inline constexpr int kMostSquareSide = 10;

struct Square {
    std::int16_t kindCode = 0;
    int side = 0;
    std::array<std::int16_t, kMostSquareSide> down{};   // row r's number, top to bottom
    std::array<std::int16_t, kMostSquareSide> across{}; // column c's number, left to right
    int Cells() const { return side * side; }
    // Of row r and column c, in 32 bits: a product of two 16-bit numbers need not fit 16.
    std::int32_t Answer(int row, int column) const;
};

// The square the menu made and the drill shows.
inline Square CurrentSquare;

// A square of the size from the ranges; nullopt when they hold no numbers for it (a range
// empty once 0 and 1 are left out, a maximum below its minimum, or a subtraction whose every
// first number is below every second). Draws from the random source.
std::optional<Square> MakeSquare(std::int16_t kindCode, const SetRanges& ranges,
                                 const SquareSize& size);

} // namespace Module1
