#pragma once
// The generated sheet of ten problems and the four generators that fill it.

#include <QString>
#include <array>
#include <cstdint>

namespace Module1 {

inline constexpr int kProblemCount = 10;
inline constexpr std::int32_t kMaxRejections = 10000;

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

// Runs the generator of the kind code with rows 1 to 7 of SetParams column `column`.
// Returns false (and generates nothing) for a code other than 1 to 4.
bool MakeSheetForColumn(std::int16_t kindCode, int column);

void ResetSheetState();

} // namespace Module1
