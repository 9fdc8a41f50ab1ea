#include "drill/print_sheets.h"

#include "drill/problem_sets.h"
#include "drill/random_source.h"
#include "drill/sheet.h"
#include "records/grade_record.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"

#include <QRandomGenerator>
#include <algorithm>

namespace Module1 {

namespace {

bool InRange(int value, int low, int high) {
    return low <= value && value <= high;
}

} // namespace

bool ReadSetsOfKind(std::int16_t kindCode, int set) {
    bool usable = false;
    for (int s = 1; s <= Module1::kSetCount; ++s) {
        const bool whole = Module1::LoadSet(kindCode, s);
        usable = s == set ? whole : usable;
    }
    Module1::CurrentSet = static_cast<std::int16_t>(set);
    return usable;
}

SetRanges RangesOfSet(int set) {
    const auto at = [set](int row) {
        return Module1::SetParams[static_cast<std::size_t>(row)][static_cast<std::size_t>(set)];
    };
    return {at(Module1::kRowXMax), at(Module1::kRowXMin),  at(Module1::kRowYMax),
            at(Module1::kRowYMin), at(Module1::kRowXYMax), at(Module1::kRowXYMin),
            at(Module1::kRowSwap)};
}

bool Obeys(const Problem& p, std::int16_t kindCode, const SetRanges& r) {
    const auto operands = [&r](int x, int y) {
        return InRange(x, r.xMin, r.xMax) && InRange(y, r.yMin, r.yMax);
    };
    const bool swaps = Module1::KindSwaps(kindCode);
    const bool inRanges = operands(p.a, p.b) || (swaps && r.swapXY == 1 && operands(p.b, p.a));
    return inRanges && InRange(p.answer, r.xyMin, r.xyMax);
}

namespace {

int SheetNumberOr(int number) {
    if (number < kMinSheetNumber || number > kMaxSheetNumber) {
        // Apart from the drills' draws, which tests script.
        return QRandomGenerator::global()->bounded(kMinSheetNumber, kMaxSheetNumber + 1);
    }
    return number;
}

// The set read, the sheets' number chosen and the job named; false with the refusal set when
// the set is damaged.
bool StartJob(Composed& out, std::int16_t kindCode, int set, int& number) {
    if (set < 1 || set > Module1::kSetCount || Module1::KindName(kindCode).isEmpty()) {
        return false;
    }
    if (!ReadSetsOfKind(kindCode, set)) {
        out.refusal = Module1::BrokenSetMessage(kindCode, set);
        return false;
    }
    number = SheetNumberOr(number);
    out.job.number = number;
    out.job.kindCode = kindCode;
    out.job.set = set;
    out.job.title = Module1::SetTitles[static_cast<std::size_t>(set)];
    return true;
}

} // namespace

Composed ComposeFactsPrint(std::int16_t kindCode, const std::vector<Problem>& facts,
                           const QString& title, int sheetCount, int number) {
    Composed out;
    const DrillKind* kind = FindDrillKind(kindCode);
    if (kind == nullptr) {
        return out;
    }
    if (facts.empty()) {
        out.refusal = QStringLiteral("にがてな もんだいが ありません。\r"
                                     "まちがえた もんだいも、時間の かかった もんだいも、"
                                     "まだ こたえの きろくに ありません。");
        return out;
    }
    out.job.number = SheetNumberOr(number);
    out.job.kindCode = kindCode;
    out.job.title = title;
    out.job.operatorMark = kind->operatorMark.toString();
    out.job.equalsMark = kind->equalsMark.toString();
    // Apart from the sets' seeds (whose set is 1 to 5 in the lowest byte).
    const RepeatableDraws draws(static_cast<std::uint64_t>(out.job.number) << 16 |
                                static_cast<std::uint64_t>(kindCode) << 8 | 0xFF);
    std::vector<Problem> order;
    const int count = std::clamp(sheetCount, kMinSheets, kMaxSheets);
    for (int s = 0; s < count; ++s) {
        PrintedSheet sheet;
        for (Problem& problem : sheet) {
            if (order.empty()) {
                // A new round of every fact, shuffled.
                order = facts;
                for (std::size_t i = order.size(); i > 1; --i) {
                    const auto j = static_cast<std::size_t>(
                        RandomBetween(0, static_cast<std::int32_t>(i) - 1));
                    std::swap(order[i - 1], order[j]);
                }
            }
            problem = order.back();
            order.pop_back();
        }
        out.job.sheets.push_back(sheet);
    }
    out.ok = true;
    return out;
}

Composed ComposeSquaresPrint(std::int16_t kindCode, int set, const SquareSize& size, int sheetCount,
                             int number) {
    Composed out;
    if (!StartJob(out, kindCode, set, number)) {
        return out;
    }
    const SetRanges ranges = RangesOfSet(set);
    // The size is in the seed too: a number gives each size sheets of its own.
    const Module1::RepeatableDraws draws(
        static_cast<std::uint64_t>(number) << 24 | static_cast<std::uint64_t>(size.side) << 16 |
        static_cast<std::uint64_t>(kindCode) << 8 | static_cast<std::uint64_t>(set));
    out.job.squareSize = &size;
    const int count = std::clamp(sheetCount, kMinSheets, kMaxSheets);
    for (int s = 0; s < count; ++s) {
        std::optional<Square> square = MakeSquare(kindCode, ranges, size);
        if (!square) {
            out.refusal = NoSquareMessage(kindCode, set, size.name);
            out.job.squares.clear();
            return out;
        }
        out.job.squares.push_back(*square);
    }
    const DrillKind* kind = FindDrillKind(kindCode);
    out.job.operatorMark = kind->operatorMark.toString();
    out.job.equalsMark = kind->equalsMark.toString();
    out.ok = true;
    return out;
}

Composed ComposePrint(std::int16_t kindCode, int set, int sheetCount, int number) {
    Composed out;
    if (!StartJob(out, kindCode, set, number)) {
        return out;
    }
    const SetRanges ranges = RangesOfSet(set);
    // The kind and set are in the seed too: one number serves every set of a class.
    const Module1::RepeatableDraws draws(static_cast<std::uint64_t>(number) << 16 |
                                         static_cast<std::uint64_t>(kindCode) << 8 |
                                         static_cast<std::uint64_t>(set));
    const int count = std::clamp(sheetCount, kMinSheets, kMaxSheets);
    for (int s = 0; s < count; ++s) {
        PrintedSheet sheet;
        for (int half = 0; half < kProblemsPerSheet; half += Module1::kProblemCount) {
            Module1::MakeSheetForColumn(kindCode, set);
            bool filled = Module1::GenError == 0;
            for (std::size_t i = 0; i < Module1::kProblemCount; ++i) {
                const Problem p{Module1::OperandA[i], Module1::OperandB[i], Module1::Answers[i]};
                // The flag tells only the last problem's outcome; paper must hold no other.
                filled = filled && Obeys(p, kindCode, ranges);
                sheet[static_cast<std::size_t>(half) + i] = p;
            }
            if (!filled) {
                Module1::GenError = 0;
                Module1::LogGenerationError();
                out.refusal = Module1::FailedSetMessage(kindCode, set);
                out.job.sheets.clear();
                return out;
            }
        }
        out.job.sheets.push_back(sheet);
    }
    out.job.operatorMark = Module1::OperatorMark;
    out.job.equalsMark = Module1::EqualsMark;
    out.ok = true;
    return out;
}

} // namespace Module1
