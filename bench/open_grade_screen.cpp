// せいせき over a record of 100 000 lines (about a year of a class of 30): opening the screen
// (reading, table, figures and chart to the last paint), sorting by a column and filtering by a
// title, each against reading and decoding the same file once; and the memory the open screen
// holds beyond a bare window, against the file's size.
//   QT_QPA_PLATFORM=offscreen bench_open_grade_screen

#include "bench/grade_record_fixture.h"
#include "bench/open_screen.h"
#include "bench/proc_status.h"
#include "bench/ratio_reporter.h"
#include "files/cp932.h"
#include "records/grade_record.h"
#include "settings/settings_state.h"
#include "teacher/grade_chart.h"
#include "teacher/grade_table.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kLines = 100'000;

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

QString RecordPath() {
    return Dir().filePath(QStringLiteral("seiseki.txt"));
}

Teacher::GradeChart* OpenScreen() {
    auto* screen = static_cast<Teacher::GradeChart*>(Toolkit::Show(Toolkit::kGradeChart));
    Bench::WaitForLastPaint(screen);
    return screen;
}

void BM_ReadAndDecodeOnce(benchmark::State& state) {
    for (auto _ : state) {
        QFile file(RecordPath());
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(Module1::DecodeCp932(file.readAll()));
    }
}
BENCHMARK(BM_ReadAndDecodeOnce)->Unit(benchmark::kMillisecond);

void BM_OpenGradeScreen(benchmark::State& state) {
    std::size_t lines = 0;
    for (auto _ : state) {
        Teacher::GradeChart* screen = OpenScreen();
        lines = screen->Lines().lines.size();
        state.PauseTiming();
        Toolkit::UnloadAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (lines != kLines) {
        state.SkipWithError("not every line was read");
    }
}
BENCHMARK(BM_OpenGradeScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

// A click on a column's header, to the table's repaint; columns and directions in turn.
void BM_SortByColumn(benchmark::State& state) {
    Teacher::GradeChart* screen = OpenScreen();
    screen->findChild<QComboBox*>(QStringLiteral("Combo_title"))->setCurrentIndex(0);
    auto* table = screen->findChild<QTableView*>(QStringLiteral("Table_drills"));
    Bench::WaitForLastPaint(screen);
    int turn = 0;
    for (auto _ : state) {
        const int column = 1 + turn % 3; // kind, title, result
        table->sortByColumn(column, turn / 3 % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
        Bench::WaitForLastPaint(screen);
        ++turn;
    }
    Toolkit::UnloadAll();
}
BENCHMARK(BM_SortByColumn)->Unit(benchmark::kMillisecond)->Iterations(12);

// Choosing a title, or all of them again: table, figures and chart, to the repaint.
void BM_FilterByTitle(benchmark::State& state) {
    Teacher::GradeChart* screen = OpenScreen();
    auto* title = screen->findChild<QComboBox*>(QStringLiteral("Combo_title"));
    int turn = 0;
    for (auto _ : state) {
        title->setCurrentIndex(turn % 2 == 0 ? 1 + turn / 2 % Bench::kFixtureTitles : 0);
        Bench::WaitForLastPaint(screen);
        ++turn;
    }
    Toolkit::UnloadAll();
}
BENCHMARK(BM_FilterByTitle)->Unit(benchmark::kMillisecond)->Iterations(12);

// Resident memory with the open screen beyond that with a bare window of the same size in its
// place (shown, painted, then gone before the screen opens).
long ScreenMemoryKb() {
    long before = 0;
    {
        QWidget bare;
        bare.resize(960, 680);
        auto* label = new QLabel(QStringLiteral("せいせき"), &bare);
        label->move(10, 10);
        bare.show();
        Bench::WaitForLastPaint(&bare);
        before = Bench::SelfStatusKb("VmRSS:");
    }
    QCoreApplication::processEvents();
    Teacher::GradeChart* screen = OpenScreen();
    const long after = Bench::SelfStatusKb("VmRSS:");
    screen->hide();
    Toolkit::UnloadAll();
    QCoreApplication::processEvents();
    return after - before;
}

} // namespace

int main(int argc, char** argv) {
    Bench::DefaultToOffscreen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Module1::AppDir = Dir().path() + u'/';
    const qint64 fileBytes = Bench::WriteFixtureRecord(RecordPath(), kLines, 280);
    Toolkit::RegisterScreen(Toolkit::kGradeChart, [] { return new Teacher::GradeChart; });
    const long memoryKb = ScreenMemoryKb();
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* floor = "BM_ReadAndDecodeOnce";
    reporter.PrintRatio("open せいせき over 100000 lines / read and decode once",
                        "BM_OpenGradeScreen/iterations:5", floor);
    reporter.PrintRatio("sort by a column / read and decode once", "BM_SortByColumn/iterations:12",
                        floor);
    reporter.PrintRatio("filter by a title / read and decode once",
                        "BM_FilterByTitle/iterations:12", floor);
    std::printf("open %.0f ms (target under 300), sort %.0f ms and filter %.0f ms (targets under "
                "100)\n",
                reporter.Time("BM_OpenGradeScreen/iterations:5"),
                reporter.Time("BM_SortByColumn/iterations:12"),
                reporter.Time("BM_FilterByTitle/iterations:12"));
    std::printf("memory of the open screen beyond a bare window: %ld kB, %.2fx the file's %lld kB "
                "(target under 2x)\n",
                memoryKb,
                fileBytes > 0
                    ? static_cast<double>(memoryKb) * 1024.0 / static_cast<double>(fileBytes)
                    : 0.0,
                fileBytes / 1024);
    benchmark::Shutdown();
    return 0;
}
