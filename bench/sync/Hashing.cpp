#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <random>
#include <thread>

#include "Mod/VudodUrove/service/LocalService/FileList.h"
#include "bench/support/Report.h"
#include "bench/sync/Figures.h"
#include "engine/fs/Files.h"
#include "tests/support/process/Process.h"

namespace tovimar::bench {
namespace {

constexpr int kFiles = 9'000;
constexpr int kFilesPerFolder = 100;
constexpr std::size_t kFileBytes = 200'000'000 / kFiles;
constexpr int kRounds = 3;

/// Every other file is text, which has to be searched for line ends. Gives one path a line, in the
/// order of the list.
std::string MakeWorld(const fs::Path& folder) {
  std::minstd_rand random;
  std::string content(kFileBytes, ' ');
  std::string paths;
  for (int i = 0; i < kFiles; ++i) {
    std::ranges::generate(content, [&] { return static_cast<char>('a' + random() % 26); });
    const fs::Path file = folder / fmt::format("{:02}/{:04}.{}", i / kFilesPerFolder, i,
                                               i % 2 == 0 ? "xml" : "region");
    Require(static_cast<bool>(fs::WriteFile(file, content, {.durable = false})));
    paths += file.string() + "\n";
  }
  return paths;
}

/// The most memory that `work` adds, sampled every millisecond on a thread of its own.
std::size_t MostMemoryAdded(const std::function<void()>& work) {
  const std::size_t before = ResidentBytes();
  std::atomic<std::size_t> most = before;
  std::atomic<bool> done = false;
  std::thread sampler([&] {
    while (!done) {
      most = std::max(most.load(), ResidentBytes());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  work();
  done = true;
  sampler.join();
  return std::max(most.load(), ResidentBytes()) - before;
}

}  // namespace

void MeasureHashing() {
  const fs::Path folder = fs::Resolve("hashing");
  const fs::Path paths = fs::Resolve("paths");
  Require(static_cast<bool>(fs::WriteFile(paths, MakeWorld(folder))));

  // Listed as a sync lists a world: each file hashed as it is read, its bytes not kept.
  const vudod::LocalService::ListOptions hashing{.keepContent = false};
  double ours = std::numeric_limits<double>::max();
  double gits = ours;
  std::size_t memory = 0;
  for (int round = 0; round < kRounds; ++round) {
    vudod::FileList list;
    test::Finished git;
    memory = std::max(memory, MostMemoryAdded([&] {
                        ours = std::min(ours, Milliseconds([&] {
                                          list = vudod::LocalService::LoadFiles(folder, hashing);
                                        }));
                      }));
    gits = std::min(
        gits, Milliseconds([&] {
          git = test::RunProgram(
              {"sh", "-c", R"(exec git hash-object --stdin-paths < "$0")", paths.string()});
        }));

    std::string ids;
    for (const vudod::LocalFile& file : list.files) ids += *file.sha1 + "\n";
    Require(list.files.size() == kFiles && ids == git.output);
  }
  Note("listing and hashing 9,000 files, 200 MB", ours, "ms");
  AtMost("the same against git hash-object", ours / gits, 0.7, "times");
  AtMost("memory added while listing them", static_cast<double>(memory) / 1e6, 32, "MB");
}

}  // namespace tovimar::bench
