#pragma once
// The benchmarks' console reporter that also remembers each run's real time, so that a program
// can print its figures as ratios against a baseline measured in the same run.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                failed_ = true;
                continue;
            }
            // With repetitions the median stands for the run: a shared machine's stalls hit
            // single repetitions.
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                // Known by the name it was registered with, however it is timed.
                benchmark::BenchmarkName name = run.run_name;
                name.time_type.clear();
                name.min_time.clear();
                times_[name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // A benchmark ended with an error (a screen that never painted): its figure is not shown.
    bool Failed() const { return failed_; }

    // Real time per iteration in the benchmark's own unit; 0 for a run that was filtered out.
    double Time(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0.0 : it->second;
    }

    // Prints "label: R.RRx" with the ratio of run to baseline, then the rest of the line;
    // false (and nothing printed) when either did not run.
    bool PrintRatio(const char* label, const std::string& run, const std::string& baseline,
                    const char* rest = "\n") const {
        const double measured = Time(run);
        const double base = Time(baseline);
        if (measured <= 0 || base <= 0) {
            return false;
        }
        std::printf("%s: %.2fx%s", label, measured / base, rest);
        return true;
    }

private:
    std::map<std::string, double> times_;
    bool failed_ = false;
};

} // namespace Bench
