/*
 * Switches a world's folder between its uploaded versions and checks that a switch which can't be
 * carried out leaves the folder unchanged. Snapshots of the revision and the region files are
 * taken before a switch and compared afterwards. One journey makes the downloads fail by faults in
 * the local platform; the other adds a version whose commit has no files. Both leave the world
 * first, because the world being edited can't be switched.
 */
#include "Mod/VudodUrove/cellar/VersionChange/VersionChange.h"
#include "Mod/VudodUrove/helper/SelectedWorld.h"
#include "engine/data/Json.h"
#include "engine/data/Url.h"
#include "engine/fs/Search.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/worlds/WorldJourney.h"

namespace tovimar::test {
namespace {

using vudod::VersionChange;

constexpr char kConsole[] = "Mod.VudodUrove.UserConsole";

/// What a version is made of: its revision and its blocks.
std::map<std::string, std::string> Content(const std::filesystem::path& folder) {
  // Keyed by name in an ordered map, so two snapshots compare equal whatever order the search
  // returns the regions in.
  std::map<std::string, std::string> files{{"revision.xml", ReadFile(folder / "revision.xml")}};
  // A search that fails counts as one without regions, which leaves only the revision in the map.
  for (const fs::Entry& region : fs::Search(folder / "blockWorld", {}).ValueOr({}))
    files[region.name] = ReadFile(region.path);
  return files;
}

// Adds to the shared world steps a way to the version page and a version that holds no files.
class VersionJourney : public WorldJourney {
 protected:
  /// From the main page, through the user console, which lists the one world.
  static void OpenVersions(App& app) {
    app.Click("open_worlds");
    app.Click("open_console");
    app.UntilPage(kConsole);
    app.Click("版本");
    app.UntilPage(VersionChange::kPageName);
  }

  /// Erases every file of the house's repository, and lists that commit as an upload.
  void UploadNothing(const std::filesystem::path& house) {
    // Each successful deletion makes a commit of its own, and the last one is kept, as it comes
    // after all the others.
    std::string commitId;
    for (const fs::Entry& file :
         fs::Search(house, {.depth = fs::kUnlimited, .folders = false}).ValueOr({})) {
      // The repository's name contains a slash, written `%2F` so that it stays one segment of the
      // path.
      const auto erased = platform_.Call(
          "DELETE",
          fmt::format("/core/v0/repos/alice%2Fworld_house/files/{}", url::Encode(file.name)), {},
          alice_.token);
      if (erased.status == 200)
        commitId = json::Decode(erased.body)->operator[]("commitId").TextOr();
    }
    // Had nothing been erased, the statement below would list a version without a commit.
    ASSERT_FALSE(commitId.empty());
    // `[#]` is SQLite's place behind the last element, so a list of one upload becomes a list of
    // two. There is no WHERE: the change meets every row in `worlds`.
    platform_->Sql(
        "UPDATE worlds SET extra = json_insert(extra, '$.commitIds[#]', json_object('commitId', ?, "
        "'revision', 9, 'date', '20240315'))",
        {commitId});
  }

  static Value Versions() {
    return host::FindPage(VersionChange::kPageName)->GetValue("revisions");
  }
};

TEST_F(VersionJourney, AnEarlierUploadComesBackAndAFailedDownloadLeavesTheFolderAsItWas) {
  App& alice = StartAliceInUploadedWorld();
  const std::filesystem::path house = Folder(alice, "house");
  const auto first = Content(house);
  alice.Activate();
  // `Use` names no app, so alice is activated first. She is still in the house, and so `Init`
  // refuses it.
  EXPECT_FALSE(Use<VersionChange>().Init("house"));
  alice.Until("不能切换当前编辑的世界");
  alice.Click("OK");

  PlaceMark(alice, 211);
  Upload(alice);
  Leave(alice);
  const auto second = Content(house);
  // The later comparisons tell the versions apart only if their contents differ.
  ASSERT_NE(second, first);

  OpenVersions(alice);
  ASSERT_EQ(Versions().Items().size(), 2u);
  // Items count from 0 and the buttons from 1: `At(1)` is the second upload, which `version_2`
  // stands for.
  EXPECT_TRUE(Versions().At(1)["active_full"].IsTruthy());
  alice.Shot("worlds-versions");
  alice.Click("version_1");
  alice.UntilPage("Mod.VudodUrove.Progress.Finish");
  alice.Click("done");
  EXPECT_EQ(Content(house), first);
  // The folder now holds the first upload's revision, which is behind the platform's latest.
  alice.Until("远程版本更加新");

  alice.Click("版本");
  alice.UntilPage(VersionChange::kPageName);
  EXPECT_TRUE(Versions().At(0)["active_full"].IsTruthy());
  EXPECT_FALSE(Versions().At(1)["active_full"].IsTruthy());
  // Both kinds of download fail, and at every attempt, so that neither another route nor a repeat
  // can bring the files.
  for (const char* archive : {".zip", "/download?ref="})
    platform_->AddFault({.on = {"GET", archive}, .times = local::Fault::kAlways});
  alice.Click("version_2");
  alice.Until("下载失败");
  alice.UntilClosed("Mod.VudodUrove.Progress");
  alice.Click("OK");
  EXPECT_EQ(Content(house), first);
  // Nothing half-fetched may stay behind in the switching folder; a folder that doesn't exist
  // counts as empty.
  EXPECT_TRUE(
      fs::Search(alice.data / "worlds/.switching", {.depth = fs::kUnlimited}).ValueOr({}).empty());
}

TEST_F(VersionJourney, AVersionWithoutFilesLeavesTheFolderAsItWas) {
  App& alice = StartAliceInUploadedWorld();
  Leave(alice);
  const std::filesystem::path house = Folder(alice, "house");
  const auto kept = Content(house);
  // Comes after the snapshot and changes only the platform, so the folder on disk still equals
  // `kept`.
  UploadNothing(house);

  OpenVersions(alice);
  alice.Click("version_2");
  alice.UntilClosed("Mod.VudodUrove.Progress");
  // The switch ends with neither the finish page nor a failure notice, so both are checked to be
  // absent.
  EXPECT_FALSE(host::FindPage("Mod.VudodUrove.Progress.Finish"));
  EXPECT_THAT(alice.notices, testing::Not(testing::Contains(testing::HasSubstr("失败"))));
  EXPECT_EQ(Content(house), kept);
  EXPECT_EQ(vudod::SelectedWorld::Get()->status, vudod::WorldStatus::LocalBigger);
}

}  // namespace
}  // namespace tovimar::test
