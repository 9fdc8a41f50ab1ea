// Reading a grade record of 100 000 lines: the parse into records beside the floor of reading
// and decoding the same bytes, and せいせき opened over it (table, figures and chart).
//   QT_QPA_PLATFORM=offscreen bench_read_grade_record

#include "bench/grade_record_fixture.h"
#include "bench/ratio_reporter.h"
#include "files/cp932.h"
#include "records/grade_file_reader.h"
#include "records/grade_record.h"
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

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

QString RecordPath() {
    return Dir().filePath(QStringLiteral("seiseki.txt"));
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
    Bench::WriteFixtureRecord(RecordPath(), kLines, 20);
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
