#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldPaths.h"
#include "tests/journeys/worlds/WorldJourney.h"
#include "tests/support/vudod/Syncing.h"

namespace tovimar::test {
namespace {

using local::Fault;
using local::WorldFiles;
using testing::HasSubstr;

constexpr int kAssets = 60;
constexpr char kChooser[] = "Mod.VudodUrove.StartSync";
constexpr char kFinish[] = "Mod.VudodUrove.Progress.Finish";
const local::RequestFilter kAssetFiles{"", "/files/assets"};

enum class Choice { Local, Online };

/// The files in which the two differ, with both contents, for a readable failure.
std::vector<std::string> Differences(const WorldFiles& actual, const WorldFiles& expected) {
  std::vector<std::string> differing;
  const auto describe = [](const WorldFiles& files, const std::string& name) {
    return files.contains(name) ? files.at(name).substr(0, 40) : std::string("(none)");
  };
  std::set<std::string> names;
  for (const WorldFiles* files : {&actual, &expected})
    for (const auto& [name, content] : *files) names.insert(name);
  for (const std::string& name : names) {
    if (describe(actual, name) != describe(expected, name))
      differing.push_back(
          fmt::format("{}: {} / {}", name, describe(actual, name), describe(expected, name)));
  }
  return differing;
}

/// Alice's world "bigsync", with many assets, while the platform dies part way through its syncs
/// and comes back. The world is never open meanwhile; everything goes through the world list.
class InterruptedSync : public WorldJourney {
 protected:
  App& StartWithBigWorld() {
    App& alice = StartSignedIn(alice_);
    CreateWorld(alice, "bigsync");
    alice.Command("/save");
    Leave(alice);
    world_ = Folder(alice, "bigsync");
    Edit();
    return alice;
  }

  /// Changes every asset and raises the revision, as a session of work would.
  void Edit() {
    ++edits_;
    for (int i = 0; i < kAssets; ++i) {
      WriteFile(world_ / fmt::format("assets/{:02}.txt", i),
                fmt::format("asset {} of {}", i, edits_));
    }
    const auto revision = text::ParseInteger(ReadFile(world_ / host::kRevisionFile)).value_or(1);
    WriteFile(world_ / host::kRevisionFile, std::to_string(revision + 1));
  }

  /// Lets `skip` requests that fit through, does the next one and dies before it answers.
  void KillAt(App& app, const local::RequestFilter& filter, int skip) {
    platform_->AddFault({.on = filter, .kind = Fault::Kind::Hold, .skip = skip});
    app.Until([&] {
      return std::ranges::any_of(platform_->Requests(filter),
                                 [](const auto& request) { return request.status == 0; });
    });
    platform_.Kill();
  }

  /// The failure stays on the screen until it is closed.
  static void UntilFailureShown(App& app, std::string_view text = "同步失败") {
    app.Until(text);
    app.Advance(30s);
    EXPECT_TRUE(app.Shows(text));
  }

  /// A restored world gets a revision of its own; the rest is the backup's.
  static WorldFiles Restored(WorldFiles files) {
    files.erase(std::string(host::kRevisionFile));
    return files;
  }

  /// Puts back the backup that is `nth` newest.
  static void RestoreNewestBackup(App& app, int nth = 1) {
    app.Click("restore_backup");
    app.UntilPage("Mod.VudodUrove.Backups");
    app.Shot("interrupted-backups");
    app.Click(fmt::format("restore_{}", nth));
    app.Click("Yes");
    app.Until("已恢复到");
    app.Click("OK");
  }

  static void OpenList(App& app) {
    app.Click(host::FindPage(kWorldList) ? "filter_all" : "open_worlds");
    app.Until([] { return !host::FindPage(kWorldList)->GetValue("refreshing").IsTruthy(); });
  }

  /// Clicks 同步 with the platform back, and answers the chooser.
  void SyncAgain(App& app, Choice choice, const std::string& expectedDefault,
                 std::string_view shot = "interrupted-chooser") {
    OpenList(app);
    app.Click("sync_world");
    app.UntilPage(kChooser);
    EXPECT_EQ(host::FindPage(kChooser)->DefaultButton(), expectedDefault);
    app.Shot(shot);
    app.Click(choice == Choice::Local ? "local" : "online");
    app.Click("confirm");
    UntilFinished(app);
    app.Click("done");
    WaitForNetwork();
  }

  /// Once the platform is back, a request may still go out on a connection to the one that died,
  /// and be sent again after the retry's pause: more than one wait lets the clock move.
  static void UntilFinished(App& app) {
    for (int i = 0; i < 10 && !host::FindPage(kFinish); ++i) {
      WaitForNetwork();
      app.Advance(3s);
    }
    app.UntilPage(kFinish);
  }

  std::filesystem::path world_;
  int edits_ = 0;
};

TEST_F(InterruptedSync, AnUploadKilledAnywhereLeavesTheWorldWholeWhicheverCopyIsChosenNext) {
  App& alice = StartWithBigWorld();
  alice.Click("open_worlds");
  alice.Shot("interrupted-list-before");

  // The points at which the platform dies, chosen here; the first is in the very first upload.
  const std::pair<int, Choice> rounds[] = {{kAssets / 2, Choice::Online},
                                           {3, Choice::Local},
                                           {kAssets - 5, Choice::Online},
                                           {kAssets / 3, Choice::Local}};
  WorldFiles lastWhole;
  for (const auto& [point, choice] : rounds) {
    SCOPED_TRACE(point);
    const bool first = lastWhole.empty();
    platform_->ClearRequests();
    OpenList(alice);
    alice.Click("sync_world");
    if (!first) {
      alice.UntilPage(kChooser);
      EXPECT_EQ(host::FindPage(kChooser)->DefaultButton(), "local");
      alice.Click("local");
      alice.Click("confirm");
    }
    ASSERT_NO_FATAL_FAILURE(KillAt(alice, kAssetFiles, point));
    UntilFailureShown(alice);
    alice.Shot("interrupted-upload-failed");
    alice.Click("OK");
    const WorldFiles edited = FilesOf(world_);

    // While it is down, the list still has the world, and 同步 says why it cannot.
    OpenList(alice);
    alice.Until("连接不上平台");
    EXPECT_TRUE(alice.Shows("未对比"));
    alice.Shot("interrupted-list-unreachable");
    alice.Click("sync_world");
    UntilFailureShown(alice, "平台可能连接不上");
    alice.Click("OK");
    EXPECT_THAT(Differences(FilesOf(world_), edited), testing::IsEmpty());
    if (first) {
      alice.Click("open_console");
      alice.Until("连接不上平台");
      EXPECT_TRUE(alice.Shows("未对比"));
      alice.Shot("interrupted-console-unreachable");
      alice.Click("close");
    }

    platform_.Restart();
    OpenList(alice);
    EXPECT_TRUE(alice.Shows("本地较新"));
    SyncAgain(alice, choice, "local",
              first ? "interrupted-chooser-unfinished" : "interrupted-chooser-local-newer");
    if (choice == Choice::Online) {
      EXPECT_TRUE(alice.Shows("worlds/backups/bigsync_r"));
      alice.Shot("interrupted-backup-told");
      alice.Click("OK");
    }
    if (choice == Choice::Local || first) {
      // An upload that never finished is no copy to take: nothing here is deleted.
      EXPECT_THAT(Differences(FilesOf(world_), edited), testing::IsEmpty());
    } else {
      EXPECT_THAT(Differences(FilesOf(world_), lastWhole), testing::IsEmpty());
      RestoreNewestBackup(alice);
      EXPECT_THAT(Differences(Restored(FilesOf(world_)), Restored(edited)), testing::IsEmpty());
      SyncAgain(alice, Choice::Local, "local");
    }
    lastWhole = FilesOf(world_);
    Edit();
  }
}

// As the person who first met it: the world stays open, and must still save afterwards.
TEST_F(InterruptedSync, AnOpenWorldWhoseFirstUploadDiedStillSavesAfterTheOnlineCopyIsTaken) {
  App& alice = StartSignedIn(alice_);
  CreateWorld(alice, "bigsync");
  alice.Command("/save");
  world_ = Folder(alice, "bigsync");
  Edit();
  alice.Command("/menu file.loadworld");
  alice.UntilPage(kWorldList);
  alice.Click("sync_world");
  ASSERT_NO_FATAL_FAILURE(KillAt(alice, kAssetFiles, kAssets / 2));
  UntilFailureShown(alice);
  alice.Click("OK");
  const WorldFiles edited = FilesOf(world_);

  platform_.Restart();
  SyncAgain(alice, Choice::Online, "local");
  alice.Click("OK");
  EXPECT_THAT(Differences(FilesOf(world_), edited), testing::IsEmpty());
  if (host::FindPage(kWorldList)) alice.Click("close");

  PlaceMark(alice, 10);
  alice.Command("/save");
  alice.Until("世界已保存");
  WorldFiles saved = FilesOf(world_);
  for (const auto& [name, content] : edited) {
    if (name.starts_with("assets/")) {
      EXPECT_EQ(saved[name], content) << name;
    }
  }
  EXPECT_GT(text::ParseInteger(saved[std::string(host::kRevisionFile)]),
            text::ParseInteger(edited.at(std::string(host::kRevisionFile))));
}

TEST_F(InterruptedSync, ADownloadKilledAnywhereLeavesTheWorldWholeOrRestorable) {
  App& alice = StartWithBigWorld();
  alice.Click("open_worlds");
  alice.Click("sync_world");
  alice.UntilPage(kFinish);
  alice.Click("done");
  WaitForNetwork();
  // Equal copies need no question.
  alice.Click("sync_world");
  UntilNotice(alice, "无需同步");
  EXPECT_FALSE(host::FindPage(kChooser));

  const std::pair<int, Choice> rounds[] = {
      {kAssets / 2, Choice::Online}, {2, Choice::Local}, {kAssets - 3, Choice::Online}};
  for (const auto& [point, choice] : rounds) {
    SCOPED_TRACE(point);
    const WorldFiles before = FilesOf(world_);
    // Another machine has uploaded a newer version meanwhile.
    WorldFiles newer = before;
    for (int i = 0; i < kAssets; ++i)
      newer[fmt::format("assets/{:02}.txt", i)] =
          fmt::format("asset {} from elsewhere, {}", i, point);
    newer["gone.txt"] = "only online";
    const std::string revision(host::kRevisionFile);
    newer[revision] = std::to_string(text::ParseInteger(before.at(revision)).value_or(0) + 10);
    platform_->Publish(alice_.username, "bigsync", newer);

    OpenList(alice);
    alice.Until("线上较新");
    alice.Click("sync_world");
    alice.UntilPage(kChooser);
    EXPECT_EQ(host::FindPage(kChooser)->DefaultButton(), "online");
    alice.Click("online");
    alice.Click("confirm");
    ASSERT_NO_FATAL_FAILURE(KillAt(alice, {"GET", "/files/assets"}, point));
    UntilFailureShown(alice);
    EXPECT_TRUE(alice.Shows("worlds/backups/bigsync_r"));
    alice.Shot("interrupted-download-failed");
    alice.Click("OK");
    for (const auto& [name, content] : FilesOf(world_)) {
      // Selecting the row writes the folder's size into its tag.
      if (name == host::kTagFile) continue;
      EXPECT_TRUE((before.contains(name) && before.at(name) == content) ||
                  (newer.contains(name) && newer.at(name) == content))
          << name;
    }

    platform_.Restart();
    SyncAgain(alice, choice, "online", "interrupted-chooser-online-newer");
    if (choice == Choice::Online) {
      EXPECT_THAT(Differences(FilesOf(world_), newer), testing::IsEmpty());
      alice.Click("OK");
    }
    // Whatever was chosen, the world as it was before is one click away.
    RestoreNewestBackup(alice, choice == Choice::Online ? 2 : 1);
    EXPECT_THAT(Differences(Restored(FilesOf(world_)), Restored(before)), testing::IsEmpty());
    SyncAgain(alice, Choice::Local, "local");
  }
}

}  // namespace
}  // namespace tovimar::test