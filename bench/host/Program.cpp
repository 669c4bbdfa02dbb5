/*
 * Measures the built program from outside, as a child process. Start-up is timed over whole
 * headless runs, and idling is read from the processor time Linux counts for a process with an
 * open window. All runs share one temporary data folder, which is how a world made by a headless
 * run can be opened by the window after it.
 */
#include "bench/host/Program.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "bench/support/Report.h"
#include "engine/core/Text.h"
#include "tests/support/process/Display.h"

namespace tovimar::bench {
namespace {

using namespace std::chrono_literals;

constexpr char kNoPlatform[] = "platform_url=http://127.0.0.1:1";

void Run(const std::vector<std::string>& command, std::string_view input) {
  const test::Finished run = test::RunProgram(command, input);
  if (run.status != 0) throw std::runtime_error(run.errors);
}

double ProcessorSeconds(const test::Process& process) {
  // Counted from zero, fields 13 and 14 of the stat line are user and kernel time in clock ticks.
  // A process name containing a space would shift them.
  constexpr std::size_t kUserTime = 13;
  const auto fields = text::Words(test::ReadFile(fmt::format("/proc/{}/stat", process.Id())));
  const double ticks = std::stod(fields.at(kUserTime)) + std::stod(fields.at(kUserTime + 1));
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double IdlePercent(const std::vector<std::string>& command, std::string_view title) {
  constexpr auto kWatched = 5s;
  // Declared before the program, so it is destroyed after it and the window keeps its display to
  // the end.
  const test::Display display;
  const test::Process program(command, display.ForProgram());
  display.WaitForWindow(title);
  // Lets the work that follows the window's appearance die down before the first reading.
  std::this_thread::sleep_for(2s);
  const double before = ProcessorSeconds(program);
  std::this_thread::sleep_for(kWatched);
  // Percent of one core: 0.25 s of processor time in the 5 s watched gives 5.
  return (ProcessorSeconds(program) - before) * 100 / kWatched.count();
}

}  // namespace

void MeasureProgram() {
  const test::TempFolder data;
  const std::string tovimar = test::Program("tovimar");

  std::vector<double> starts(5);
  for (double& start : starts) {
    start = Milliseconds([&] {
      Run({tovimar, "--headless", "--data", data.Path(), kNoPlatform}, ":shot a.jpg");
    });
  }
  // The median of five runs is reported, so a single slow start does not decide the row.
  std::ranges::sort(starts);
  AtMost("host: start, first frame, its picture saved, exit", starts[starts.size() / 2], 300, "ms");

  AtMost("host: idle window on the first screen",
         IdlePercent({tovimar, "--data", data.Path(), kNoPlatform}, "Tovimar"), 5, "% core");
  // Creates the world that the next command opens by name, so it has to finish first.
  Run({tovimar, "--headless", "--data", data.Path(), "profile=host"},
      ":click create_world\n:type new_world_name idle\n:click create\n");
  AtMost("host: idle window in a world",
         IdlePercent({tovimar, "--data", data.Path(), "profile=host", "world=idle"}, "^idle"), 5,
         "% core");
}

}  // namespace tovimar::bench
