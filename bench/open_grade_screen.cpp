// せいせき over a record of LINES lines (default 100 000, about a year of a class of 30), to the
// last paint, each beside its floor (see desk_bench.h), in one run:
//   first   the record never read in this process, beside the floor reading and parsing it;
//   again   the record read before and unchanged, beside the bare window alone;
//   grown   a thousand lines appended since, beside the floor parsing those lines;
// then a click on a column's header and a change of title, each to the repaint. The memory of the
// open screen beyond a bare window of its size is held against the file's size, and the memory
// over a hundred openings must stay flat.
//   bench_open_grade_screen [LINES] [benchmark options]   (offscreen unless a platform is named)

#include "bench/desk_bench.h"
#include "bench/grade_record_fixture.h"
#include "bench/open_screen.h"
#include "bench/proc_status.h"
#include "bench/ratio_reporter.h"
#include "files/cp932.h"
#include "records/grade_file_reader.h"
#include "records/record_reading.h"
#include "settings/settings_state.h"
#include "teacher/grade_chart.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLinesPerDay = 280;
constexpr int kGrownLines = 1000;
int gLines = 100'000;
int gWritten = 0; // lines in the record now

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

QString RecordPath() {
    return Dir().filePath(QStringLiteral("seiseki.txt"));
}

// The title the screen opens on: the last line's.
std::string ShownTitleBytes() {
    const QString title = Bench::FixtureGradeLine(gWritten - 1, kLinesPerDay)
                              .mid(Module1::kDateWidth, Module1::kTitleWidth)
                              .trimmed();
    return Module1::EncodeCp932(title).value_or(QByteArray()).toStdString();
}

void AppendLines(int count) {
    QString text;
    for (int i = gWritten; i < gWritten + count; ++i) {
        text += Bench::FixtureGradeLine(i, kLinesPerDay) + QStringLiteral("\r\n");
    }
    QFile file(RecordPath());
    if (file.open(QIODevice::Append)) {
        file.write(Module1::EncodeCp932(text).value_or(QByteArray()));
    }
    gWritten += count;
}

Teacher::GradeChart* ShowScreen() {
    return static_cast<Teacher::GradeChart*>(Toolkit::Show(Toolkit::kGradeChart));
}

// Opened, its reading done and everything painted; false (and the run failed) otherwise.
bool OpenedAndPainted(benchmark::State& state) {
    Teacher::GradeChart* screen = ShowScreen();
    Bench::WaitForReading(screen);
    if (screen == nullptr || screen->Lines().lines.size() != static_cast<std::size_t>(gWritten)) {
        state.SkipWithError("not every line was read");
        return false;
    }
    return Bench::PaintedOrFail(state, screen, "せいせき");
}

void BM_First(benchmark::State& state) {
    Bench::TimeOpenings(
        state, [] { Module1::ClearRecordShelves(); }, [&state] { return OpenedAndPainted(state); });
}

void BM_Again(benchmark::State& state) {
    Bench::TimeOpenings(
        state, [] {}, [&state] { return OpenedAndPainted(state); });
}

void BM_Grown(benchmark::State& state) {
    Bench::TimeOpenings(
        state, [] { AppendLines(kGrownLines); }, [&state] { return OpenedAndPainted(state); });
}

// The screen's shape, taken once from an opened screen, and the points of the title it shows.
QWidget* gShape = nullptr;
std::vector<QPointF> gShownPoints;

// The floor: the record (or only its added lines) read and parsed simply, and the bare window
// like the screen with the chosen title's points, shown and painted.
void Floor(benchmark::State& state, int parsedLines) {
    const std::string title = ShownTitleBytes();
    for (auto _ : state) {
        Bench::StartIteration();
        QByteArray added;
        if (parsedLines > 0 && parsedLines < gWritten) {
            QFile file(RecordPath());
            file.open(QIODevice::ReadOnly);
            file.seek(file.size() * (gWritten - parsedLines) / gWritten);
            added = file.read(file.size());
        }
        Bench::SimpleRecord record;
        if (parsedLines >= gWritten) {
            record = Bench::ReadSimply({RecordPath()}, title);
        } else {
            record.bytes = added;
            Bench::ParseSimply(record, title);
            // The chart draws every point of the title, as the screen's does.
            record.points = gShownPoints;
        }
        if (!Bench::FloorPainted(
                state, Bench::NewFloorLike(gShape, QStringLiteral("Chart"), record.points))) {
            break;
        }
    }
}

void BM_FloorFirst(benchmark::State& state) {
    Floor(state, gWritten);
}
void BM_FloorAgain(benchmark::State& state) {
    Floor(state, 0);
}
void BM_FloorGrown(benchmark::State& state) {
    Floor(state, kGrownLines);
}

// The screen opened and painted before a benchmark's loop; the program ends when it did not.
QWidget* OpenedUntimed() {
    Teacher::GradeChart* screen = ShowScreen();
    Bench::WaitForReading(screen);
    Bench::WaitForLastPaint(screen);
    return screen;
}

// A click on a column's header, to the table's repaint; columns and directions in turn.
void BM_SortByColumn(benchmark::State& state) {
    QWidget* screen = OpenedUntimed();
    screen->findChild<QComboBox*>(QStringLiteral("Combo_title"))->setCurrentIndex(0);
    auto* table = screen->findChild<QTableView*>(QStringLiteral("Table_drills"));
    Bench::WaitForLastPaint(screen);
    int turn = 0;
    for (auto _ : state) {
        const int column = 1 + turn % 3; // kind, title, result
        Bench::StartIteration();
        table->sortByColumn(column, turn / 3 % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
        Bench::WaitForLastPaint(screen);
        Bench::SetTimeToLastPaint(state);
        ++turn;
    }
    Bench::CloseAll();
}

// Choosing a title, or all of them again: table, figures and chart, to the repaint.
void BM_FilterByTitle(benchmark::State& state) {
    QWidget* screen = OpenedUntimed();
    auto* title = screen->findChild<QComboBox*>(QStringLiteral("Combo_title"));
    int turn = 0;
    for (auto _ : state) {
        Bench::StartIteration();
        title->setCurrentIndex(turn % 2 == 0 ? 1 + turn / 2 % Bench::kFixtureTitles : 0);
        Bench::WaitForLastPaint(screen);
        Bench::SetTimeToLastPaint(state);
        ++turn;
    }
    Bench::CloseAll();
}

// Resident memory with the open screen beyond that with the floor's window in its place, both
// after a first reading of the record.
long ScreenMemoryKb() {
    Module1::ClearRecordShelves();
    long before = 0;
    {
        std::unique_ptr<QWidget> bare(Bench::NewFloorLike(gShape, QStringLiteral("Chart"), {}));
        bare->show();
        Bench::WaitForLastPaint(bare.get());
        before = Bench::SelfStatusKb("VmRSS:");
    }
    Bench::Settle();
    Teacher::GradeChart* screen = ShowScreen();
    Bench::WaitForReading(screen);
    Bench::WaitForLastPaint(screen);
    const long after = Bench::SelfStatusKb("VmRSS:");
    Bench::CloseAll();
    return after - before;
}

void OpenAndClose() {
    Teacher::GradeChart* screen = ShowScreen();
    Bench::WaitForReading(screen);
    Bench::WaitForLastPaint(screen);
    Bench::CloseAll();
}

} // namespace

int main(int argc, char** argv) {
    Bench::DefaultToOffscreen();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc > 1 && argv[1][0] != '-') {
        gLines = std::max(1000, std::atoi(argv[1]));
        for (int i = 1; i + 1 < argc; ++i) {
            argv[i] = argv[i + 1];
        }
        --argc;
    }
    Module1::AppDir = Dir().path() + u'/';
    AppendLines(gLines);
    const qint64 fileBytes = QFileInfo(RecordPath()).size();
    Toolkit::RegisterScreen(Toolkit::kGradeChart, [] { return new Teacher::GradeChart; });
    {
        Teacher::GradeChart* screen = ShowScreen();
        Bench::WaitForReading(screen);
        Bench::WaitForLastPaint(screen);
        gShape = Bench::NewFloorLike(screen, {}, {});
        gShownPoints = Bench::ReadSimply({RecordPath()}, ShownTitleBytes()).points;
        std::printf("せいせき: %dx%d, %lld widgets, %d lines, %lld kB\n", screen->width(),
                    screen->height(), static_cast<long long>(Bench::ShapeOf(screen).widgets),
                    gWritten, fileBytes / 1024);
        Bench::CloseAll();
    }
    const long memoryKb = ScreenMemoryKb();
    const double perOpening = Bench::GrowthPerOpeningKb(100, OpenAndClose);

    const int iterations = gLines >= 500'000 ? 2 : 5;
    Bench::RegisterDeskOpenings(
        "せいせき", iterations,
        {BM_First, BM_FloorFirst, BM_Again, BM_FloorAgain, BM_Grown, BM_FloorGrown});
    benchmark::RegisterBenchmark("sort/せいせき", BM_SortByColumn)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(12)
        ->UseManualTime();
    benchmark::RegisterBenchmark("filter/せいせき", BM_FilterByTitle)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(12)
        ->UseManualTime();
    Bench::InitializeInterleaved(&argc, argv);
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Bench::PrintDeskRatios(reporter, "せいせき", iterations,
                           gLines >= 1'000'000 ? ", first under 400 ms"
                                               : ", first under 60 ms, again under 30 ms");
    std::printf("sort %.1f ms and filter %.1f ms over %d lines\n",
                reporter.Time("sort/せいせき/iterations:12"),
                reporter.Time("filter/せいせき/iterations:12"), gLines);
    std::printf(
        "memory of the open screen beyond its bare window: %ld kB, %.2fx the file's %lld kB "
        "(target under 1.5x)\n",
        memoryKb,
        fileBytes > 0 ? static_cast<double>(memoryKb) * 1024.0 / static_cast<double>(fileBytes)
                      : 0.0,
        fileBytes / 1024);
    std::printf("memory over 100 openings after ten: %.2f kB an opening (target under 5 kB)\n",
                perOpening);
    return reporter.Failed() ? 1 : 0;
}
