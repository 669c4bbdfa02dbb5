#include <algorithm>
#include <limits>
#include <random>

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

}  // namespace

void MeasureHashing() {
  const fs::Path folder = fs::Resolve("hashing");
  const fs::Path paths = fs::Resolve("paths");
  Require(static_cast<bool>(fs::WriteFile(paths, MakeWorld(folder))));

  double ours = std::numeric_limits<double>::max();
  double gits = ours;
  for (int round = 0; round < kRounds; ++round) {
    vudod::FileList list;
    test::Finished git;
    ours = std::min(ours, Milliseconds([&] { list = vudod::LocalService::LoadFiles(folder); }));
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
}

}  // namespace tovimar::bench
