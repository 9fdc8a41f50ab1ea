// Opening a worksheet as its menu does: the sheet generated, the screen built, loaded, shown and
// laid out for the first time, then unloaded. The baseline is an empty screen of the same client
// size shown and unloaded the same way; the figure that matters is the ratio and the absolute
// time against one 60 Hz frame (16 ms). Then opening the addition worksheet from its menu, with
// the shipped settings, beside a bare Qt window of the same size and widget count (see
// open_screen.h).

#include "arithmetic/arithmetic_screens.h"
#include "arithmetic/worksheet_drill.h"
#include "bench/open_screen.h"
#include "bench/ratio_reporter.h"
#include "drill/sheet.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "toolkit/screen_names.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

const QString kEmptySheet = QStringLiteral("空のプリント");
const QString kEmptyRelationSheet = QStringLiteral("空のプリント1");
constexpr int kColumn = 3;

class EmptyScreen : public Toolkit::Screen {
public:
    EmptyScreen(const QString& name, const Arithmetic::WorksheetLayout& layout)
        : Toolkit::Screen(name) {
        SetClientSizeTwips(layout.clientWidth, layout.clientHeight);
        SetBackgroundBgr(layout.look.background);
    }
};

// A shipped-like set: one- and two-digit numbers with a result range that rejects some draws.
void PrepareSet(std::int16_t kind) {
    const bool relation = kind == Module1::kKindRelation;
    const std::array<std::int16_t, 8> rows{kind,
                                           9,
                                           1,
                                           9,
                                           1,
                                           static_cast<std::int16_t>(relation ? 8 : 12),
                                           static_cast<std::int16_t>(relation ? 1 : 5),
                                           0};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        Module1::SetParams[row][kColumn] = rows[row];
    }
    Module1::SetTitles[kColumn] = QStringLiteral("くりあがり　あり");
    Module1::CurrentSet = kColumn;
}

void OpenAndUnload(const QString& screen) {
    Toolkit::Show(screen);
    QCoreApplication::processEvents(); // the first layout and paint
    Toolkit::Unload(screen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_EmptyScreen(benchmark::State& state, const QString& screen) {
    for (auto _ : state) {
        OpenAndUnload(screen);
    }
}

void BM_OpenWorksheet(benchmark::State& state, const QString& screen, std::int16_t kind) {
    PrepareSet(kind);
    for (auto _ : state) {
        Module1::MakeSheetForColumn(kind, kColumn);
        OpenAndUnload(screen);
    }
}

} // namespace

int main(int argc, char** argv) {
    Bench::DefaultToOffscreen();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir settings;
    if (!Bench::UseShippedSettings(settings.path())) {
        return 1;
    }
    Arithmetic::RegisterArithmeticScreens();
    Toolkit::RegisterScreen(
        kEmptySheet, [] { return new EmptyScreen(kEmptySheet, Arithmetic::kOperatorWorksheet); });
    Toolkit::RegisterScreen(kEmptyRelationSheet, [] {
        return new EmptyScreen(kEmptyRelationSheet, Arithmetic::kRelationWorksheet);
    });

    benchmark::RegisterBenchmark("empty/プリント", BM_EmptyScreen, kEmptySheet)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("open/プリント", BM_OpenWorksheet, Toolkit::kWorksheetScreen,
                                 Module1::kKindAddition)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("empty/プリント1", BM_EmptyScreen, kEmptyRelationSheet)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("open/プリント1", BM_OpenWorksheet,
                                 Toolkit::kRelationWorksheetScreen, Module1::kKindRelation)
        ->Unit(benchmark::kMillisecond);

    const std::vector<Bench::Opening> openings{
        Bench::ButtonOpening("worksheet", QStringLiteral("たしざん"),
                             QStringLiteral("プリントボタン"), Toolkit::kWorksheetScreen, true)};
    Bench::RatioReporter reporter;
    if (!Bench::RunOpenings(&argc, argv, openings, reporter)) {
        return 1;
    }

    constexpr double kFrameSeconds = 0.016;
    int slow = 0;
    for (const char* screen : {"プリント", "プリント1"}) {
        // The benchmarks report milliseconds.
        const double open = reporter.Time(std::string("open/") + screen) / 1e3;
        if (!reporter.PrintRatio(screen, std::string("open/") + screen,
                                 std::string("empty/") + screen, "")) {
            continue; // filtered out
        }
        std::printf(" an empty screen, %.2f ms to open; target 16 ms: %s\n", open * 1e3,
                    open < kFrameSeconds ? "met" : "MISSED");
        slow += open < kFrameSeconds ? 0 : 1;
    }
    return slow == 0 ? 0 : 1;
}
