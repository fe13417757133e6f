#pragma once

// What the benchmark programs share: a console reporter that keeps one
// per-second counter of every run, for the figures printed after the runs,
// and the program body that runs them.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

// Keeps the counter named Counter ("bytes_per_second", "items_per_second")
// of every run by the run's name; of repeated runs, the median as
// "<name>_median" (the other aggregates are passed over).
class RateReporter : public benchmark::ConsoleReporter {
 public:
  explicit RateReporter(std::string Counter, OutputOptions Options = OO_Defaults)
      : ConsoleReporter(Options), counter_(std::move(Counter)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const auto it = run.counters.find(counter_);
      if (it != run.counters.end()) rates_[run.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  const std::map<std::string, double>& Rates() const { return rates_; }

 private:
  std::string counter_;
  std::map<std::string, double> rates_;
};

// A benchmark program's main: the benchmarks the command line asks for, run
// through Reporter, then PrintFigures. Each of Defaults ("--flag=value") is
// added unless the command line gives that flag. 1 on an argument it does
// not know.
inline int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& Reporter,
                         const std::function<void()>& PrintFigures,
                         std::vector<std::string> Defaults = {}) {
  std::vector<char*> args(argv, argv + argc);
  for (std::string& flag : Defaults) {
    const std::string name = flag.substr(0, flag.find('='));
    bool given = false;
    for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind(name, 0) == 0;
    if (!given) args.push_back(flag.data());
  }
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  PrintFigures();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_support
