// Opening a card drill from its menu (generation, construction and the first layout and paint),
// first and again, beside a bare Qt window of the same size and widget count built the same way
// (see open_screen.h). Prints the ratios and the time against one 60 Hz frame.

#include "arithmetic/arithmetic_screens.h"
#include "bench/open_screen.h"
#include "drill/module1.h"
#include "settings/drill_kinds.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

// Five addition sets whose ranges accept every pair, so each sheet takes twenty draws.
void FillAddition() {
    Module1::TashizanSections.clear();
    for (int set = 1; set <= 5; ++set) {
        Module1::IniSection s;
        s.values = {QStringLiteral("れんしゅう%1").arg(set),
                    QStringLiteral("9"),
                    QStringLiteral("1"),
                    QStringLiteral("9"),
                    QStringLiteral("1"),
                    QStringLiteral("18"),
                    QStringLiteral("2"),
                    QStringLiteral("0")};
        for (qsizetype k = 0; k < s.values.size(); ++k) {
            s.keys.push_back(QStringLiteral("k%1").arg(k));
        }
        s.count = static_cast<std::int32_t>(s.values.size());
        Module1::TashizanSections.push_back(s);
    }
}

} // namespace

int main(int argc, char** argv) {
    Bench::DefaultToOffscreen();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    Module1::ResetModule1();
    Module1::AppDir = dir.path() + QLatin1Char('/');
    Module1::ScreenWidthPx = 1024;
    FillAddition();
    Arithmetic::RegisterArithmeticScreens();
    return Bench::RunOpenings(&argc, argv, {Bench::CardDrillOpening()}) ? 0 : 1;
}
