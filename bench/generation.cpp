// The slowest sheet: a set that admits no result, so 10000 rejected pairs plus one pair for each
// of the ten problems (20020 draws), beside a floor loop making the same number of clock
// readings and single-precision draws and nothing else. Prints the ratio of the two.

#include "bench/ratio_reporter.h"
#include "drill/sheet.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kDraws = 2 * (Module1::kMaxRejections + Module1::kProblemCount);

void BM_FloorClockAndDraws(benchmark::State& state) {
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kDraws; ++i) {
            const auto ticks = static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count());
            sum += static_cast<float>(ticks & 0xFFFFFFu) * (1.0f / 16777216.0f);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_FloorClockAndDraws);

void BM_WorstCaseSheet(benchmark::State& state) {
    for (auto _ : state) {
        // X and Y from 1 to 2 never sum to 10..20.
        Module1::MakeAdditionSheet(2, 1, 2, 1, 20, 10, 0);
        benchmark::DoNotOptimize(Module1::GenError);
    }
    if (Module1::GenError != 1) {
        state.SkipWithError("the impossible set did not end on the cap");
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_WorstCaseSheet);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("worst-case sheet / floor", "BM_WorstCaseSheet", "BM_FloorClockAndDraws",
                        " (target: within 2x)\n");
    benchmark::Shutdown();
    return 0;
}
