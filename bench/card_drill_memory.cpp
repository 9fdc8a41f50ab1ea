// Memory over many card drills in one process: the drill opened from its menu, painted, and the
// menu back, DRILLS times (default 5000). Prints the resident memory along the way and its
// growth per drill after the first 200, when caches have filled (target under 0.5 KB).
//   bench_card_drill_memory [DRILLS]

#include "app/all_screens.h"
#include "bench/open_screen.h"
#include "bench/proc_status.h"

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWarmDrills = 200;

} // namespace

int main(int argc, char** argv) {
    Bench::DefaultToOffscreen();
    const int drills = argc > 1 ? std::max(kWarmDrills + 1, std::atoi(argv[1])) : 5000;
    QApplication app(argc, argv);
    App::PrepareApplication();
    QTemporaryDir settings;
    if (!Bench::UseShippedSettings(settings.path())) {
        return 1;
    }
    const Bench::Opening card = Bench::CardDrillOpening();
    card.back();
    Bench::Settle();
    long warmKb = 0;
    std::printf("%8s %12s\n", "drills", "VmRSS kB");
    for (int drill = 1; drill <= drills; ++drill) {
        if (!Bench::LastPaintSettles(card.open())) {
            std::fprintf(stderr, "drill %d: the card drill never painted\n", drill);
            return 1;
        }
        card.back();
        Bench::Settle();
        if (drill == kWarmDrills) {
            warmKb = Bench::SelfStatusKb("VmRSS:");
        }
        if (drill == 1 || drill == kWarmDrills || drill % 1000 == 0 || drill == drills) {
            std::printf("%8d %12ld\n", drill, Bench::SelfStatusKb("VmRSS:"));
            std::fflush(stdout);
        }
    }
    const double perDrill =
        static_cast<double>(Bench::SelfStatusKb("VmRSS:") - warmKb) / (drills - kWarmDrills);
    std::printf("growth after %d drills: %.2f KB per drill (target under 0.5 KB)\n", kWarmDrills,
                perDrill);
    return 0;
}
