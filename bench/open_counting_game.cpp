// Opening the counting game (かぞえよう) from the かず menu, with the shipped settings, beside a
// bare Qt window of the same size and widget count (see open_screen.h).

#include "bench/open_screen.h"
#include "number/counting_game.h"
#include "number/number_menu.h"
#include "screens/all_screens.h"
#include "screens/toolkit.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    Screens::PrepareApplication();
    QTemporaryDir settings;
    if (!Bench::UseShippedSettings(settings.path())) {
        std::fprintf(stderr, "cannot copy the shipped settings\n");
        return 1;
    }
    const std::vector<Bench::Opening> openings{{"counting game",
                                                [] {
                                                    Toolkit::Loaded(Number::kNumberMenu)
                                                        ->findChild<QPushButton*>(
                                                            QStringLiteral("Command2(0)"))
                                                        ->click();
                                                    return Toolkit::Loaded(Number::kCountingGame);
                                                },
                                                [] {
                                                    Toolkit::Unload(Number::kCountingGame);
                                                    Toolkit::Show(Number::kNumberMenu);
                                                }}};
    for (const Bench::Opening& o : openings) {
        Bench::RegisterOpening(o);
    }
    Bench::InitializeInterleaved(&argc, argv);
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Bench::PrintOpeningRatios(reporter, openings);
    return 0;
}
