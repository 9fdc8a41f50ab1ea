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
    Bench::DefaultToOffscreen();
    QApplication app(argc, argv);
    App::PrepareApplication();
    QTemporaryDir settings;
    if (!Bench::UseShippedSettings(settings.path())) {
        return 1;
    }
    const std::vector<Bench::Opening> openings{
        Bench::ButtonOpening("counting game", Toolkit::kNumberMenu, QStringLiteral("Command2(0)"),
                             Toolkit::kCountingGame, false)};
    Bench::RunOpenings(&argc, argv, openings);
    return 0;
}
