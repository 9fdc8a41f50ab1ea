// Memory over many card drills in one process: the drill opened from its menu, painted, and the
// menu back, DRILLS times (default 5000). Prints the resident memory along the way and its
// growth per drill after the first 200, when caches have filled (target under 0.05 KB), beside
// what the heap holds in use: resident memory that grows while the heap in use stays flat is
// the allocator's and the platform's (pages of freed blocks not given back), not the program's.
//   bench_card_drill_memory [DRILLS]

#include "app/all_screens.h"
#include "bench/open_screen.h"
#include "bench/proc_status.h"

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {

constexpr int kWarmDrills = 200;

// The bytes the program's allocations hold now, of every arena.
long HeapInUseKb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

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
    long warmHeapKb = 0;
    std::printf("%8s %12s %14s %9s\n", "drills", "VmRSS kB", "heap in use kB", "widgets");
    for (int drill = 1; drill <= drills; ++drill) {
        if (!Bench::LastPaintSettles(card.open())) {
            std::fprintf(stderr, "drill %d: the card drill never painted\n", drill);
            return 1;
        }
        card.back();
        Bench::Settle();
        if (drill == kWarmDrills) {
            warmKb = Bench::SelfStatusKb("VmRSS:");
            warmHeapKb = HeapInUseKb();
        }
        if (drill == 1 || drill == kWarmDrills || drill % 1000 == 0 || drill == drills) {
            std::printf("%8d %12ld %14ld %9lld\n", drill, Bench::SelfStatusKb("VmRSS:"),
                        HeapInUseKb(), static_cast<long long>(QApplication::allWidgets().size()));
            std::fflush(stdout);
        }
    }
    const double perDrill =
        static_cast<double>(Bench::SelfStatusKb("VmRSS:") - warmKb) / (drills - kWarmDrills);
    const double heapPerDrill =
        static_cast<double>(HeapInUseKb() - warmHeapKb) / (drills - kWarmDrills);
    std::printf("growth after %d drills: %.3f KB per drill resident, %.3f KB per drill in the heap "
                "in use (target under 0.05 KB)\n",
                kWarmDrills, perDrill, heapPerDrill);
    return 0;
}
