// Opening the counting game (かぞえよう) from the かず menu, with the shipped settings, beside a
// bare Qt window of the same size and widget count (see open_screen.h).

#include "bench/open_screen.h"
#include "toolkit/screen_names.h"

int main(int argc, char** argv) {
    return Bench::RunShippedOpenings(
        argc, argv,
        {Bench::ButtonOpening("counting game", Toolkit::kNumberMenu, QStringLiteral("Command2(0)"),
                              Toolkit::kCountingGame, false)});
}
