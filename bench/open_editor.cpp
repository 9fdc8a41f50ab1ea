// Opening an editor (たしざん設定) from the settings menu, with the shipped settings, beside a
// bare Qt window of the same size and widget count (see open_screen.h).

#include "bench/open_screen.h"
#include "toolkit/screen_names.h"

int main(int argc, char** argv) {
    return Bench::RunShippedOpenings(
        argc, argv,
        {Bench::ButtonOpening("editor", Toolkit::kSettingsMenu, QStringLiteral("Command1(0)"),
                              QStringLiteral("たしざん設定"), false)});
}
