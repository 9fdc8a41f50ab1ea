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
    Bench::DefaultToOffscreen();
    QApplication app(argc, argv);
    App::PrepareApplication();
    QTemporaryDir settings;
    if (!Bench::UseShippedSettings(settings.path())) {
        return 1;
    }
    const std::vector<Bench::Opening> openings{Bench::ButtonOpening(
        "editor", Toolkit::kSettingsMenu, QStringLiteral("Command1(0)"), kEditor, false)};
    Bench::RunOpenings(&argc, argv, openings);
    return 0;
}
