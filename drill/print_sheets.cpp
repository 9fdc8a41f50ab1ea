#include "drill/print_sheets.h"

#include "drill/grade_record.h"
#include "drill/numbers.h"
#include "drill/sheet.h"
#include "settings/settings_state.h"

#include <algorithm>

namespace Worksheets {

namespace {

constexpr int kSetCount = 5;
const QString kCannotDo =
    QStringLiteral("このもんだいはできません！　せんせいに　いっておいてね！");
const QString kGenerationFailed =
    QStringLiteral("問題設定エラー。エラーの詳細は成績表に記入されています。");
const QString kSettingsBroken =
    QStringLiteral("問題設定ファイルに足りない値か、数でない値があります。");
const QString kBreak = QStringLiteral("\r\r");

QString SetReference(std::int16_t kindCode, int set) {
    return Module1::KindName(kindCode) + QStringLiteral("  問題番号") + QString::number(set) +
           QStringLiteral("　「") + Module1::SetTitles[static_cast<std::size_t>(set)] +
           QStringLiteral("」");
}

bool ReadSet(std::int16_t kindCode, int set) {
    const auto column = static_cast<std::size_t>(set);
    const Module1::SectionArray* sections = Module1::SectionsOfKind(kindCode);
    QStringList values;
    if (sections != nullptr && column - 1 < sections->size()) {
        values = (*sections)[column - 1].values;
    }
    bool usable = values.size() >= 8;
    Module1::SetTitles[column] = values.isEmpty() ? QString() : values[0];
    Module1::SetParams[Module1::kRowKind][column] = kindCode;
    for (int row = Module1::kRowXMax; row <= Module1::kRowSwap; ++row) {
        std::optional<std::int16_t> number;
        if (row < values.size()) {
            number = Module1::ToInt16(values[row]);
        }
        usable = usable && number.has_value();
        Module1::SetParams[static_cast<std::size_t>(row)][column] = number.value_or(0);
    }
    return usable;
}

bool InRange(int value, int low, int high) {
    return low <= value && value <= high;
}

} // namespace

bool ReadSetsOfKind(std::int16_t kindCode, int set) {
    bool usable = false;
    for (int s = 1; s <= kSetCount; ++s) {
        const bool whole = ReadSet(kindCode, s);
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
    const bool swaps =
        kindCode == Module1::kKindAddition || kindCode == Module1::kKindMultiplication;
    const bool inRanges = operands(p.a, p.b) || (swaps && r.swapXY == 1 && operands(p.b, p.a));
    return inRanges && InRange(p.answer, r.xyMin, r.xyMax);
}

Composed ComposePrint(std::int16_t kindCode, int set, int sheetCount) {
    Composed out;
    if (set < 1 || set > kSetCount || Module1::KindName(kindCode).isEmpty()) {
        return out;
    }
    if (!ReadSetsOfKind(kindCode, set)) {
        out.refusal = kCannotDo + kBreak + kSettingsBroken + kBreak + SetReference(kindCode, set);
        return out;
    }
    const SetRanges ranges = RangesOfSet(set);
    out.job.kindCode = kindCode;
    out.job.set = set;
    out.job.title = Module1::SetTitles[static_cast<std::size_t>(set)];
    const int count = std::clamp(sheetCount, kMinSheets, kMaxSheets);
    for (int s = 0; s < count; ++s) {
        Sheet sheet;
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
                out.refusal =
                    kCannotDo + kBreak + kGenerationFailed + kBreak + SetReference(kindCode, set);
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

} // namespace Worksheets
