// Times the transpiler on a long program, and transpiled programs against CPython running the same
// program in the same run.

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "Mod/PyRuntime/py2zem/Polyfill.h"
#include "bench/support/Report.h"
#include "engine/core/ScopeExit.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Runtime.h"
#include "plugins/py2zem/Transpile.h"

namespace tovimar::bench {
namespace {

constexpr int kRuns = 3;

/// 2,000 lines of ordinary code: functions, loops, branches, displays and a class.
std::string LongProgram() {
  std::string source;
  for (int i = 0; i < 100; ++i) {
    source += fmt::format(R"(def step{0}(values, limit=10):
    """Sums what passes."""
    total = 0
    for index, value in enumerate(values):
        if value % 2 == 0 and index < limit:
            total += value * {0}
        elif value > 100:
            total -= 1
        else:
            total = total + len([v for v in values if v > value])
    return total


class Shape{0}:
    def __init__(self, size):
        self.size = size

    def area(self):
        return self.size ** 2 / 4 + {0}

)",
                          i);
  }
  return source;
}

std::string TwentyThousandLines() {
  std::string source = "values = [\n";
  for (int i = 0; i < 20'000; ++i) source += fmt::format("    {},\n", i);
  return source + "]\nprint(len(values))\n";
}

struct Workload {
  std::string_view name;
  std::string source;
  /// What the run may take at most, for a workload that must stay within a time of its own.
  double limitMilliseconds = 0;
};

/// The fastest of some runs of CPython on the file, timed inside it, without starting up.
double CPythonMilliseconds(const fs::Path& file) {
  const std::string command = fmt::format(
      "python3 -c 'import time; source = open(\"{}\").read(); start = time.perf_counter(); "
      "exec(compile(source, \"bench\", \"exec\"), {{}}); "
      "print((time.perf_counter() - start) * 1000)' 2>&1 | tail -1",
      file.string());
  double best = std::numeric_limits<double>::infinity();
  for (int run = 0; run < kRuns; ++run) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run python3");
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    if (!read) throw std::runtime_error("python3 said nothing");
    best = std::min(best, std::stod(line));
  }
  return best;
}

/// Transpiling, compiling and running, as a code block does.
double OurMilliseconds(const std::string& source) {
  double best = std::numeric_limits<double>::infinity();
  for (int run = 0; run < kRuns; ++run) {
    best =
        std::min(best, Milliseconds([&] {
                   const auto transpiled = py2zem::Transpile(source);
                   if (transpiled.error) throw std::runtime_error(transpiled.text);
                   const auto ran = pyruntime::RunStandalone(
                       transpiled.text, "bench", [](const std::string&) {},
                       [](const std::string&) {}, [](const std::string&) { return std::string(); });
                   if (!ran) throw std::runtime_error(ran.Message());
                 }));
  }
  return best;
}

void Compare(const Workload& workload, const fs::Path& folder) {
  const fs::Path file = folder / "program.py";
  if (const auto written = fs::WriteFile(file, workload.source); !written) {
    throw std::runtime_error(written.Message());
  }
  const double ours = OurMilliseconds(workload.source);
  const double theirs = CPythonMilliseconds(file);
  const auto row = [&](std::string_view what) {
    return fmt::format("python: {}, {}", workload.name, what);
  };
  Note(row("tovimar"), ours, "ms");
  Note(row("CPython"), theirs, "ms");
  AtMost(row("against CPython"), ours / theirs, 10, "x");
  if (workload.limitMilliseconds > 0)
    AtMost(row("tovimar"), ours, workload.limitMilliseconds, "ms");
}

void MeasureTranspiling() {
  const std::string source = LongProgram();
  py2zem::Transpile("x = 1\n");  // Starts the parser.
  const double milliseconds = SteadyMilliseconds([&] {
    if (py2zem::Transpile(source).error) throw std::runtime_error("the long program failed");
  });
  AtMost("python: transpile 2,000 lines", milliseconds, 200, "ms");
}

}  // namespace
}  // namespace tovimar::bench

int main() {
  using namespace tovimar;
  const fs::Path folder =
      std::filesystem::temp_directory_path() / fmt::format("tovimar-bench-python-{}", getpid());
  std::filesystem::create_directories(folder);
  const ScopeExit remove([&] { std::filesystem::remove_all(folder); });
  Runtime runtime({.dataFolder = folder, .assetFolder = DefaultAssetFolder()});
  const State::Scope scope(runtime.Main());
  const bench::Workload workloads[] = {
      {"1,000,000 range steps with append",
       "values = []\nfor i in range(1000000):\n    values.append(i)\nprint(len(values))\n"},
      {"set operations on 100,000 elements",
       "a = set(range(100000))\nb = set(range(50000, 150000))\n"
       "print(len(a.union(b)), len(a.intersection(b)), len(a.difference(b)),\n"
       "      len(a.symmetric_difference(b)), 99999 in a, a.issubset(b))\n"},
      {"a 20,000-line list", bench::TwentyThousandLines()},
      {"a text built by 300,000 appends",
       "text = ''\nfor i in range(300000):\n    text += 'x'\nprint(len(text))\n", 1000},
  };
  try {
    bench::MeasureTranspiling();
    for (const bench::Workload& workload : workloads) bench::Compare(workload, folder);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
  }
}
