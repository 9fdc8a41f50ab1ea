#pragma once
// The fact grid: per kind, the basic facts laid out by their two numbers (7 + 8 in row 7,
// column 8), each cell told by the answers in a date range: known (its recent tries all right,
// each within the teacher's time), slow (all right, one or more slower), missed (one or more
// wrong) or not tried. For the class, a cell is the state most of the children who tried it
// are in, the worse one on a tie.

#include "drill/sheet.h"
#include "records/answer_reader.h"
#include "records/class_summary.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Module1 {

enum class FactState : std::uint8_t { Untried, Known, Slow, Missed };
inline constexpr int kFactStates = 4;

inline constexpr double kDefaultKnownSeconds = 3.0;
// The tries that tell a fact's state: the latest ones, so that a fact learnt since turns known.
inline constexpr int kRecentTries = 3;
// The grid never reaches past two-digit numbers; answers beyond are counted, not shown.
inline constexpr int kLargestAxis = 99;

struct FactCell {
    int tries = 0;
    int right = 0;
    float medianSeconds = 0;
    FactState state = FactState::Untried;
    // For the class: how many children are in each state (by FactState); for one child, 1 in
    // the child's state.
    std::array<int, kFactStates> children{};
};

struct FactExtent {
    int aFrom = 0, aTo = 0; // rows: the first number, both ends included
    int bFrom = 0, bTo = 0; // columns: the second number
    int Rows() const { return aTo - aFrom + 1; }
    int Columns() const { return bTo - bFrom + 1; }
    bool Holds(int a, int b) const { return a >= aFrom && a <= aTo && b >= bFrom && b <= bTo; }
};

struct FactGrid {
    std::int16_t kind = 0;
    FactExtent extent;
    std::vector<FactCell> cells; // row by row
    int answers = 0;             // answers in the range
    int outside = 0;             // of them, with numbers beyond the grid
    const FactCell& At(int a, int b) const {
        return cells[static_cast<std::size_t>((a - extent.aFrom) * extent.Columns() +
                                              (b - extent.bFrom))];
    }
};

struct FactOptions {
    DateRange range;
    double knownSeconds = kDefaultKnownSeconds;
};

// The grid of a kind at least as far as the basic facts go (addition 0-10 + 0-10,
// subtraction and relation 0-20 and 0-10, multiplication 1-9 x 1-9) and as far as the kind's
// sets in the settings reach, both capped at kLargestAxis.
FactExtent ExtentOfKind(std::int16_t kind);

// One grid per arithmetic kind (in the order of the kinds), each reaching also as far as the
// answers in the range do, up to kLargestAxis, for the answers of one child or the machine
// (one record) or of the class (every child's record).
std::vector<FactGrid> SummariseFacts(std::span<const AnswerRecord* const> records,
                                     const FactOptions& options);

// The state of one fact from its tries, oldest first.
FactState StateOfTries(std::span<const FactAnswer> tries, double knownSeconds);

// The grid's missed and slow facts as problems with their answers, the hardest first: the
// missed by their share right, then the slow by their median time; at most most of them.
std::vector<Problem> HardestFacts(const FactGrid& grid, std::size_t most);

// The first and last day of the answers; invalid dates when there are none.
DateRange AnswerDates(std::span<const AnswerRecord* const> records);

} // namespace Module1
