// ProcessGrowthReport: a console reporter for benchmarks that run the same load against 1, 2, 4...
// server processes (an argument named "processes"): it prints the usual table and then, for each
// load (the other arguments and the client thread count), the rate with each process count, its
// growth over one process, and the CPU per item counters named in the constructor. With
// repetitions it takes the median aggregate Google Benchmark computed (or the median of the single
// runs when those are reported); runs that failed are left out.
//
// Used by a program's own main: runBenchmarksWithProcessGrowth(argc, argv, counters).
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchgrowth {

class ProcessGrowthReporter : public benchmark::ConsoleReporter {
public:
  // Colours only on a terminal, so a table sent to a file reads plainly.
  explicit ProcessGrowthReporter(std::vector<std::string> counters)
      : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), counters_(std::move(counters)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      // "processes:N/other:V" -> load "other:V/threads:T", processes N.
      std::string load;
      int processes = 0;
      std::string args = run.run_name.args;
      while (!args.empty()) {
        const auto slash = args.find('/');
        const std::string part = args.substr(0, slash);
        args = slash == std::string::npos ? "" : args.substr(slash + 1);
        if (part.rfind("processes:", 0) == 0)
          processes = std::stoi(part.substr(10));
        else
          load += part + "/";
      }
      if (processes == 0) continue;
      const std::pair<std::string, int> key{run.run_name.function_name + "/" + load, run.threads};
      Sample sample;
      const auto rate = run.counters.find("items_per_second");
      sample.values.push_back(rate == run.counters.end() ? 0 : rate->second.value);
      for (const auto& name : counters_) {
        const auto c = run.counters.find(name);
        sample.values.push_back(c == run.counters.end() ? 0 : c->second.value);
      }
      (median ? medians_ : singles_)[key][processes].push_back(sample);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    auto& table = medians_.empty() ? singles_ : medians_;
    std::printf("\nGrowth with the process count (medians; rate in items/s, growth over 1 process):\n");
    for (const auto& [load, byProcesses] : table) {
      std::printf("  %sthreads:%d\n", load.first.c_str(), load.second);
      double one = 0;
      for (const auto& [processes, samples] : byProcesses) {
        const std::vector<double> v = medianOf(samples);
        if (processes == 1) one = v[0];
        std::printf("    processes %d: %10.0f /s", processes, v[0]);
        if (one > 0) std::printf("  x%.2f", v[0] / one);
        for (std::size_t k = 0; k < counters_.size(); ++k) std::printf("  %s %.1f", counters_[k].c_str(), v[k + 1]);
        std::printf("\n");
      }
    }
  }

private:
  struct Sample {
    std::vector<double> values;  // rate, then the named counters
  };

  static std::vector<double> medianOf(const std::vector<Sample>& samples) {
    std::vector<double> out(samples.front().values.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
      std::vector<double> column;
      for (const auto& s : samples) column.push_back(s.values[k]);
      std::sort(column.begin(), column.end());
      const std::size_t n = column.size();
      out[k] = n % 2 == 1 ? column[n / 2] : (column[n / 2 - 1] + column[n / 2]) / 2.0;
    }
    return out;
  }

  std::vector<std::string> counters_;
  // (function and the other arguments, client threads) -> processes -> samples
  std::map<std::pair<std::string, int>, std::map<int, std::vector<Sample>>> medians_, singles_;
};

inline int runBenchmarksWithProcessGrowth(int argc, char** argv, std::vector<std::string> counters) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ProcessGrowthReporter reporter(std::move(counters));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchgrowth
