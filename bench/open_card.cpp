// Opening a card drill from its menu (generation, construction and the first layout and paint)
// beside showing an empty window of the same size, which every screen pays anyway, and beside a
// bare Qt window of the same size and widget count (see open_screen.h). Prints the ratios and
// the time against one 60 Hz frame.

#include "arithmetic/arithmetic_screens.h"
#include "arithmetic/card_layouts.h"
#include "bench/open_screen.h"
#include "bench/ratio_reporter.h"
#include "drill/module1.h"
#include "settings/settings_state.h"
#include "toolkit/geometry.h"
#include "toolkit/screen.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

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

void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_EmptyWindow(benchmark::State& state) {
    const Arithmetic::CardLayout& l = Arithmetic::kCardLayout;
    for (auto _ : state) {
        auto* window = new Toolkit::Screen(QStringLiteral("空"));
        window->SetClientSizeTwips(l.clientWidth, l.clientHeight);
        window->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->grab());
        delete window;
    }
}
BENCHMARK(BM_EmptyWindow)->Unit(benchmark::kMillisecond);

void BM_OpenCardFromMenu(benchmark::State& state) {
    Toolkit::Screen* menu = Toolkit::Show(QStringLiteral("たしざん"));
    auto* cardButton = menu->findChild<QPushButton*>(QStringLiteral("カードボタン"));
    for (auto _ : state) {
        cardButton->click();
        Toolkit::Screen* card = Toolkit::Loaded(QStringLiteral("カード"));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(card->grab());
        // Going back is not part of opening.
        state.PauseTiming();
        Toolkit::Unload(QStringLiteral("カード"));
        menu->show();
        Settle();
        state.ResumeTiming();
    }
    Toolkit::UnloadAll();
}
BENCHMARK(BM_OpenCardFromMenu)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Bench::DefaultToOffscreen();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    char** rest = Bench::InitializeInterleaved(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, rest)) {
        return 1;
    }
    QTemporaryDir dir;
    Module1::ResetModule1();
    Module1::AppDir = dir.path() + QLatin1Char('/');
    Module1::ScreenWidthPx = 1024;
    FillAddition();
    Arithmetic::RegisterArithmeticScreens();
    const std::vector<Bench::Opening> openings{Bench::CardDrillOpening()};
    for (const Bench::Opening& o : openings) {
        Bench::RegisterOpening(o);
    }
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.PrintRatio("open card from menu / empty window", "BM_OpenCardFromMenu",
                            "BM_EmptyWindow", "")) {
        std::printf("; %.2f ms (target: under 16 ms)\n", reporter.Time("BM_OpenCardFromMenu"));
    }
    Bench::PrintOpeningRatios(reporter, openings);
    benchmark::Shutdown();
    return 0;
}
