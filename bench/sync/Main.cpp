/*
 * Runs the three sync measurements in one process on a scratch data folder, which is removed only
 * after the runtime is destroyed, because `removeFolder` is declared first.
 */
#include <filesystem>

#include <unistd.h>

#include "bench/sync/Figures.h"
#include "engine/core/ScopeExit.h"
#include "engine/runtime/Runtime.h"

int main() {
  using namespace tovimar;
  const auto folder =
      std::filesystem::temp_directory_path() / ("tovimar-bench-sync-" + std::to_string(getpid()));
  const ScopeExit removeFolder([&] { std::filesystem::remove_all(folder); });
  Runtime runtime(Environment{.dataFolder = folder});
  const State::Scope scope(runtime.Main());

  bench::MeasureDownload();
  bench::MeasureMerge();
  bench::MeasureHashing();
}
