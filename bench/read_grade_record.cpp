// Reading a grade record of 100 000 lines: the parse into records beside the floor of reading
// and decoding the same bytes, and せいせき opened over it (table, figures and chart).
//   QT_QPA_PLATFORM=offscreen bench_read_grade_record

#include "bench/ratio_reporter.h"
#include "drill/grade_lines.h"
#include "drill/grade_record.h"
#include "settings/cp932.h"
#include "settings/settings_state.h"
#include "teacher/grade_chart.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kLines = 100'000;

QString Line(int i) {
    const QDate date = QDate(2020, 4, 1).addDays(i / 20);
    const QString title = QStringLiteral("たしざん　%1").arg(i % 12);
    const QString head = Module1::FixedWidth(Module1::GradeDateText(date), Module1::kDateWidth) +
                         Module1::FixedWidth(title, Module1::kTitleWidth) + u'\t';
    switch (i % 10) {
    case 7:
        return head + QStringLiteral("8しょう 2ぱい （かぞえ間違えた数字は 3 5　）");
    case 8:
        return head + Module1::FixedWidth(QStringLiteral("%1かい").arg(i % 30), 8);
    default:
        return head + Module1::FixedWidth(QStringLiteral("%1てん").arg(100 - 2 * (i % 20)), 8);
    }
}

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

QString RecordPath() {
    return Dir().filePath(QStringLiteral("seiseki.txt"));
}

void WriteRecord() {
    QString text;
    for (int i = 0; i < kLines; ++i) {
        text += Line(i) + QStringLiteral("\r\n");
    }
    QFile file(RecordPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(Module1::EncodeCp932(text).value_or(QByteArray()));
    }
}

void BM_ReadAndDecodeOnly(benchmark::State& state) {
    for (auto _ : state) {
        QFile file(RecordPath());
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(Module1::DecodeCp932(file.readAll()));
    }
}
BENCHMARK(BM_ReadAndDecodeOnly)->Unit(benchmark::kMillisecond);

void BM_ReadRecord(benchmark::State& state) {
    std::size_t lines = 0;
    for (auto _ : state) {
        Module1::GradeFileReader reader(RecordPath());
        reader.Read();
        lines = reader.Lines().lines.size();
        benchmark::DoNotOptimize(lines);
    }
    if (lines != kLines) {
        state.SkipWithError("not every line was read");
    }
}
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMillisecond);

void BM_OpenGradeChart(benchmark::State& state) {
    for (auto _ : state) {
        Toolkit::Show(Toolkit::kGradeChart);
        QApplication::processEvents();
        state.PauseTiming();
        Toolkit::UnloadAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenGradeChart)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Module1::AppDir = Dir().path() + u'/';
    WriteRecord();
    Toolkit::RegisterScreen(Toolkit::kGradeChart, [] { return new Teacher::GradeChart; });
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("read 100000 lines / read and decode only", "BM_ReadRecord",
                        "BM_ReadAndDecodeOnly");
    std::printf("read 100000 lines: %.1f ms, open せいせき over them: %.1f ms (target: well "
                "under 1000 ms)\n",
                reporter.Time("BM_ReadRecord"), reporter.Time("BM_OpenGradeChart/iterations:5"));
    benchmark::Shutdown();
    return 0;
}
