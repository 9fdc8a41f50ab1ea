#include "drill/sheet.h"

#include "drill/random_source.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"

#include <algorithm>
#include <limits>

namespace Module1 {

namespace {

struct Ranges {
    std::int16_t xMax, xMin, yMax, yMin, xyMax, xyMin, swapXY;
};

bool FitsInt16(std::int32_t value) {
    return value >= std::numeric_limits<std::int16_t>::min() &&
           value <= std::numeric_limits<std::int16_t>::max();
}

void Generate(const DrillKind& kind, const Ranges& p, Sheet& out) {
    std::int32_t rejections = 0; // shared by all ten problems of the sheet
    for (int i = 0; i < kProblemCount; ++i) {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t r = 0;
        for (;;) {
            x = RandomBetween(p.xMin, p.xMax);
            y = RandomBetween(p.yMin, p.yMax);
            r = Compute(kind.result, x, y);
            // A result beyond 16 bits is simply a pair that does not pass.
            if (FitsInt16(r) && p.xyMax >= r && r >= p.xyMin) {
                out.genError = 0;
                break;
            }
            if (++rejections > kMaxRejections) {
                out.genError = 1;
                break;
            }
        }
        const bool swap = kind.swaps && p.swapXY == 1 && i % 2 == 0;
        out.operandA[i] = static_cast<std::int16_t>(swap ? y : x);
        out.operandB[i] = static_cast<std::int16_t>(swap ? x : y);
        // Only a rejected pair taken on the cap can carry a result beyond 16 bits; it is held at
        // the nearest bound, and the sheet is not used for a drill anyway.
        out.answers[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(
            r, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
        out.operatorMark = kind.operatorMark.toString();
        out.equalsMark = kind.equalsMark.toString();
    }
}

// The drills' sheet takes a generated one whole.
void Generate(const DrillKind& kind, const Ranges& p) {
    Sheet sheet;
    Generate(kind, p, sheet);
    OperandA = sheet.operandA;
    OperandB = sheet.operandB;
    Answers = sheet.answers;
    OperatorMark = sheet.operatorMark;
    EqualsMark = sheet.equalsMark;
    GenError = sheet.genError;
}

} // namespace

std::int32_t Compute(KindResult result, std::int32_t x, std::int32_t y) {
    switch (result) {
    case KindResult::Sum:
        return x + y;
    case KindResult::Difference:
        return x - y;
    case KindResult::Product:
        return x * y;
    }
    return 0;
}

void MakeAdditionSheet(std::int16_t xMax, std::int16_t xMin, std::int16_t yMax, std::int16_t yMin,
                       std::int16_t xyMax, std::int16_t xyMin, std::int16_t swapXY) {
    Generate(*FindDrillKind(kKindAddition), {xMax, xMin, yMax, yMin, xyMax, xyMin, swapXY});
}

void MakeSubtractionSheet(std::int16_t xMax, std::int16_t xMin, std::int16_t yMax,
                          std::int16_t yMin, std::int16_t xyMax, std::int16_t xyMin,
                          std::int16_t swapXY) {
    Generate(*FindDrillKind(kKindSubtraction), {xMax, xMin, yMax, yMin, xyMax, xyMin, swapXY});
}

void MakeRelationSheet(std::int16_t xMax, std::int16_t xMin, std::int16_t yMax, std::int16_t yMin,
                       std::int16_t xyMax, std::int16_t xyMin, std::int16_t swapXY) {
    Generate(*FindDrillKind(kKindRelation), {xMax, xMin, yMax, yMin, xyMax, xyMin, swapXY});
}

void MakeMultiplicationSheet(std::int16_t xMax, std::int16_t xMin, std::int16_t yMax,
                             std::int16_t yMin, std::int16_t xyMax, std::int16_t xyMin,
                             std::int16_t swapXY) {
    Generate(*FindDrillKind(kKindMultiplication), {xMax, xMin, yMax, yMin, xyMax, xyMin, swapXY});
}

bool MakeSheetForColumn(std::int16_t kindCode, int column) {
    const DrillKind* kind = FindDrillKind(kindCode);
    if (kind == nullptr || column < 0 || static_cast<std::size_t>(column) >= SetParams[0].size()) {
        return false;
    }
    const auto row = [column](int r) {
        return SetParams[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)];
    };
    Generate(*kind, {row(kRowXMax), row(kRowXMin), row(kRowYMax), row(kRowYMin), row(kRowXYMax),
                     row(kRowXYMin), row(kRowSwap)});
    return true;
}

bool MakeSheetForColumnInto(Sheet& sheet, std::int16_t kindCode, int column) {
    const DrillKind* kind = FindDrillKind(kindCode);
    if (kind == nullptr || column < 0 || static_cast<std::size_t>(column) >= SetParams[0].size()) {
        return false;
    }
    const auto row = [column](int r) {
        return SetParams[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)];
    };
    Generate(*kind,
             {row(kRowXMax), row(kRowXMin), row(kRowYMax), row(kRowYMin), row(kRowXYMax),
              row(kRowXYMin), row(kRowSwap)},
             sheet);
    return true;
}

void ResetSheetState() {
    OperandA.fill(0);
    OperandB.fill(0);
    Answers.fill(0);
    OperatorMark.clear();
    EqualsMark.clear();
    GenError = 0;
}

} // namespace Module1
