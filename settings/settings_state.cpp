#include "settings/settings_state.h"

#include "settings/file_stamp.h"

namespace Module1 {

std::size_t CurrentSetColumn() {
    return CurrentSet >= 1 && CurrentSet <= kSetCount ? static_cast<std::size_t>(CurrentSet) : 0;
}

bool KindSwaps(std::int16_t kindCode) {
    return kindCode == kKindAddition || kindCode == kKindMultiplication;
}

QString KindName(std::int16_t kindCode) {
    switch (kindCode) {
    case kKindAddition:
        return QStringLiteral("たしざん");
    case kKindSubtraction:
        return QStringLiteral("ひきざん");
    case kKindRelation:
        return QStringLiteral("かんけい");
    case kKindMultiplication:
        return QStringLiteral("かけざん");
    default:
        return {};
    }
}

SectionArray* SectionsOfKind(std::int16_t kindCode) {
    switch (kindCode) {
    case kKindAddition:
        return &TashizanSections;
    case kKindSubtraction:
        return &HikizanSections;
    case kKindRelation:
        return &KankeiSections;
    case kKindMultiplication:
        return &KakezanSections;
    default:
        return nullptr;
    }
}

QString FileNameOfKind(std::int16_t kindCode) {
    switch (kindCode) {
    case kKindAddition:
        return QStringLiteral("tashizan.ini");
    case kKindSubtraction:
        return QStringLiteral("hikizan.ini");
    case kKindRelation:
        return QStringLiteral("kankei.ini");
    case kKindMultiplication:
        return QStringLiteral("kakezan.ini");
    default:
        return {};
    }
}

void ResetSettingsState() {
    AppDir.clear();
    ScreenWidthPx = 0;
    MsgSections.clear();
    KazuSections.clear();
    TashizanSections.clear();
    HikizanSections.clear();
    KankeiSections.clear();
    KakezanSections.clear();
    EditSection = IniSection{};
    SetParams = {};
    SetTitles = {};
    CurrentSet = 0;
    ForgetStamps();
}

} // namespace Module1
