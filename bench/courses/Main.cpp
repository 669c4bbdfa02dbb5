/*
 * Runs the roster measurement, then the room one, in a folder named after the process id; an
 * exception is printed and turned into exit status 1, and the folder is removed either way.
 */
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>
#include <unistd.h>

#include "bench/courses/Figures.h"

int main() {
  using namespace tovimar;
  const auto folder =
      std::filesystem::temp_directory_path() / fmt::format("tovimar-bench-courses-{}", getpid());
  try {
    bench::MeasureRosterReports();
    bench::MeasureRoomEntrances(folder / "classroom");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::filesystem::remove_all(folder);
    return 1;
  }
  std::filesystem::remove_all(folder);
  return 0;
}
