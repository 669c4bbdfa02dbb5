/*
 * Drives the whole application against a local platform server and measures how fast the world
 * list opens, how fast a selection is drawn and how often a large download updates its progress
 * page. `main` fills the server and the data folder before the runtime starts, then signs in
 * through the real form. `MeasureList` leaves the list open, and `MeasureSyncProgress` then
 * downloads the world "big" in the same session. The waits run the runtime's loop until a
 * condition holds, and a step that fails throws with its name.
 */
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include "Mod/VudodUrove/cellar/Create/Create.h"
#include "Mod/VudodUrove/cellar/Sync/Progress/Progress.h"
#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "app/Application.h"
#include "app/Profile.h"
#include "app/console/Driver.h"
#include "bench/support/Report.h"
#include "engine/core/ScopeExit.h"
#include "engine/fs/Files.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Timer.h"
#include "host/ui/Desktop.h"
#include "host/ui/MainLogin.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldPaths.h"
#include "local/Server.h"

namespace tovimar::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kWorlds = 1000;
/// Worlds below kOnlineFrom are only on this machine, those from kLocalUpTo on only online.
constexpr int kOnlineFrom = 250;
constexpr int kLocalUpTo = 750;
constexpr int kSyncedFiles = 5000;
constexpr double kFrameMs = 1000.0 / 60;
constexpr char kUser[] = "annie";
constexpr char kPassword[] = "annie-secret";

void Require(bool holds, std::string_view what) {
  if (!holds) throw std::runtime_error(std::string(what));
}

std::string WorldName(int i) { return fmt::format("world{:04}", i); }

/// A folder that has been uploaded knows its project.
local::WorldFiles WorldFiles(std::string_view name, int revision, std::int64_t projectId = 0) {
  // A `projectId` of 0 means the world was never published, and leaves the attribute out.
  const std::string project = projectId ? fmt::format(R"( wvProjectId="{}")", projectId) : "";
  return {{"worldconfig.txt", "format = 1\n"},
          {"tag.xml", fmt::format(R"(<kx:vask><kx:world name="{}"{}/></kx:vask>)", name, project)},
          {"revision.xml", std::to_string(revision)}};
}

void WriteWorld(const fs::Path& folder, const local::WorldFiles& files) {
  for (const auto& [name, content] : files)
    Require(static_cast<bool>(fs::WriteFile(folder / name, content)), name);
}

/// 750 folders and 750 online worlds, of which 500 are the same: 1,000 rows. The world "big" has
/// kSyncedFiles files online and an older copy with none of them on disk.
void MakeWorlds(local::Server& platform, const fs::Path& data) {
  const fs::Path worlds = data / host::kWorldsFolder;
  for (int i = 0; i < kWorlds; ++i) {
    const std::string name = WorldName(i);
    // World 100 is local only and gets 0. World 300 is published at revision 1, the same as its
    // folder; world 301 at revision 2, so its folder is behind. World 800 is published but gets no
    // folder.
    const std::int64_t projectId =
        i >= kOnlineFrom ? platform.Publish(kUser, name, WorldFiles(name, 1 + i % 3)) : 0;
    if (i < kLocalUpTo) WriteWorld(worlds / name, WorldFiles(name, 1, projectId));
  }
  local::WorldFiles big = WorldFiles("big", 2);
  for (int i = 0; i < kSyncedFiles; ++i)
    big[fmt::format("data/{:02}/{:04}.txt", i / 100, i)] = fmt::format("file {}\n", i);
  // Publishing comes first because the folder's tag needs the project id that it returns. The
  // folder has revision 1 against 2 online, which leaves all the data files to download.
  WriteWorld(worlds / "big", WorldFiles("big", 1, platform.Publish(kUser, "big", big)));
}

bool RunUntil(const std::function<bool()>& done, Duration limit = 60s) {
  return Runtime::Current().RunUntil(done, limit);
}

void WaitForNetwork() {
  Require(RunUntil([] { return net::PendingRequestCount() == 0; }), "the network never settled");
}

/// As the desktop does: what was changed is laid out now and drawn.
void Draw() {
  Runtime::Current().Main().RunPending();
  Use<gui::Screen>().Frame();
}

void ClickAt(app::Driver& driver, std::string_view nameOrLabel) {
  const auto control = driver.Find(nameOrLabel);
  Require(control.has_value(), nameOrLabel);
  Use<gui::Screen>().Click(control->rect.Center());
}

void SignIn(app::Driver& driver) {
  // The operands run in order, so the button is clicked only once both fields have been filled.
  Require(driver.Type("account", kUser) && driver.Type("password", kPassword) &&
              static_cast<bool>(driver.Click("login_button")),
          "the sign-in form");
  Require(driver.WaitFor(
              [] { return host::FindPage(host::QuillfarrowMainPage::kPageName) != nullptr; }),
          "the main page");
  WaitForNetwork();
  // The first picture loads the fonts.
  Draw();
}

std::shared_ptr<host::Page> WorldList() { return host::FindPage(vudod::Create::kPageName); }

bool ListShown() {
  const auto page = WorldList();
  // A page that is open but still refreshing, or has no rows yet, does not count as shown.
  return page && !page->GetValue("refreshing").IsTruthy() &&
         !page->GetValue("worlds").Items().empty();
}

void MeasureList(app::Driver& driver) {
  std::vector<double> opens;
  for (int round = 0; round < 5; ++round) {
    // Closing happens before the timing starts, and not after the last round, since the selections
    // below need the list open.
    if (round > 0) {
      Use<vudod::Create>().Close();
      Draw();
    }
    // The time runs from the click until the filled list has been drawn, not just until the page
    // exists.
    opens.push_back(Milliseconds([&] {
      ClickAt(driver, "open_worlds");
      Require(RunUntil(ListShown), "the world list");
      Draw();
    }));
  }
  // Keeps the timings from being reported for a list that is only partly filled.
  Require(WorldList()->GetValue("page_count").ToInteger() > 30, "all rows");
  AtMost("worlds: the list of 1,000 opens, the online ones merged, the first time", opens.front(),
         300, "ms");
  // Sorting loses the order of the rounds, so the first opening is reported above, before it.
  std::ranges::sort(opens);
  AtMost("worlds: the same, the median of 5", opens[2], 300, "ms");

  // The first click after the list opens only settles the pointer.
  Require(static_cast<bool>(driver.Click(WorldList()->GetValue("worlds").At(0)["text"].TextOr())),
          "the first row");
  const auto select = [&](int row) {
    // Rows count from 1 and the list from 0, so row 2 reads entry 1. The label is looked up before
    // the clock starts.
    const std::string label = WorldList()->GetValue("worlds").At(row - 1)["text"].TextOr();
    return Milliseconds([&] {
      ClickAt(driver, label);
      Require(RunUntil([&] { return WorldList()->GetValue("world_index").ToInteger() == row; }),
              label);
      Draw();
    });
  };
  // A world selected for the first time has its size measured and written into its tag.
  std::vector<double> firsts;
  for (int row = 2; row <= 6; ++row) firsts.push_back(select(row));
  std::vector<double> again;
  // Goes through rows 2, 3, 4, 5, 6 and round again, starting at 2 when row 6 was the last one
  // selected. No row follows itself; if one did, the wait in `select` would be over at once and
  // time nothing.
  for (int round = 0; round < 21; ++round) again.push_back(select(2 + round % 5));
  std::ranges::sort(again);
  AtMost("worlds: a selection answers and is drawn (median of 21)", again[again.size() / 2], 50,
         "ms");
  AtMost("worlds: the slowest of those", again.back(), 50, "ms");
  AtMost("worlds: the slowest first selection of a world, its size written",
         std::ranges::max(firsts), 50, "ms");
}

void MeasureSyncProgress() {
  const auto row = vudod::Compare::GetWorldIndexByFoldername("big", false, false);
  Require(row.has_value(), "the row of the large world");
  Use<vudod::Create>().OnSwitchWorld(*row);

  std::vector<double> updates;
  Lifetime listening;
  const auto start = std::chrono::steady_clock::now();
  const auto since = [&start] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  // The desktop's loop, which draws what changed at most once a frame.
  const Timer frames = Timer::Every(16ms, [] {
    // Frames without a change are skipped, so drawing costs the download only when something on
    // the screen has changed.
    if (Use<gui::Screen>().IsDirty()) Use<gui::Screen>().Frame();
  });

  bool done = false;
  Require(vudod::SyncMain::SyncToLocal([&](vudod::SyncMain::SyncEnd) { done = true; }, true),
          "the download");
  // The page has to exist before its changes can be listened to; updates made before that are not
  // counted.
  Require(RunUntil([] { return host::FindPage(vudod::Progress::kPageName) != nullptr; }),
          "the progress dialog");
  const auto progress = host::FindPage(vudod::Progress::kPageName);
  listening.Keep(progress->valueChanged.Connect([&](std::string_view name) {
    // Other values of the page change too, but only the message counts as an update.
    if (name == "msg") updates.push_back(since());
  }));
  Require(RunUntil([&] { return done; }, 600s), "the end of the download");
  const double elapsed = since();

  Note("worlds: a 5,000-file download, its time", elapsed / 1000, "s");
  Note("worlds: progress updates of the page", static_cast<double>(updates.size()), "updates");
  // `elapsed / kFrameMs` is the number of frames in the download: 300 updates in 10 seconds, or
  // 600 frames, give 0.5.
  AtMost("worlds: page updates per frame during that download", updates.size() * kFrameMs / elapsed,
         1, "per frame");
  // Starts at the whole duration, which no gap can exceed and which stands if there are fewer than
  // two updates.
  double shortest = elapsed;
  for (std::size_t i = 1; i < updates.size(); ++i)
    shortest = std::min(shortest, updates[i] - updates[i - 1]);
  AtLeast("worlds: the shortest time between two page updates", shortest, kFrameMs, "ms");
}

}  // namespace
}  // namespace tovimar::bench

int main() {
  using namespace tovimar;
  const auto folder =
      std::filesystem::temp_directory_path() / ("tovimar-bench-worlds-" + std::to_string(getpid()));
  // Declared before the server and the runtime, so the folder is removed after both have been
  // destroyed, and also on the early return below.
  const ScopeExit removeFolder([&] { std::filesystem::remove_all(folder); });

  auto started = local::Server::Start({.dataFolder = folder / "platform", .passwordRounds = 1});
  if (!started) {
    fmt::print(stderr, "bench_worlds: {}\n", started.Message());
    return 1;
  }
  local::Server& platform = **started;
  platform.AddUser(bench::kUser, std::string(bench::kPassword));
  platform.Sql("UPDATE users SET realname = '13800000000'");
  const fs::Path data = folder / "data";
  bench::MakeWorlds(platform, data);

  // Comes after the server has started, because the settings need its URL, and after `MakeWorlds`,
  // so that the application finds the worlds in place.
  Runtime runtime(Environment{
      .dataFolder = data,
      .assetFolder = DefaultAssetFolder(),
      .settings = {
          {"platform_url", platform.Url()}, {"lan_address", "127.0.0.1"}, {"lan_port", "0"}}});
  const State::Scope scope(runtime.Main());
  {
    app::Application application(app::DesktopProfile());
    app::Driver driver(60s);
    bench::WaitForNetwork();
    bench::SignIn(driver);
    bench::MeasureList(driver);
    bench::MeasureSyncProgress();
    // The block then destroys the driver and the application, so that `Settle` runs after them
    // while the runtime's state is still current.
    Use<host::Desktop>().Exit();
  }
  runtime.Settle();
}
