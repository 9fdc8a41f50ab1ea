// Opening the counting game (かぞえよう) from the かず menu, with the shipped settings, beside a
// bare Qt window of the same size and widget count (see open_screen.h).

#include "app/all_screens.h"
#include "bench/open_screen.h"
#include "number/counting_game.h"
#include "number/number_menu.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    App::PrepareApplication();
    QTemporaryDir settings;
    if (!Bench::UseShippedSettings(settings.path())) {
        std::fprintf(stderr, "cannot copy the shipped settings\n");
        return 1;
    }
    const std::vector<Bench::Opening> openings{{"counting game",
                                                [] {
                                                    Toolkit::Loaded(Toolkit::kNumberMenu)
                                                        ->findChild<QPushButton*>(
                                                            QStringLiteral("Command2(0)"))
                                                        ->click();
                                                    return Toolkit::Loaded(Toolkit::kCountingGame);
                                                },
                                                [] {
                                                    Toolkit::Unload(Toolkit::kCountingGame);
                                                    Toolkit::Show(Toolkit::kNumberMenu);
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
