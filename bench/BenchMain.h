#ifndef QM_BENCH_BENCHMAIN_H
#define QM_BENCH_BENCHMAIN_H

// The benchmarks' main: Google Benchmark's run of the benchmarks the command
// line selects, reported by the program's own reporter (the console's, with
// the program's ratios after it).

#include <benchmark/benchmark.h>

#include <vector>

namespace QmBench {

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
