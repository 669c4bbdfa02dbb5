#include <filesystem>

#include <unistd.h>

#include "bench/lumiko/Figures.h"
#include "engine/core/ScopeExit.h"
#include "engine/runtime/Runtime.h"

int main() {
  using namespace tovimar;
  const auto folder =
      std::filesystem::temp_directory_path() / ("tovimar-bench-lumiko-" + std::to_string(getpid()));
  const ScopeExit removeFolder([&] { std::filesystem::remove_all(folder); });
  const auto port = static_cast<std::uint16_t>(20000 + getpid() % 20000);
  Runtime runtime(
      Environment{.dataFolder = folder,
                  .assetFolder = DefaultAssetFolder(),
                  .settings = {{"lumikoenv", "LOCAL"},
                               {"lumiko_url", fmt::format("http://127.0.0.1:{}", port)}}});
  const State::Scope scope(runtime.Main());

  bench::MeasureWindows();
  bench::MeasureWorldFiles();
  bench::MeasureCache();
  bench::MeasureUpload(port);
  bench::MeasureTagGame();
  return 0;
}
