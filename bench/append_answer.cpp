// What an answer kept costs a drill: one answer appended to the answer record (the machine's,
// and a chosen child's with its folder checked), beside one grade line appended to seiseki.txt
// and beside the floor of a bare open, write and close of a line in the same folder.
//   bench_append_answer

#include "bench/ratio_reporter.h"
#include "files/cp932.h"
#include "records/answer_record.h"
#include "records/grade_record.h"
#include "settings/class_list.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

void BM_BareAppend(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(Dir().filePath(QStringLiteral("bare.csv")));
    const QByteArray line("2024-05-13,10:23:45,,たしざん,7,8,15,1,2.4\r\n");
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, line.constData(), line.size()));
        ::close(fd);
    }
}
BENCHMARK(BM_BareAppend)->Unit(benchmark::kMicrosecond);

void BM_AppendGradeLine(benchmark::State& state) {
    Module1::ChosenChild = {};
    Module1::LastScore = 96;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Module1::LogScore());
    }
}
BENCHMARK(BM_AppendGradeLine)->Unit(benchmark::kMicrosecond);

void BM_AppendAnswer(benchmark::State& state) {
    Module1::ChosenChild = {};
    for (auto _ : state) {
        benchmark::DoNotOptimize(Module1::AppendAnswer(1, 7, 8, 15, true, 2.4));
    }
}
BENCHMARK(BM_AppendAnswer)->Unit(benchmark::kMicrosecond);

void BM_AppendChildsAnswer(benchmark::State& state) {
    // Chosen from a list, which each answer reads again.
    QFile list(Dir().filePath(Module1::kClassListFile));
    if (list.open(QIODevice::WriteOnly)) {
        list.write(Module1::EncodeCp932(QStringLiteral("[名簿]\r\n3=あ\r\n")).value_or(""));
    }
    list.close();
    Module1::ChosenChild = {3, QStringLiteral("あ")};
    for (auto _ : state) {
        benchmark::DoNotOptimize(Module1::AppendAnswer(1, 7, 8, 15, true, 2.4));
    }
    Module1::ChosenChild = {};
}
BENCHMARK(BM_AppendChildsAnswer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Module1::AppDir = Dir().path() + u'/';
    QFile record(Dir().filePath(QStringLiteral("seiseki.txt")));
    record.open(QIODevice::WriteOnly);
    record.close();
    Module1::SetParams[Module1::kRowKind][1] = Module1::kKindAddition;
    Module1::SetTitles[1] = QStringLiteral("たしざん　10まで");
    Module1::CurrentSet = 1;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("answer / grade line", "BM_AppendAnswer", "BM_AppendGradeLine");
    reporter.PrintRatio("answer / bare append", "BM_AppendAnswer", "BM_BareAppend");
    reporter.PrintRatio("child's answer / grade line", "BM_AppendChildsAnswer",
                        "BM_AppendGradeLine");
    std::printf("one answer kept: %.1f us (a frame at 60 Hz is 16 667 us)\n",
                reporter.Time("BM_AppendChildsAnswer"));
    benchmark::Shutdown();
    return 0;
}
