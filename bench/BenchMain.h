#ifndef QM_BENCH_BENCHMAIN_H
#define QM_BENCH_BENCHMAIN_H

// The benchmarks' main: Google Benchmark's run of the benchmarks the command
// line selects, reported by the program's own reporter (the console's, with
// the program's ratios after it).

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace QmBench {

// The console's reporter that also keeps each benchmark's figures, for the
// ratio lines a program prints in its Finalize. A benchmark is found by its
// whole name ("steer_64/0/manual_time"), by its function's name, and by the
// function's name with its arguments ("BM_BareOpenGlLoop/1"). The median of
// repetitions replaces a single run's figures; failed runs are left out.
class FiguresReporter : public benchmark::ConsoleReporter {
public:
  struct Figures {
    double realTime = 0; // in the benchmark's time unit
    double cpuTime = 0;
    double unitsPerSecond = 1; // of that unit
    std::map<std::string, double> counters;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || !(median || (run.run_type == Run::RT_Iteration && run.iterations > 0))) {
        continue;
      }
      Figures figures;
      figures.realTime = run.GetAdjustedRealTime();
      figures.cpuTime = run.GetAdjustedCPUTime();
      figures.unitsPerSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
      for (const auto& [key, counter] : run.counters) {
        figures.counters[key] = counter.value;
      }
      const std::string& function = run.run_name.function_name;
      for (const std::string& name : {run.run_name.str(), function, function + "/" + run.run_name.args}) {
        if (median || mFigures.count(name) == 0) {
          mFigures[name] = figures;
        }
      }
    }
  }

  // Null for a benchmark that did not run (filtered out, skipped or failed).
  const Figures* find(const std::string& name) const {
    auto it = mFigures.find(name);
    return it == mFigures.end() ? nullptr : &it->second;
  }
  // 0 where find gives null or the counter is missing.
  double realTime(const std::string& name) const { return find(name) ? find(name)->realTime : 0; }
  double cpuTime(const std::string& name) const { return find(name) ? find(name)->cpuTime : 0; }
  // The same in seconds, for benchmarks timed in different units.
  double realSeconds(const std::string& name) const {
    return find(name) ? find(name)->realTime / find(name)->unitsPerSecond : 0;
  }
  double cpuSeconds(const std::string& name) const {
    return find(name) ? find(name)->cpuTime / find(name)->unitsPerSecond : 0;
  }
  double counter(const std::string& name, const std::string& key) const {
    const Figures* figures = find(name);
    if (!figures) {
      return 0;
    }
    auto it = figures->counters.find(key);
    return it == figures->counters.end() ? 0 : it->second;
  }
  bool hasCounter(const std::string& name, const std::string& key) const {
    return find(name) && find(name)->counters.count(key) > 0;
  }

private:
  std::map<std::string, Figures> mFigures;
};

inline int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

// The same with five runs of each benchmark, reported by their median, in a
// random order, so that a change in the machine's load falls on ours and the
// anchor alike (later arguments override these).
inline int runMedianOfFive(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
  std::vector<char*> arguments(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=5";
  char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, {repetitions, aggregatesOnly, interleave});
  return runBenchmarks(static_cast<int>(arguments.size()), arguments.data(), reporter);
}

} // namespace QmBench

#endif
