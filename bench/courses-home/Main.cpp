#include <algorithm>
#include <limits>
#include <random>

#include "Mod/Lumiko/Page/Branch/Modal.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeRewards.h"
#include "Mod/Lumiko/online/ServerLines.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "Mod/Lumiko/util/cosv5/COS.h"
#include "bench/support/LumikoService.h"
#include "bench/support/Report.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Runtime.h"
#include "host/core/LocalData.h"
#include "tests/support/process/Process.h"

// The home world's round trip through object storage, against zip and unzip on the same files in
// the same run, the server-line list over a large worlds answer, and the home's building time,
// which is written every second, beside local data of a realistic size.

namespace tovimar::bench {
namespace {

constexpr int kHomeFiles = 2'000;
constexpr int kFilesPerFolder = 50;
constexpr std::size_t kHomeBytes = 20'000'000;
constexpr int kTuples = 5'000;
constexpr int kRounds = 3;
constexpr int kLocalEntries = 300;
constexpr int kLargeEntryItems = 50'000;

void Require(bool holds, std::string_view what) {
  if (!holds) {
    fmt::print(stderr, "failed: {}\n", what);
    std::abort();
  }
}

double Best(const std::function<void()>& work) {
  double best = std::numeric_limits<double>::max();
  for (int round = 0; round < kRounds; ++round) best = std::min(best, Milliseconds(work));
  return best;
}

/// A home of text files, as blocks and scripts are, and some that pack poorly, in folders of 50.
void MakeHome(const fs::Path& home) {
  std::minstd_rand random;
  std::string content(kHomeBytes / kHomeFiles, ' ');
  Require(static_cast<bool>(fs::WriteFile(home / "worldconfig.txt", "format = 1\n")), "config");
  for (int i = 0; i < kHomeFiles; ++i) {
    std::ranges::generate(
        content, [&] { return static_cast<char>(i % 4 == 0 ? random() : 'a' + random() % 16); });
    const fs::Path file = home / fmt::format("{:02}/{:04}.dat", i / kFilesPerFolder, i);
    Require(static_cast<bool>(fs::WriteFile(file, content, {.durable = false})), "write a file");
  }
}

/// Puts the archive into object storage and fetches it back from the CDN address into `back`.
void Transfer(std::uint16_t port, const fs::Path& archive, const fs::Path& back) {
  int status = -1;
  std::string path;
  lumiko::cosv5::COS::GetSingleton()->PutObject(
      {.FilePath = archive.string(), .Prefix = "/game/house_world/bench/"},
      [&](const lumiko::cosv5::PutResult& put, const lumiko::cosv5::CosResponse& response) {
        status = response.status;
        path = put.filePath;
      });
  Runtime::Current().RunUntil([&] { return status != -1; }, std::chrono::seconds(120));
  Require(status == 200, "the archive is stored");
  const auto answer = net::FetchAndWait(
      {.url = fmt::format("http://127.0.0.1:{}/cumulo-cdn/lumiko-local{}", port, path)});
  Require(answer.status == 200, "the archive comes back");
  Require(static_cast<bool>(fs::WriteFile(back, answer.body, {.durable = false})), "keep it");
}

void MeasureHome(std::uint16_t port) {
  LumikoService service(fs::Resolve("lumiko"), port);
  Use<lumiko::Store>().SetToken(service.SignUp("13900000009"));
  Require(lumiko::cosv5::COS::GetSingleton() != nullptr, "credentials");

  const fs::Path home = fs::Resolve("homes/home");
  MakeHome(home);
  const fs::Path archive = fs::Resolve("homes/home.zip");
  const fs::Path back = fs::Resolve("homes/back.zip");
  auto& homes = Use<lumiko::HomeManage>();
  const double ours = Best([&] {
    Require(lumiko::HomeManage::MakeNewZipPackage(home.string(), archive.string()), "pack");
    Transfer(port, archive, back);
    Require(homes.UnZipWorldFile(back.string()).has_value(), "unpack");
  });
  Require(fs::IsFile(fs::Path(lumiko::HomeManage::HomeFolder()) / "home/00/0000.dat"), "unpacked");

  const fs::Path zipped = fs::Resolve("homes/zipped.zip");
  const double tools = Best([&] {
    Require(static_cast<bool>(fs::RemoveFile(zipped)), "clear");
    const auto zip = test::RunProgram({"sh", "-c", R"(cd "$0" && exec zip -q -r -6 "$1" home)",
                                       fs::Resolve("homes").string(), zipped.string()});
    Require(zip.status == 0, "zip");
    Transfer(port, zipped, back);
    Require(static_cast<bool>(fs::RemoveFolder("unzipped")), "clear");
    const auto unzip = test::RunProgram(
        {"unzip", "-q", "-o", back.string(), "-d", fs::Resolve("unzipped").string()});
    Require(unzip.status == 0, "unzip");
  });
  Note("home of 2,000 files, 20 MB: pack, upload, download, unpack", ours, "ms");
  Note("the same with zip and unzip", tools, "ms");
  AtMost("the home's round trip against zip and unzip", ours / tools, 1.5, "times");
}

void MeasureBranchs() {
  List worlds;
  for (int i = 0; i < kTuples; ++i) {
    // Half of the copies belong to the course, spread over threads and names.
    const int world = i % 2 == 0 ? 145 : 1000 + i;
    worlds.emplace_back(List{i % 200, 200,
                             fmt::format("10.0.{}.{}_9000_WorkerThread{}_{}_{}_{}", i / 250,
                                         i % 250, i % 8 + 1, world, i % 7, i % 3 + 1),
                             i % 16, fmt::format("WorkerThread{}", i % 8 + 1), world,
                             fmt::format("{}", i % 7)});
  }
  Use<lumiko::online::ServerLines>().worlds = std::move(worlds);
  Use<lumiko::SystemLumiko>().Coursewares = Record{{"wevora_project_id", 145}};
  std::size_t lines = 0;
  const double ms =
      SteadyMilliseconds([&] { lines = Use<lumiko::branch::Modal>().GetBranchs()->size(); });
  Require(lines == kTuples / 2, "the course's lines");
  AtMost("GetBranchs over 5,000 tuples", ms, 5, "ms");
}

/// The second's write of `OnlineTime` must not grow with the rest of the local data.
void MeasureOnlineTime() {
  host::LocalData& local = Use<host::LocalData>();
  std::int64_t seconds = 0;
  const auto tick = [&] {
    Require(local.SaveLocalData(lumiko::HomeRewards::kOnlineTimeKey, ++seconds), "write");
  };
  tick();  // makes the folder
  const double alone = SteadyMilliseconds(tick);

  // Remembered accounts, world lists, caches: a few hundred small records and one large list.
  for (int i = 0; i < kLocalEntries; ++i) {
    Require(local.SaveLocalData(fmt::format("{}liveLessonKickOut", 10'000 + i),
                                Record{{"at", 1'700'000'000 + i}, {"code", "123456"}}),
            "a small entry");
  }
  List large;
  for (int i = 0; i < kLargeEntryItems; ++i) {
    large.emplace_back(Record{{"id", i},
                              {"name", fmt::format("世界{}", i)},
                              {"url", fmt::format("http://127.0.0.1/worlds/{}.zip", i)}});
  }
  const double largeWrite =
      Milliseconds([&] { Require(local.SaveLocalData("WorldListCache", large), "the large one"); });
  const double beside = SteadyMilliseconds(tick);
  const auto written = fs::ReadFile(fs::Path("local_data/HomeModeGameOnlineTime.json"));
  Require(written && written->size() < 32, "one small file holds the seconds");

  // Each write waits for the disk, which varies more than the store's size could add.
  Note("OnlineTime written with no other local data", alone, "ms");
  Note("OnlineTime written beside 300 entries and a large one", beside, "ms");
  Note("the large entry of 50,000 records written once", largeWrite, "ms");
  AtMost("OnlineTime beside that store against one write of its large entry", beside / largeWrite,
         0.25, "times");
}

}  // namespace
}  // namespace tovimar::bench

int main() {
  using namespace tovimar;
  const bench::LumikoClientState client;
  bench::MeasureBranchs();
  bench::MeasureOnlineTime();
  bench::MeasureHome(client.port());
  return 0;
}
