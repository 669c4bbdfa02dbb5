// Times the transpiler on a long program, and learners' programs against CPython running the same
// program in the same run: processor time, without either's start, and then the start of each on
// an empty program.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Mod/PyRuntime/py2zem/Polyfill.h"
#include "bench/support/Report.h"
#include "engine/core/ScopeExit.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Runtime.h"
#include "engine/script/Interpreter.h"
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

struct Workload {
  std::string_view name;
  std::string_view source;
  /// How many times CPython's time it may take.
  double goal = 1;
};

/// The programs of a class, each as a learner writes it.
constexpr Workload kWorkloads[] = {
    {"trial-division primes below 100,000", R"(count = 0
for n in range(2, 100000):
    is_prime = True
    i = 2
    while i * i <= n:
        if n % i == 0:
            is_prime = False
            break
        i += 1
    if is_prime:
        count += 1
print(count)
)"},
    {"recursive Fibonacci of 27", R"(def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)
print(fib(27))
)"},
    {"nested loops over a 300 by 300 grid", R"(total = 0
for row in range(300):
    for column in range(300):
        total += row * column
print(total)
)"},
    {"a sieve to 1,000,000", R"(n = 1000000
sieve = [True] * (n + 1)
sieve[0] = False
sieve[1] = False
for i in range(2, int(n ** 0.5) + 1):
    if sieve[i]:
        for j in range(i * i, n + 1, i):
            sieve[j] = False
print(sum(sieve))
)"},
    {"a list of 1,000,000 built with appends", R"(values = []
for i in range(1000000):
    values.append(i)
print(len(values))
)"},
    {"200,000 dict updates", R"(counts = {}
for i in range(200000):
    key = i % 1000
    counts[key] = counts.get(key, 0) + 1
print(len(counts), counts[7])
)"},
    {"sorting 200,000 tuples with a key", R"(items = []
seed = 1
for i in range(200000):
    seed = (seed * 75 + 74) % 65537
    items.append((seed, i))
items.sort(key=lambda item: item[0])
print(items[0], items[-1])
)"},
    {"100,000 text concatenations", R"(text = ''
for i in range(100000):
    text += str(i % 10)
print(len(text))
)"},
    // All 5,736 digits would pass the 4,300 that Python writes in decimal by default.
    {"a factorial of 2,000, last 4,000 digits", R"(f = 1
for i in range(2, 2001):
    f *= i
print(f % 10 ** 4000)
)",
     3},
    {"2**10000, printed", "print(2 ** 10000)\n", 3},
};

/// The processor time of CPython on the file, timed inside it, without starting up; the best of
/// some runs.
double CPythonMilliseconds(const fs::Path& file) {
  const std::string command = fmt::format(
      "python3 -X int_max_str_digits=0 -c 'import time; source = open(\"{}\").read(); start = "
      "time.process_time(); "
      "exec(compile(source, \"bench\", \"exec\"), {{}}); "
      "print((time.process_time() - start) * 1000)' 2>&1 | tail -1",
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

/// The processor time of the calling thread, which runs the scripts: the runtime's threads that
/// wait beside it would count in the process's time, as CPython has none.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// The processor time of transpiling, compiling and running, as a code block does, within the
/// default budget; the best of some runs.
double OurMilliseconds(std::string_view source) {
  double best = std::numeric_limits<double>::infinity();
  for (int run = 0; run < kRuns; ++run) {
    // What the programs before left behind is collected first, as CPython starts each afresh.
    Use<script::Interpreter>().Collect();
    const double start = ThreadCpuSeconds();
    const auto transpiled = py2zem::Transpile(source);
    if (transpiled.error) throw std::runtime_error(transpiled.text);
    const auto ran = pyruntime::RunStandalone(
        transpiled.text, "bench", [](const std::string&) {}, [](const std::string&) {},
        [](const std::string&) { return std::string(); });
    if (!ran) throw std::runtime_error(ran.Message());
    best = std::min(best, (ThreadCpuSeconds() - start) * 1000);
  }
  return best;
}

/// The real time from launch to end of a program; the best of some runs.
double StartMilliseconds(const std::vector<std::string>& line) {
  std::vector<char*> argv;
  std::vector<std::string> words = line;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  double best = std::numeric_limits<double>::infinity();
  for (int run = 0; run < 5; ++run) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    best = std::min(
        best, Milliseconds([&] {
          if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("cannot start " + line.front());
          }
          int status = 0;
          waitpid(child, &status, 0);
          if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            throw std::runtime_error(line.front() + " failed");
          }
        }));
    posix_spawn_file_actions_destroy(&actions);
  }
  return best;
}

/// The interpreter itself, not a launcher in front of it that would add its own start.
std::string PythonProgram() {
  FILE* pipe = popen("python3 -c 'import sys; print(sys.executable)'", "r");
  if (!pipe) throw std::runtime_error("cannot run python3");
  char line[4096] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  std::string path = read ? line : "python3";
  while (!path.empty() && path.back() == '\n') path.pop_back();
  return path;
}

struct Row {
  std::string name;
  double ours;
  double theirs;
  double goal;
};

/// One line a workload: both times, their ratio and its goal.
bool PrintTable(const std::vector<Row>& rows) {
  bool met = true;
  fmt::print("{:<42} {:>12} {:>12} {:>8} {:>6}\n", "python", "tovimar ms", "CPython ms", "ratio",
             "goal");
  for (const Row& row : rows) {
    const double ratio = row.ours / row.theirs;
    const bool kept = ratio <= row.goal;
    met = met && kept;
    fmt::print("{:<42} {:>12.1f} {:>12.1f} {:>7.2f}x {:>5.0f}x {}\n", row.name, row.ours,
               row.theirs, ratio, row.goal, kept ? "met" : "missed");
  }
  return met;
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
  try {
    bench::MeasureTranspiling();
    std::vector<bench::Row> rows;
    const fs::Path file = folder / "program.py";
    for (const bench::Workload& workload : bench::kWorkloads) {
      if (const auto written = fs::WriteFile(file, workload.source); !written) {
        throw std::runtime_error(written.Message());
      }
      rows.push_back({std::string(workload.name), bench::OurMilliseconds(workload.source),
                      bench::CPythonMilliseconds(file), workload.goal});
    }
    const fs::Path empty = folder / "empty.py";
    if (const auto written = fs::WriteFile(empty, ""); !written) {
      throw std::runtime_error(written.Message());
    }
    rows.push_back({"start of tovimar py on an empty program",
                    bench::StartMilliseconds(
                        {(ProgramFolder() / "tovimar-py").string(), "py", empty.string()}),
                    bench::StartMilliseconds({bench::PythonProgram(), empty.string()}), 3});
    return bench::PrintTable(rows) ? 0 : 1;
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
  }
}
