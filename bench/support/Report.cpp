/*
 * Takes timings, processor time and resident memory, and prints each judged or noted figure as one
 * table row. `AtMost`, `AtLeast` and `Note` all print through `PrintRow`, while the measuring
 * functions only return numbers, so a caller can combine them, as in a ratio, before a target is
 * applied. `ColdMilliseconds` keeps its 256 MiB sweep buffer until the process ends, so
 * `ResidentBytes` includes it from the first cold timing on.
 */
#include "bench/support/Report.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>
#include <unistd.h>

namespace tovimar::bench {
namespace {

void PrintRow(std::string_view name, double figure, std::string_view unit, std::string_view target,
              std::string_view verdict) {
  // Two decimals below 100 and none from there on: 9.5 gives "9.50 ms", 250.4 gives "250 ms".
  const std::string measured = fmt::format("{:.{}f} {}", figure, figure < 100 ? 2 : 0, unit);
  fmt::print("{:<64} {:>18} {:>18}  {}\n", name, measured, target, verdict);
  std::fflush(stdout);
}

struct LastRun : benchmark::BenchmarkReporter {
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    time = runs.back().GetAdjustedRealTime();
  }
  double time = 0;
};

}  // namespace

bool AtMost(std::string_view name, double figure, double target, std::string_view unit) {
  const bool met = figure <= target;
  PrintRow(name, figure, unit, fmt::format("<= {:g} {}", target, unit), met ? "met" : "missed");
  return met;
}

bool AtLeast(std::string_view name, double figure, double target, std::string_view unit) {
  const bool met = figure >= target;
  PrintRow(name, figure, unit, fmt::format(">= {:g} {}", target, unit), met ? "met" : "missed");
  return met;
}

void Note(std::string_view name, double figure, std::string_view unit) {
  PrintRow(name, figure, unit, "-", "");
}

double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double ColdMilliseconds(const std::function<void()>& work) {
  // Several times the last level of cache of any machine the benchmarks run on.
  constexpr std::size_t kSweepBytes = std::size_t{256} << 20;
  constexpr std::size_t kCacheLine = 64;
  static std::vector<unsigned char> sweep(kSweepBytes);
  // One write brings in a whole cache line, so 4,194,304 writes cover the buffer and displace what
  // the caches held.
  for (std::size_t i = 0; i < sweep.size(); i += kCacheLine) ++sweep[i];
  benchmark::ClobberMemory();
  return Milliseconds(work);
}

double SteadyMilliseconds(const std::function<void()>& work) {
  const auto repeat = [&](benchmark::State& state) {
    for ([[maybe_unused]] auto iteration : state) work();
  };
  benchmark::RegisterBenchmark("work", repeat)->Unit(benchmark::kMillisecond)->UseRealTime();
  LastRun run;
  benchmark::RunSpecifiedBenchmarks(&run, ".");
  // `repeat` refers to this call's locals and "." matches every registered name, so an entry left
  // behind would run again in the next call with dangling references.
  benchmark::ClearRegisteredBenchmarks();
  return run.time;
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

std::size_t ResidentBytes() {
  std::size_t total = 0;
  std::size_t resident = 0;
  // The second field counts pages, hence the multiplication below; if it cannot be read, the
  // result is 0.
  std::ifstream("/proc/self/statm") >> total >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace tovimar::bench
