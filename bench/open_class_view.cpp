// A class of 35 with 2 000 drills each, kept half on this machine's data folder and half on a
// second one: the children's records read and merged beside the floor of reading and decoding
// the same files once, and クラス opened over them (grid, chart of the first cell).
//   QT_QPA_PLATFORM=offscreen bench_open_class_view

#include "bench/ratio_reporter.h"
#include "files/cp932.h"
#include "files/whole_file.h"
#include "records/class_summary.h"
#include "records/grade_record.h"
#include "settings/class_list.h"
#include "settings/record_folders.h"
#include "settings/settings_state.h"
#include "teacher/class_view.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kChildren = 35;
constexpr int kLinesPerChild = 2000;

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

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

// Even drills on this machine, odd ones on the other.
void WriteClass() {
    QString list = QStringLiteral("[名簿]\r\n");
    for (int child = 1; child <= kChildren; ++child) {
        list += QStringLiteral("%1=せいと　%1\r\n").arg(child);
        QString mine;
        QString other;
        for (int i = 0; i < kLinesPerChild; ++i) {
            (i % 2 == 0 ? mine : other) += Line(child, i) + QStringLiteral("\r\n");
        }
        const QString name = Module1::ChildRecordFileName(child);
        WriteBytes(QDir(Home().path()).filePath(name),
                   Module1::EncodeCp932(mine).value_or(QByteArray()));
        WriteBytes(QDir(Other().path()).filePath(name),
                   Module1::EncodeCp932(other).value_or(QByteArray()));
    }
    WriteBytes(QDir(Home().path()).filePath(Module1::kClassListFile),
               Module1::EncodeCp932(list).value_or(QByteArray()));
    if (Module1::SaveRecordFolders(Module1::AppDir, {Other().path()}) !=
        Module1::IniWriteResult::Ok) {
        std::fprintf(stderr, "the folder list was not written\n");
    }
}

void BM_ReadAndDecodeOnly(benchmark::State& state) {
    const QStringList folders = Module1::AllRecordFolders(Module1::AppDir);
    for (auto _ : state) {
        for (int child = 1; child <= kChildren; ++child) {
            for (const QString& folder : folders) {
                const auto bytes = Module1::ReadRegularFile(
                    QDir(folder).filePath(Module1::ChildRecordFileName(child)));
                benchmark::DoNotOptimize(Module1::DecodeCp932(bytes.value_or(QByteArray())));
            }
        }
    }
}
BENCHMARK(BM_ReadAndDecodeOnly)->Unit(benchmark::kMillisecond);

void BM_ReadClassRecords(benchmark::State& state) {
    std::size_t lines = 0;
    for (auto _ : state) {
        const auto records = Module1::ReadClassRecords(Module1::LoadClassList(Module1::AppDir),
                                                       Module1::AllRecordFolders(Module1::AppDir));
        lines = 0;
        for (const Module1::ChildRecord& record : records) {
            lines += record.lines.size();
        }
        benchmark::DoNotOptimize(lines);
    }
    if (lines != std::size_t{kChildren} * kLinesPerChild) {
        state.SkipWithError("not every line was read");
    }
}
BENCHMARK(BM_ReadClassRecords)->Unit(benchmark::kMillisecond);

void BM_OpenClassView(benchmark::State& state) {
    for (auto _ : state) {
        Toolkit::Show(Toolkit::kClassView);
        QApplication::processEvents();
        state.PauseTiming();
        Toolkit::UnloadAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenClassView)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Module1::AppDir = Home().path() + u'/';
    WriteClass();
    Toolkit::RegisterScreen(Toolkit::kClassView, [] { return new Teacher::ClassView; });
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("read 35 children x 2000 lines / read and decode only",
                        "BM_ReadClassRecords", "BM_ReadAndDecodeOnly");
    reporter.PrintRatio("open クラス / read and decode only", "BM_OpenClassView/iterations:5",
                        "BM_ReadAndDecodeOnly");
    std::printf("read and decode: %.1f ms, read the records: %.1f ms, open クラス over them: "
                "%.1f ms (target: under 500 ms)\n",
                reporter.Time("BM_ReadAndDecodeOnly"), reporter.Time("BM_ReadClassRecords"),
                reporter.Time("BM_OpenClassView/iterations:5"));
    benchmark::Shutdown();
    return 0;
}
