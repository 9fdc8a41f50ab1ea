#pragma once
// What the how-many drill tests share: the drill's section of kazu.ini, a stand-in for the
// number menu, finding controls by their names, and the grade line the drills write.

#include "number_support.h"
#include "records/grade_record.h"
#include "settings/settings_state.h"
#include "support/test_support.h"
#include "support/widget_driver.h"
#include "toolkit/play_wave.h"
#include "toolkit/screen.h"

#include <QTest>
#include <functional>

namespace TestSupport {

using NumberTest::SetKazuSection;
using NumberTest::SoundLog;

// The number menu: these tests only see whether it was shown.
class FakeMenu : public Toolkit::Screen {
public:
    FakeMenu() : Toolkit::Screen(QStringLiteral("かず")) { SetClientSizeTwips(3000, 1500); }
};

inline void RegisterFakeMenu() {
    Toolkit::RegisterScreen(QStringLiteral("かず"), [] { return new FakeMenu; });
}

// One text line as seiseki.txt holds it: 10-26-2003 widened to 15, the title to 25, TAB, text.
inline QByteArray GradeLine(const QString& title, const QString& text) {
    return Cp932(QStringLiteral("10-26-2003     ") +
                 title.leftJustified(25, QLatin1Char(' '), true) + QLatin1Char('\t') + text +
                 QStringLiteral("\r\n"));
}

} // namespace TestSupport
