#pragma once
// The smallest and largest count of a number drill, read from its section of kazu.ini in a way
// that can never hang a placement loop: non-numbers and values outside what the screen can show
// are brought into range.

#include <QString>
#include <cstdint>

namespace Module1 {

struct CountRange {
    std::int16_t min = 1;
    std::int16_t max = 1;
};

// Entries 1 and 2 of KazuSections[section], converted as decimals (nearest, halves to even).
// A missing or non-numeric entry reads as 1; each bound is clamped into 1..limit, and a minimum
// above the maximum is lowered to it. limit is the most copies the screen can hold.
CountRange ReadCountRange(int section, int limit);

// The title (entry 0) of KazuSections[section]; empty when missing.
QString CountDrillTitle(int section);

} // namespace Module1
