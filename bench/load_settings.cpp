// Loading the six shipped settings files, beside merely reading their bytes.

#include "settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const QStringList kFiles = {"msg.ini",    "kazu.ini",   "tashizan.ini",
                            "hikizan.ini", "kankei.ini", "kakezan.ini"};

QString DataDir() { return QStringLiteral(SANSU_SOURCE_DIR "/data/"); }

void BM_ReadBytesOnly(benchmark::State& state) {
    for (auto _ : state) {
        for (const QString& name : kFiles) {
            QFile f(DataDir() + name);
            f.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(f.readAll());
        }
    }
}
BENCHMARK(BM_ReadBytesOnly);

void BM_LoadSixShippedFiles(benchmark::State& state) {
    for (auto _ : state) {
        for (const QString& name : kFiles) {
            Module1::SectionArray sections;
            benchmark::DoNotOptimize(Module1::LoadIniFile(sections, DataDir() + name));
        }
    }
}
BENCHMARK(BM_LoadSixShippedFiles);

} // namespace

BENCHMARK_MAIN();
