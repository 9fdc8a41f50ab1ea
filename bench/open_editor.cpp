// Opening an editor (たしざん設定) from the settings menu, with the shipped settings, beside a
// bare Qt window of the same size and widget count (see open_screen.h).

#include "app/all_screens.h"
#include "bench/open_screen.h"
#include "screens/settings_menu.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

namespace {
const QString kEditor = QStringLiteral("たしざん設定");
}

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
    const std::vector<Bench::Opening> openings{{"editor",
                                                [] {
                                                    Toolkit::Loaded(Toolkit::kSettingsMenu)
                                                        ->findChild<QPushButton*>(
                                                            QStringLiteral("Command1(0)"))
                                                        ->click();
                                                    return Toolkit::Loaded(kEditor);
                                                },
                                                [] {
                                                    Toolkit::Unload(kEditor);
                                                    Toolkit::Show(Toolkit::kSettingsMenu);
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
