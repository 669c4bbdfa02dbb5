/*
 * Times the world file reader, the unpacker, the uploader and the web cache on generated data and
 * reports the figures. Git and unzip do the first two jobs on the same files, and those results
 * are judged as ratios, so the speed of the machine largely cancels out. Input files are written
 * before a clock starts. A failed step aborts the run, so a figure is reported only after the work
 * behind it succeeded.
 */
#include <algorithm>
#include <filesystem>
#include <limits>
#include <random>

#include "Mod/Lumiko/service/LocalService.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/util/cosv5/COS.h"
#include "bench/lumiko/Figures.h"
#include "bench/support/LumikoService.h"
#include "bench/support/Report.h"
#include "common/webcache/StoreFactory.h"
#include "engine/core/ScopeExit.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/process/Process.h"

// The education client's world files, its uploads and its web cache, each measured against the
// tool that does the same job, in the same run.

namespace tovimar::bench {
namespace {

constexpr int kFiles = 5'000;
constexpr int kFilesPerFolder = 100;
// 200 MB over 5,000 files makes 40,000 bytes each.
constexpr std::size_t kFileBytes = 200'000'000 / kFiles;
constexpr std::size_t kUploadBytes = 50'000'000;
constexpr int kCacheEntries = 10'000;
constexpr int kRounds = 3;

// Unlike assert, this stays in every build, so work passed in as its argument is always carried
// out.
void Require(bool holds, std::string_view what) {
  if (!holds) {
    fmt::print(stderr, "failed: {}\n", what);
    std::abort();
  }
}

/// Half text, whose line ends are looked at, half other files. Gives one path a line, in the order
/// in which the world is listed.
std::string MakeWorld(const fs::Path& folder) {
  // Default seeded, so each run writes the same bytes.
  std::minstd_rand random;
  std::string content(kFileBytes, ' ');
  std::string paths;
  for (int i = 0; i < kFiles; ++i) {
    std::ranges::generate(content, [&] { return static_cast<char>('a' + random() % 26); });
    // Zero padding makes name order equal number order: file 250 is 02/0250.txt and file 4,999 is
    // 49/4999.raw.
    const fs::Path file =
        folder / fmt::format("{:02}/{:04}.{}", i / kFilesPerFolder, i, i % 2 == 0 ? "txt" : "raw");
    Require(static_cast<bool>(fs::WriteFile(file, content, {.durable = false})), "write a file");
    paths += file.string() + "\n";
  }
  return paths;
}

// Keeps the fastest round, which sheds delays from other load. The work is repeated, so it has to
// reset what the round before left.
double Best(const std::function<void()>& work) {
  double best = std::numeric_limits<double>::max();
  for (int round = 0; round < kRounds; ++round) best = std::min(best, Milliseconds(work));
  return best;
}

}  // namespace

void MeasureWorldFiles() {
  const fs::Path world = fs::Resolve("world");
  const fs::Path paths = fs::Resolve("paths");
  Require(static_cast<bool>(fs::WriteFile(paths, MakeWorld(world))), "write the paths");

  std::string ids;
  const double ours = Best([&] {
    // Without this the rounds would pile up three listings, and the comparison with git's single
    // output would fail.
    ids.clear();
    for (const auto& file : Use<lumiko::LocalService>().LoadFiles(world.string())) {
      ids += *file.sha1 + "\n";
    }
  });
  test::Finished git;
  const double gits = Best([&] {
    // The first argument after the script becomes $0, so the path needs no escaping inside the
    // script; exec puts git in the shell's place.
    git = test::RunProgram(
        {"sh", "-c", R"(exec git hash-object --stdin-paths < "$0")", paths.string()});
  });
  // This checks ids and order together, as both sides give one id a line.
  Require(ids == git.output, "the ids are git's");
  Note("LoadFiles of 5,000 files, 200 MB", ours, "ms");
  AtMost("the same against git hash-object", ours / gits, 1.5, "times");

  const fs::Path archive = fs::Resolve("world.zip");
  zip::Writer writer;
  writer.AddFolder("world/");
  Require(static_cast<bool>(writer.AddTree(world, "world/")), "collect the world");
  Require(static_cast<bool>(writer.Save(archive)), "pack the world");
  const double unpack = Best([&] {
    // Clearing is part of the timed work on both sides alike. It has to succeed in the first round
    // too, before any round has made the folder.
    Require(static_cast<bool>(fs::RemoveFolder("unpacked")), "clear");
    Require(lumiko::LocalService::MoveZipToFolder(fs::Resolve("unpacked").string(), archive),
            "unpack");
  });
  const double unzip = Best([&] {
    Require(static_cast<bool>(fs::RemoveFolder("unzipped")), "clear");
    const auto done = test::RunProgram(
        {"unzip", "-q", "-o", archive.string(), "-d", fs::Resolve("unzipped").string()});
    Require(done.status == 0, "unzip");
  });
  // The archive holds this file as world/00/0000.txt, so finding it here shows that the leading
  // folder was dropped.
  Require(fs::IsFile(fs::Resolve("unpacked/00/0000.txt")), "the root folder is left off");
  Note("MoveZipToFolder of 5,000 files, 200 MB", unpack, "ms");
  AtMost("the same against unzip", unpack / unzip, 1.5, "times");
}

void MeasureUpload(std::uint16_t port) {
  LumikoService service(fs::Resolve("lumiko"), port);

  const fs::Path file = fs::Resolve("upload.zip");
  std::string content(kUploadBytes, '\0');
  std::minstd_rand random;
  std::ranges::generate(content, [&] { return static_cast<char>(random()); });
  Require(static_cast<bool>(fs::WriteFile(file, content, {.durable = false})), "write the file");
  // An emptied string may keep its 50 MB buffer; shrinking asks for it back before the baseline is
  // read.
  content = {};
  content.shrink_to_fit();

  Use<lumiko::Store>().SetToken(service.SignUp("13900000001"));
  auto* cos = lumiko::cosv5::COS::GetSingleton();
  Require(cos != nullptr, "credentials");
  const std::size_t before = ResidentBytes();
  std::size_t peak = before;
  // Stands for no answer yet. After a timeout it is still -1, and the check below aborts before
  // the locals that the callback refers to are gone.
  int status = -1;
  const double ms = Milliseconds([&] {
    cos->PutObject(
        {.FilePath = file.string(), .Prefix = "/bench/"},
        [&](const auto&, const lumiko::cosv5::CosResponse& response) { status = response.status; });
    Runtime::Current().RunUntil(
        [&] {
          // The wait's condition doubles as the memory sampler. As the peak starts at the
          // baseline, the unsigned difference below cannot wrap.
          peak = std::max(peak, ResidentBytes());
          return status != -1;
        },
        std::chrono::seconds(60));
  });
  Require(status == 200, "the upload is taken");
  Note("PutObject of 50 MB", ms, "ms");
  AtMost("memory added by PutObject, against the file",
         static_cast<double>(peak - before) / kUploadBytes, 2, "times");
}

void MeasureCache() {
  const auto store = Use<common::StoreFactory>().CreateStore("bench");
  Require(store != nullptr, "open the store");
  const auto item = [](int i) {
    return common::CacheItem{.entry = {.url = fmt::format("http://127.0.0.1/{}", i)},
                             .payload = {.data = fmt::format("answer {}", i)}};
  };
  const double put = Milliseconds([&] {
    for (int i = 0; i < kCacheEntries; ++i) Require(store->PutItem(item(i)), "put");
  });
  // Reads back what the loop above stored, so the order matters. Building each item counts in both
  // times.
  const double get = Milliseconds([&] {
    for (int i = 0; i < kCacheEntries; ++i) {
      Require(store->GetItem(item(i).entry.url).has_value(), "get");
    }
  });
  // A total of 250 ms would be 25 us an entry.
  Note("PutItem, each of 10,000", put * 1000 / kCacheEntries, "us");
  Note("GetItem, each of 10,000", get * 1000 / kCacheEntries, "us");
}

}  // namespace tovimar::bench
