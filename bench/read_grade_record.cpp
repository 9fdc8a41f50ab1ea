// Reading a grade record of LINES lines (default 100 000) into the desk's lines, beside the floor
// of the simplest parser that gives the same figures (see desk_bench.h) over the same bytes;
// and reading it again after a thousand lines were added, beside parsing those lines simply.
//   bench_read_grade_record [LINES] [benchmark options]

#include "bench/desk_bench.h"
#include "bench/grade_record_fixture.h"
#include "bench/ratio_reporter.h"
#include "files/cp932.h"
#include "records/grade_figures.h"
#include "records/grade_file_reader.h"
#include "records/grade_record.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kAdded = 1000;
int gLines = 100'000;

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

QString RecordPath() {
    return Dir().filePath(QStringLiteral("seiseki.txt"));
}

void BM_SimplestParse(benchmark::State& state) {
    long lines = 0;
    for (auto _ : state) {
        const Bench::SimpleRecord record = Bench::ReadSimply({RecordPath()}, "");
        lines = record.lines;
        benchmark::DoNotOptimize(record.titles.size());
    }
    if (lines != gLines) {
        state.SkipWithError("the simplest parser missed lines");
    }
}

void BM_ReadRecord(benchmark::State& state) {
    std::size_t lines = 0;
    for (auto _ : state) {
        Module1::GradeFileReader reader(RecordPath());
        reader.Read();
        lines = reader.Lines().lines.size();
        benchmark::DoNotOptimize(Module1::FiguresByTitle(reader.Lines().lines).size());
    }
    if (lines != static_cast<std::size_t>(gLines)) {
        state.SkipWithError("not every line was read");
    }
}

// The thousand lines appended last, parsed simply: what a reading of only them must cost.
void BM_SimplestParseAdded(benchmark::State& state) {
    QFile file(RecordPath());
    file.open(QIODevice::ReadOnly);
    const qint64 from = file.size() - file.size() * kAdded / gLines;
    for (auto _ : state) {
        QFile again(RecordPath());
        again.open(QIODevice::ReadOnly);
        again.seek(from);
        Bench::SimpleRecord record;
        record.bytes = again.readAll();
        Bench::ParseSimply(record, "");
        benchmark::DoNotOptimize(record.titles.size());
    }
}

// A reader that read the record without its last thousand lines reads them.
void BM_ReadAdded(benchmark::State& state) {
    QFile file(RecordPath());
    file.open(QIODevice::ReadOnly);
    const QByteArray all = file.readAll();
    const qsizetype cut = all.lastIndexOf('\n', all.size() - all.size() * kAdded / gLines) + 1;
    const QString partPath = Dir().filePath(QStringLiteral("part.txt"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile part(partPath);
        part.open(QIODevice::WriteOnly | QIODevice::Truncate);
        part.write(all.first(cut));
        part.close();
        Module1::GradeFileReader reader(partPath);
        reader.Read();
        part.open(QIODevice::Append);
        part.write(all.sliced(cut));
        part.close();
        state.ResumeTiming();
        reader.Read();
        benchmark::DoNotOptimize(reader.Lines().lines.size());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && argv[1][0] != '-') {
        gLines = std::max(10 * kAdded, std::atoi(argv[1]));
        for (int i = 1; i + 1 < argc; ++i) {
            argv[i] = argv[i + 1];
        }
        --argc;
    }
    Bench::WriteFixtureRecord(RecordPath(), gLines, 20);
    benchmark::RegisterBenchmark("simplest/whole", BM_SimplestParse)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("reader/whole", BM_ReadRecord)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("simplest/added", BM_SimplestParseAdded)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("reader/added", BM_ReadAdded)->Unit(benchmark::kMillisecond);
    Bench::InitializeInterleaved(&argc, argv);
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("read the record whole / the simplest parser", "reader/whole",
                        "simplest/whole", "");
    std::printf("  (%.1f ms for %d lines)\n", reporter.Time("reader/whole"), gLines);
    reporter.PrintRatio("read what was added / the simplest parser over it", "reader/added",
                        "simplest/added", "");
    std::printf("  (%.2f ms for %d lines)\n", reporter.Time("reader/added"), kAdded);
    return reporter.Failed() ? 1 : 0;
}
