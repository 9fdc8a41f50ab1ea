#include "arithmetic/drill_common.h"

#include "drill/grade_record.h"
#include "screens/toolkit.h"
#include "settings/settings_state.h"

namespace Arithmetic {

int DrillScalePercent() { return Module1::ScreenWidthPx == 800 ? 80 : 100; }

QString MenuScreenOfKind(std::int16_t kindCode) { return Module1::KindName(kindCode); }

QString CardScreenOfKind(std::int16_t kindCode) {
    if (Module1::KindName(kindCode).isEmpty()) {
        return {};
    }
    return kindCode == Module1::kKindRelation ? QStringLiteral("カード1") : QStringLiteral("カード");
}

QString WorksheetScreenOfKind(std::int16_t kindCode) {
    if (Module1::KindName(kindCode).isEmpty()) {
        return {};
    }
    return kindCode == Module1::kKindRelation ? QStringLiteral("プリント1")
                                              : QStringLiteral("プリント");
}

std::int16_t CurrentKindCode() {
    const int set = Module1::CurrentSet;
    if (set < 1 || set > 5) {
        return 0;
    }
    return Module1::SetParams[Module1::kRowKind][static_cast<std::size_t>(set)];
}

void LeaveDrill(Toolkit::Screen* drill, bool finished) {
    Toolkit::Show(MenuScreenOfKind(CurrentKindCode()));
    if (finished) {
        Module1::LogScore();
    }
    Toolkit::Unload(drill->ScreenName());
}

} // namespace Arithmetic
