#pragma once
// The generated sheet of ten problems and the four generators that fill it.

#include "settings/drill_kinds.h"

#include <QString>
#include <array>
#include <cstdint>

namespace Module1 {

inline constexpr int kProblemCount = 10;
inline constexpr std::int32_t kMaxRejections = 10000;

// One problem: the numbers shown and the right answer.
struct Problem {
    std::int16_t a = 0;
    std::int16_t b = 0;
    std::int16_t answer = 0;
};

inline std::array<std::int16_t, kProblemCount> OperandA{};
inline std::array<std::int16_t, kProblemCount> OperandB{};
inline std::array<std::int16_t, kProblemCount> Answers{};
inline QString OperatorMark;
inline QString EqualsMark;
inline std::int16_t GenError = 0;

void MakeAdditionSheet(std::int16_t xMax, std::int16_t xMin, std::int16_t yMax, std::int16_t yMin,
                       std::int16_t xyMax, std::int16_t xyMin, std::int16_t swapXY);
void MakeSubtractionSheet(std::int16_t xMax, std::int16_t xMin, std::int16_t yMax,
                          std::int16_t yMin, std::int16_t xyMax, std::int16_t xyMin,
                          std::int16_t swapXY);
void MakeRelationSheet(std::int16_t xMax, std::int16_t xMin, std::int16_t yMax, std::int16_t yMin,
                       std::int16_t xyMax, std::int16_t xyMin, std::int16_t swapXY);
void MakeMultiplicationSheet(std::int16_t xMax, std::int16_t xMin, std::int16_t yMax,
                             std::int16_t yMin, std::int16_t xyMax, std::int16_t xyMin,
                             std::int16_t swapXY);

// The result of X and Y by the kind's rule. Operands fit 16 bits (RandomBetween keeps them
// between int16 bounds), so the result fits 32 bits, where it is checked before it is narrowed.
std::int32_t Compute(KindResult result, std::int32_t x, std::int32_t y);

// Runs the generator of the kind code with rows 1 to 7 of SetParams column `column`.
// Returns false (and generates nothing) for a code other than 1 to 4.
bool MakeSheetForColumn(std::int16_t kindCode, int column);

// A sheet of a caller's own, for a check that must leave the drills' sheet as it is.
struct Sheet {
    std::array<std::int16_t, kProblemCount> operandA{};
    std::array<std::int16_t, kProblemCount> operandB{};
    std::array<std::int16_t, kProblemCount> answers{};
    QString operatorMark;
    QString equalsMark;
    std::int16_t genError = 0;
};

// As MakeSheetForColumn, into sheet; OperandA, Answers, GenError and the rest stay untouched.
bool MakeSheetForColumnInto(Sheet& sheet, std::int16_t kindCode, int column);

void ResetSheetState();

} // namespace Module1
