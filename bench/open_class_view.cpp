// クラス over a class of CHILDREN (default 45) with LINES drills each (default 10 000), kept half
// on this machine's data folder and half on a second one, to the last paint with every record
// read, each opening beside its floor (see desk_bench.h), in one run:
//   first   no record read before in this process, beside the floor reading and parsing them all;
//   again   every record read before and unchanged, beside the bare window alone;
//   grown   a drill appended to one child's record since, beside the floor parsing that line;
// and the memory over a hundred openings, which must stay flat.
//   bench_open_class_view [CHILDREN [LINES]] [benchmark options]   (offscreen unless a platform
//   is named)

#include "bench/desk_bench.h"
#include "bench/open_screen.h"
#include "bench/proc_status.h"
#include "bench/ratio_reporter.h"
#include "files/cp932.h"
#include "records/class_summary.h"
#include "records/grade_record.h"
#include "records/record_reading.h"
#include "settings/class_list.h"
#include "settings/record_folders.h"
#include "settings/settings_state.h"
#include "teacher/class_view.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

int gChildren = 45;
int gLinesPerChild = 10'000;
long gLines = 0; // in all the records now

QTemporaryDir& Home() {
    static QTemporaryDir dir;
    return dir;
}
QTemporaryDir& Other() {
    static QTemporaryDir dir;
    return dir;
}

QString Line(int child, int i) {
    const QDate date = QDate(2025, 4, 1).addDays(i / 6);
    const QString title = QStringLiteral("たしざん　%1").arg((i + child) % 12);
    const QString head = Module1::FixedWidth(Module1::GradeDateText(date), Module1::kDateWidth) +
                         Module1::FixedWidth(title, Module1::kTitleWidth) + u'\t';
    if (i % 10 == 7) {
        return head + QStringLiteral("8しょう 2ぱい （かぞえ間違えた数字は 3 5　）");
    }
    return head + Module1::FixedWidth(QStringLiteral("%1てん").arg(100 - 10 * (i % 7)), 8);
}

void WriteBytes(const QString& path, const QByteArray& bytes, bool append = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(append ? QIODevice::Append : QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

QStringList RecordPaths() {
    return Module1::ClassRecordPaths(Module1::LoadClassList(Module1::AppDir),
                                     Module1::AllRecordFolders(Module1::AppDir));
}

// Even drills on this machine, odd ones on the other.
void WriteClass() {
    QString list = QStringLiteral("[名簿]\r\n");
    for (int child = 1; child <= gChildren; ++child) {
        list += QStringLiteral("%1=せいと　%1\r\n").arg(child);
        QString mine;
        QString other;
        for (int i = 0; i < gLinesPerChild; ++i) {
            (i % 2 == 0 ? mine : other) += Line(child, i) + QStringLiteral("\r\n");
        }
        const QString name = Module1::ChildRecordFileName(child);
        WriteBytes(QDir(Home().path()).filePath(name),
                   Module1::EncodeCp932(mine).value_or(QByteArray()));
        WriteBytes(QDir(Other().path()).filePath(name),
                   Module1::EncodeCp932(other).value_or(QByteArray()));
    }
    gLines = static_cast<long>(gChildren) * gLinesPerChild;
    WriteBytes(QDir(Home().path()).filePath(Module1::kClassListFile),
               Module1::EncodeCp932(list).value_or(QByteArray()));
    if (Module1::SaveRecordFolders(Module1::AppDir, {Other().path()}) !=
        Module1::IniWriteResult::Ok) {
        std::fprintf(stderr, "the folder list was not written\n");
    }
}

// One more drill of the first child, on this machine.
QByteArray AppendDrill() {
    const QByteArray line =
        Module1::EncodeCp932(Line(1, gLinesPerChild) + QStringLiteral("\r\n")).value_or("");
    WriteBytes(QDir(Home().path()).filePath(Module1::ChildRecordFileName(1)), line, true);
    ++gLines;
    return line;
}

Teacher::ClassView* ShowScreen() {
    return static_cast<Teacher::ClassView*>(Toolkit::Show(Toolkit::kClassView));
}

bool OpenedAndPainted(benchmark::State& state) {
    Teacher::ClassView* screen = ShowScreen();
    Bench::WaitForReading(screen);
    long lines = 0;
    if (screen != nullptr) {
        for (const Module1::ChildRecord& record : screen->Records()) {
            lines += static_cast<long>(record.lines.size());
        }
    }
    if (lines != gLines) {
        state.SkipWithError("not every line was read");
        return false;
    }
    return Bench::PaintedOrFail(state, screen, "クラス");
}

template <class Prepare> void Opening(benchmark::State& state, Prepare prepare) {
    Bench::TimeOpenings(state, prepare, [&state] { return OpenedAndPainted(state); });
}

void BM_First(benchmark::State& state) {
    Opening(state, [] { Module1::ClearRecordShelves(); });
}
void BM_Again(benchmark::State& state) {
    Opening(state, [] {});
}
void BM_Grown(benchmark::State& state) {
    Opening(state, [] { AppendDrill(); });
}

QWidget* gShape = nullptr;
std::vector<QPointF> gCellPoints; // the first child's first column, which the chart shows

// The floor: every record (or the one drill added) read and parsed simply, and a window of the
// view's widgets with the first cell's chart, shown and painted.
void Floor(benchmark::State& state, bool whole, bool drill) {
    const QStringList paths = RecordPaths();
    const QByteArray line = Module1::EncodeCp932(Line(1, gLinesPerChild)).value_or("");
    for (auto _ : state) {
        Bench::StartIteration();
        Bench::SimpleRecord record;
        if (whole) {
            record = Bench::ReadSimply(paths, "");
        } else if (drill) {
            record.bytes = line;
            Bench::ParseSimply(record, "");
        }
        if (!Bench::FloorPainted(
                state, Bench::NewFloorLike(gShape, QStringLiteral("Chart"), gCellPoints))) {
            break;
        }
    }
}

void BM_FloorFirst(benchmark::State& state) {
    Floor(state, true, false);
}
void BM_FloorAgain(benchmark::State& state) {
    Floor(state, false, false);
}
void BM_FloorGrown(benchmark::State& state) {
    Floor(state, false, true);
}

void OpenAndClose() {
    Teacher::ClassView* screen = ShowScreen();
    Bench::WaitForReading(screen);
    Bench::WaitForLastPaint(screen);
    Bench::CloseAll();
}

} // namespace

int main(int argc, char** argv) {
    Bench::DefaultToOffscreen();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    int numbers = 0;
    while (argc > 1 && argv[1][0] != '-' && numbers < 2) {
        (numbers++ == 0 ? gChildren : gLinesPerChild) = std::max(1, std::atoi(argv[1]));
        for (int i = 1; i + 1 < argc; ++i) {
            argv[i] = argv[i + 1];
        }
        --argc;
    }
    gChildren = std::min(gChildren, 99);
    Module1::AppDir = Home().path() + u'/';
    WriteClass();
    Toolkit::RegisterScreen(Toolkit::kClassView, [] { return new Teacher::ClassView; });
    {
        Teacher::ClassView* screen = ShowScreen();
        Bench::WaitForReading(screen);
        Bench::WaitForLastPaint(screen);
        gShape = Bench::NewFloorLike(screen, {}, {});
        // The chart shows the first child's first column.
        const auto& record = screen->Records().front();
        const QString column = screen->Grid().columns.value(0);
        for (const Module1::GradeLine& line : record.lines) {
            if (line.Title() == column && line.Value() >= 0) {
                gCellPoints.emplace_back(line.Date().toJulianDay(), line.Value());
            }
        }
        std::printf("クラス: %dx%d, %lld widgets, %d children x %d lines on two folders\n",
                    screen->width(), screen->height(),
                    static_cast<long long>(Bench::ShapeOf(screen).widgets), gChildren,
                    gLinesPerChild);
        Bench::CloseAll();
    }
    const double perOpening = Bench::GrowthPerOpeningKb(100, OpenAndClose);

    const int iterations = 5;
    Bench::RegisterDeskOpenings(
        "クラス", iterations,
        {BM_First, BM_FloorFirst, BM_Again, BM_FloorAgain, BM_Grown, BM_FloorGrown});
    Bench::InitializeInterleaved(&argc, argv);
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Bench::PrintDeskRatios(reporter, "クラス", iterations, ", first under 150 ms");
    std::printf("memory over 100 openings after ten: %.2f kB an opening (target under 5 kB)\n",
                perOpening);
    return reporter.Failed() ? 1 : 0;
}
