#include "drill/problem_sets.h"

#include "drill/numbers.h"
#include "drill/sheet.h"
#include "settings/settings_state.h"
#include "settings/title_text.h"

namespace Module1 {

namespace {

const QString kCannotDo =
    QStringLiteral("このもんだいはできません！　せんせいに　いっておいてね！");
const QString kGenerationFailed =
    QStringLiteral("問題設定エラー。エラーの詳細は成績表に記入されています。");
const QString kSettingsBroken =
    QStringLiteral("問題設定ファイルに足りない値か、数でない値があります。");
const QString kBreak = QStringLiteral("\r\r");

QString SetReference(std::int16_t kindCode, int set) {
    return KindName(kindCode) + QStringLiteral("  問題番号") + QString::number(set) +
           QStringLiteral("　「") + SetTitles[static_cast<std::size_t>(set)] + QStringLiteral("」");
}

} // namespace

bool StoreSetNumbers(const QStringList& values, std::int16_t kindCode, int set) {
    bool whole = true;
    for (int row = kRowXMax; row <= kRowSwap; ++row) {
        std::optional<std::int16_t> number;
        if (row < values.size()) {
            number = ToInt16(values[row]);
        }
        if (!number && row == kRowSwap && !KindSwaps(kindCode)) {
            number = 0;
        }
        whole = whole && number.has_value();
        SetParams[static_cast<std::size_t>(row)][static_cast<std::size_t>(set)] =
            number.value_or(0);
    }
    return whole;
}

bool LoadSet(std::int16_t kindCode, int set) {
    const auto column = static_cast<std::size_t>(set);
    const SectionArray* sections = SectionsOfKind(kindCode);
    QStringList values;
    if (sections != nullptr && column - 1 < sections->size()) {
        values = (*sections)[column - 1].values;
    }
    SetTitles[column] = values.isEmpty() ? QString() : WithoutControlCharacters(values[0]);
    SetParams[kRowKind][column] = kindCode;
    const bool numbers = StoreSetNumbers(values, kindCode, set);
    return values.size() > kRowXYMin && numbers;
}

bool RangesInOrder(const QStringList& v) {
    const auto inOrder = [&v](int upper, int lower) {
        return !(LeadingNumber(v.value(upper)) < LeadingNumber(v.value(lower)));
    };
    return inOrder(kRowXMax, kRowXMin) && inOrder(kRowYMax, kRowYMin) &&
           inOrder(kRowXYMax, kRowXYMin);
}

bool SetGenerates(std::int16_t kindCode, int set) {
    // Into a sheet of its own: a check never leaves its problems where a drill reads them.
    Sheet sheet;
    MakeSheetForColumnInto(sheet, kindCode, set);
    GenError = 0;
    return sheet.genError != 1;
}

QString BrokenSetMessage(std::int16_t kindCode, int set) {
    return kCannotDo + kBreak + kSettingsBroken + kBreak + SetReference(kindCode, set);
}

QString FailedSetMessage(std::int16_t kindCode, int set) {
    return kCannotDo + kBreak + kGenerationFailed + kBreak + SetReference(kindCode, set);
}

QString NoSquareMessage(std::int16_t kindCode, int set, QStringView sizeName) {
    return kCannotDo + kBreak + QStringLiteral("問題設定の範囲では、") + sizeName.toString() +
           QStringLiteral("を作れません。") + kBreak + SetReference(kindCode, set);
}

} // namespace Module1
