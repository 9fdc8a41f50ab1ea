// Loading settings files beside the floor of reading their bytes and converting them with one
// iconv call: the six shipped files, a 4 MB file and one of 10 000 sections; and an editor's
// save of five sets into the large file. Time per run comes from the benchmark; the peak
// resident memory of one load, measured in a fresh process of its own, is printed at the end.
//   bench_load_settings [--benchmark_filter=...]

#include "bench/proc_status.h"
#include "bench/ratio_reporter.h"
#include "files/cp932.h"
#include "files/whole_file.h"
#include "settings/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>

namespace {

const QStringList kFiles = {"msg.ini",     "kazu.ini",   "tashizan.ini",
                            "hikizan.ini", "kankei.ini", "kakezan.ini"};

QString DataDir() {
    return QStringLiteral(SANSU_SOURCE_DIR "/data/");
}

QTemporaryDir& Scratch() {
    static QTemporaryDir dir;
    return dir;
}

QByteArray Cp932(const QString& text) {
    return Module1::EncodeCp932(text).value_or(QByteArray());
}

QByteArray SetText(int n) {
    return Cp932(QStringLiteral("[set%1]\r\ntitle=たしざん　もんだい%1\r\nxmax=9\r\nxmin=1\r\n"
                                "ymax=9\r\nymin=1\r\nxymax=18\r\nxymin=2\r\nswap=0\r\n\r\n")
                     .arg(n));
}

// Five sets, then notes in a section the editors do not own, up to just below the largest
// settings file the program reads (a larger one reads as unreadable, and would time nothing).
QString LargeFile() {
    static const QString path = [] {
        const QString p = Scratch().filePath(QStringLiteral("large.ini"));
        QByteArray bytes;
        bytes.reserve(Module1::kLargestWholeFile);
        const QByteArray filler = Cp932(QStringLiteral("めも=ふるい　せってい　の　のこり\r\n"));
        for (int s = 1; s <= 5; ++s) {
            bytes += SetText(s);
        }
        bytes += "[notes]\r\n";
        while (bytes.size() + filler.size() < Module1::kLargestWholeFile - 1024) {
            bytes += filler;
        }
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }();
    return path;
}

QString ManySectionsFile() {
    static const QString path = [] {
        const QString p = Scratch().filePath(QStringLiteral("many.ini"));
        QByteArray bytes;
        for (int s = 1; s <= 10000; ++s) {
            bytes += SetText(s);
        }
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }();
    return path;
}

// The floor: the file's bytes read and converted to UTF-16 with one iconv call.
std::size_t ReadAndConvert(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    QString text(bytes.size(), Qt::Uninitialized);
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    char* in = bytes.data();
    std::size_t inLeft = static_cast<std::size_t>(bytes.size());
    char* out = reinterpret_cast<char*>(text.data());
    std::size_t outLeft = static_cast<std::size_t>(text.size()) * 2;
    const std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    // A floor that stopped at a bad byte would be cheaper than converting the whole file.
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) {
        std::fprintf(stderr, "the floor did not convert all of %s\n", qPrintable(path));
        std::exit(1);
    }
    return outLeft;
}

std::int32_t Load(const QString& path) {
    Module1::SectionArray sections;
    return Module1::LoadIniFile(sections, path);
}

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
            benchmark::DoNotOptimize(Load(DataDir() + name));
        }
    }
}
BENCHMARK(BM_LoadSixShippedFiles);

void BM_FloorLarge(benchmark::State& state) {
    const QString path = LargeFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadAndConvert(path));
    }
}
BENCHMARK(BM_FloorLarge)->Unit(benchmark::kMillisecond);

void BM_LoadLarge(benchmark::State& state) {
    const QString path = LargeFile();
    std::int32_t sections = 0;
    for (auto _ : state) {
        sections = Load(path);
        benchmark::DoNotOptimize(sections);
    }
    if (sections < 5) {
        state.SkipWithError("the large file was not read");
    }
}
BENCHMARK(BM_LoadLarge)->Unit(benchmark::kMillisecond);

void BM_FloorManySections(benchmark::State& state) {
    const QString path = ManySectionsFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadAndConvert(path));
    }
}
BENCHMARK(BM_FloorManySections)->Unit(benchmark::kMillisecond);

void BM_LoadManySections(benchmark::State& state) {
    const QString path = ManySectionsFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Load(path));
    }
}
BENCHMARK(BM_LoadManySections)->Unit(benchmark::kMillisecond);

// An editor's save: the five sets as loaded, written back into the large file in one step.
void BM_SaveFiveSetsLarge(benchmark::State& state) {
    const QString path = Scratch().filePath(QStringLiteral("save.ini"));
    QFile::remove(path);
    QFile::copy(LargeFile(), path);
    Module1::SectionArray sections;
    Module1::LoadIniFile(sections, path);
    sections.resize(5);
    for (auto _ : state) {
        if (Module1::WriteIniSections(sections, path) != Module1::IniWriteResult::Ok) {
            state.SkipWithError("the save failed");
        }
    }
}
BENCHMARK(BM_SaveFiveSetsLarge)->Unit(benchmark::kMillisecond);

// One piece of work in a process of its own: a forked child would inherit the heap that the
// timed runs left behind and reuse its resident pages, which hides or adds tens of MB.
//   bench_load_settings --peak-of idle|floor|load FILE
int RunForPeak(const QByteArray& work, const QString& path) {
    if (work == "floor") {
        ReadAndConvert(path);
    } else if (work == "load") {
        Load(path);
    }
    std::printf("%ld\n", Bench::SelfStatusKb("VmHWM:"));
    return 0;
}

long FreshPeakKiB(const char* work, const QString& path) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak-of"), QString::fromLatin1(work), path});
    child.waitForFinished(-1);
    return child.readAllStandardOutput().trimmed().toLong();
}

void PrintMemory(const char* label, const QString& path) {
    const long idle = FreshPeakKiB("idle", path);
    const long floor = FreshPeakKiB("floor", path);
    const long load = FreshPeakKiB("load", path);
    std::printf("%s peak memory above idle: load %ld KiB, floor %ld KiB: %.2fx\n", label,
                load - idle, floor - idle,
                static_cast<double>(load - idle) / static_cast<double>(floor - idle));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--peak-of") {
        return RunForPeak(argv[2], QString::fromLocal8Bit(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("load 4 MB / read and convert", "BM_LoadLarge", "BM_FloorLarge",
                        " (target: at most 3x)\n");
    reporter.PrintRatio("load 10 000 sections / read and convert", "BM_LoadManySections",
                        "BM_FloorManySections", " (target: at most 3x)\n");
    reporter.PrintRatio("save five sets into 4 MB / read and convert", "BM_SaveFiveSetsLarge",
                        "BM_FloorLarge", "\n");
    PrintMemory("4 MB", LargeFile());
    PrintMemory("10 000 sections", ManySectionsFile());
    benchmark::Shutdown();
    return 0;
}
