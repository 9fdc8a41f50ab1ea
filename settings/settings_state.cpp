/*
 * Answers questions about an arithmetic kind by looking up its code in the drill kinds, and turns
 * the shared state into a checked column or back to its start.
 */
#include "settings/settings_state.h"
#include "settings/drill_kinds.h"

#include "files/file_stamp.h"

namespace Module1 {

std::size_t CurrentSetColumn() {
    // Set 5 gives column 5; 0, 6 and negative numbers give 0. The range is tested before the cast,
    // which would make a negative number a huge index.
    return CurrentSet >= 1 && CurrentSet <= kSetCount ? static_cast<std::size_t>(CurrentSet) : 0;
}

bool KindSwaps(std::int16_t kindCode) {
    const DrillKind* kind = FindDrillKind(kindCode);
    return kind != nullptr && kind->swaps;
}

QString KindName(std::int16_t kindCode) {
    const DrillKind* kind = FindDrillKind(kindCode);
    return kind != nullptr ? kind->name.toString() : QString();
}

SectionArray* SectionsOfKind(std::int16_t kindCode) {
    const DrillKind* kind = FindDrillKind(kindCode);
    return kind != nullptr ? kind->sections : nullptr;
}

QString FileNameOfKind(std::int16_t kindCode) {
    const DrillKind* kind = FindDrillKind(kindCode);
    return kind != nullptr ? kind->fileName.toString() : QString();
}

void ResetSettingsState() {
    AppDir.clear();
    ScreenWidthPx = 0;
    MsgSections.clear();
    KazuSections.clear();
    for (const DrillKind& kind : kDrillKinds) {
        kind.sections->clear();
    }
    SetParams = {};
    SetTitles = {};
    CurrentSet = 0;
    // With the old stamps kept, ReloadIfChanged would find the files unchanged and leave the
    // emptied arrays empty.
    ForgetStamps();
}

} // namespace Module1
