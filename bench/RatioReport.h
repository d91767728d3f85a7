// A console reporter for benchmark programs that measure a subject beside a baseline in the same
// run: it prints the usual table and then, for each declared pair, the subject's CPU time per
// iteration divided by the baseline's, against a goal. Pairs name benchmarks as Google Benchmark
// prints them without repetition suffixes (function name plus "/arg"); with repetitions the
// median of the repeated runs is used (or, when only aggregates are reported, the median
// aggregate Google Benchmark computed). A pair whose benchmarks did not run (filtered out or
// failed) is listed as not measured.
//
// Used by a program's own main: runBenchmarksWithRatios(argc, argv, pairs).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

struct Pair {
  std::string subject;
  std::string baseline;
  double goal;  // the subject should cost at most goal times the baseline
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
  explicit RatioReporter(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      (median ? medians_ : times_)[name].push_back(run.GetAdjustedCPUTime() * unitInNanoseconds(run.time_unit));
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fprintf(out, "\nCPU time ratios (subject / baseline, goal at most the given factor):\n");
    // With --benchmark_report_aggregates_only the single runs never arrive; use the medians.
    if (times_.empty()) times_ = medians_;
    for (const Pair& pair : pairs_) {
      const auto subject = times_.find(pair.subject);
      const auto baseline = times_.find(pair.baseline);
      if (subject == times_.end() || baseline == times_.end()) {
        std::fprintf(out, "  %-44s / %-44s  not measured\n", pair.subject.c_str(), pair.baseline.c_str());
        continue;
      }
      const double s = median(subject->second);
      const double b = median(baseline->second);
      const double ratio = s / b;
      std::fprintf(out, "  %-44s / %-44s  %10.1f ns / %10.1f ns = %5.2fx  (goal %.2fx: %s)\n", pair.subject.c_str(),
                   pair.baseline.c_str(), s, b, ratio, pair.goal, ratio <= pair.goal ? "met" : "missed");
    }
  }

private:
  static double unitInNanoseconds(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1.0;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kSecond:
        return 1e9;
    }
    return 1.0;
  }

  static double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
  }

  std::vector<Pair> pairs_;
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, std::vector<double>> medians_;
};

inline int runBenchmarksWithRatios(int argc, char** argv, std::vector<Pair> pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchratio
