// The fact grid of a class of 35 over a year (2 000 drills of 10 answers each, and a wrong try
// in every fifth problem): reading every child's answer record, the four grids of the whole
// class, and けいさん表 opened on the whole class to its painted grid, beside the floor of
// reading and decoding the same files once.
//   bench_fact_grid

#include "drill/fact_grid.h"
#include "bench/ratio_reporter.h"
#include "records/answer_reader.h"
#include "records/answer_record.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"
#include "teacher/fact_grid_view.h"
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
constexpr int kDrills = 2000;

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

QStringList Folders() {
    return {Dir().path()};
}

void WriteClass() {
    QDir(Dir().path()).mkdir(QStringLiteral("seiseki"));
    QByteArray list("[\x96\xbc\x95\xeb]\r\n"); // [名簿] in code page 932
    for (int child = 1; child <= kChildren; ++child) {
        list += QByteArray::number(child) + "=\x82\xa0\x82\xa8\x82\xab" + // あおき
                QByteArray::number(child) + "\r\n";
    }
    QFile listFile(Dir().filePath(Module1::kClassListFile));
    listFile.open(QIODevice::WriteOnly);
    listFile.write(list);
    for (int child = 1; child <= kChildren; ++child) {
        QByteArray bytes = Module1::AnswerRecordHeader();
        const QDate first(2024, 4, 8);
        int n = child;
        for (int drill = 0; drill < kDrills; ++drill) {
            const QDate day = first.addDays(drill * 365 / kDrills);
            const auto kind = static_cast<std::int16_t>(1 + drill % 4);
            for (int i = 0; i < 10; ++i) {
                n = (n * 1103515245 + 12345) & 0x7fffffff;
                const auto a = static_cast<std::int16_t>(1 + n % 9);
                const auto b = static_cast<std::int16_t>(1 + (n / 9) % 9);
                const QTime time = QTime(9, 0).addSecs(drill % 7 * 600 + i * 3);
                if (i % 5 == 0) {
                    bytes += Module1::AnswerLine({day, time, child, kind, a, b, 0, false, 4.2});
                }
                bytes += Module1::AnswerLine(
                    {day, time, child, kind, a, b, 1, true, static_cast<double>(n % 60) / 10.0});
            }
        }
        QFile file(Dir().filePath(Module1::ChildAnswerFileName(child)));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
}

void BM_ReadAndDecodeOnly(benchmark::State& state) {
    for (auto _ : state) {
        for (int child = 1; child <= kChildren; ++child) {
            QFile file(Dir().filePath(Module1::ChildAnswerFileName(child)));
            file.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(QString::fromUtf8(file.readAll()));
        }
    }
}
BENCHMARK(BM_ReadAndDecodeOnly)->Unit(benchmark::kMillisecond);

std::vector<Module1::AnswerRecord> ReadClass() {
    std::vector<Module1::AnswerRecord> records;
    for (int child = 1; child <= kChildren; ++child) {
        records.push_back(Module1::ReadAnswersOf(child, Folders()));
    }
    return records;
}

void BM_ReadClassAnswers(benchmark::State& state) {
    std::size_t answers = 0;
    for (auto _ : state) {
        answers = 0;
        for (const Module1::AnswerRecord& record : ReadClass()) {
            answers += record.answers.size();
        }
    }
    if (answers != std::size_t{kChildren} * kDrills * 12) {
        state.SkipWithError("not every answer was read");
    }
}
BENCHMARK(BM_ReadClassAnswers)->Unit(benchmark::kMillisecond);

void BM_SummariseClass(benchmark::State& state) {
    const std::vector<Module1::AnswerRecord> records = ReadClass();
    std::vector<const Module1::AnswerRecord*> pointers;
    for (const Module1::AnswerRecord& record : records) {
        pointers.push_back(&record);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Module1::SummariseFacts(pointers, {}));
    }
}
BENCHMARK(BM_SummariseClass)->Unit(benchmark::kMillisecond);

// From the click to the whole class's grid painted: the reading on its thread included.
void BM_OpenFactGridForTheClass(benchmark::State& state) {
    for (auto _ : state) {
        auto* view = qobject_cast<Teacher::FactGridView*>(Toolkit::Show(Toolkit::kFactGrid));
        if (view == nullptr) {
            state.SkipWithError("けいさん表 did not open");
            break;
        }
        while (view->Reading()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        view->ShowFor(Teacher::kWholeClass);
        view->repaint();
        QApplication::processEvents();
        if (view->Grids().empty() || view->Grids().front().answers == 0) {
            state.SkipWithError("no answers shown");
        }
        state.PauseTiming();
        Toolkit::UnloadAll();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFactGridForTheClass)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Module1::AppDir = Dir().path() + u'/';
    WriteClass();
    Toolkit::RegisterScreen(Toolkit::kFactGrid, [] { return new Teacher::FactGridView; });
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("read the class's answers / read and decode only", "BM_ReadClassAnswers",
                        "BM_ReadAndDecodeOnly");
    reporter.PrintRatio("the class's four grids / read and decode only", "BM_SummariseClass",
                        "BM_ReadAndDecodeOnly");
    reporter.PrintRatio("けいさん表 opened on the class / read and decode only",
                        "BM_OpenFactGridForTheClass/iterations:10", "BM_ReadAndDecodeOnly");
    std::printf("35 children x 24 000 answers: read %.1f ms, grids %.1f ms, けいさん表 opened "
                "%.1f ms (target: under 300 ms)\n",
                reporter.Time("BM_ReadClassAnswers"), reporter.Time("BM_SummariseClass"),
                reporter.Time("BM_OpenFactGridForTheClass/iterations:10"));
    benchmark::Shutdown();
    return 0;
}
