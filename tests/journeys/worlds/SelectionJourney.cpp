/*
 * Drives a signed-in app through its world list and checks what listing, selecting, entering and
 * syncing a world do to its folder and to the selection. Two journeys damage a saved region file
 * and then compare the tag file's whole text before and after. The third saves a world past its
 * uploaded revision, syncs it from the list and then from the user console, and reads the selected
 * item out of the page after each reload. Clicks are followed by waits for text, pages or the
 * network, since a check made too early could pass before a late write.
 */
#include <chrono>

#include "engine/fs/Search.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldPaths.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/journeys/worlds/WorldJourney.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

constexpr char kConsole[] = "Mod.VudodUrove.UserConsole";

// Reads the page anew at each call, so the result goes stale with the next click or reload. The
// page has to be open.
Value Selected() { return host::FindPage("Mod.VudodUrove.Create")->GetValue("selected"); }

TEST_F(WorldJourney, ADamagedWorldIsSelectedAndRefusedWithoutAChangeToItsFiles) {
  App& alice = StartSignedIn(alice_);
  CreateWorld(alice, "house");
  PlaceMark(alice, 10);
  alice.Command("/save");
  // Leaving saves the world, so it comes before the damage, which a later save could overwrite.
  Leave(alice);
  const std::filesystem::path house = Folder(alice, "house");
  const auto regions = fs::Search(house / host::kRegionsFolder, {.folders = false});
  // The search may fail or find nothing, and `front()` needs at least one entry, so the test stops
  // here in both cases.
  ASSERT_TRUE(regions && !regions->empty());
  // Cut short by a full disk, say: the world has another size than its tag says.
  WriteFile(regions->front().path, ReadFile(regions->front().path).substr(0, 20) + "????????");
  // Read after the damage and before the list opens, so that a write by listing, selecting or
  // entering would show in the last comparison.
  const std::string tag = ReadFile(house / host::kTagFile);

  alice.Click("open_worlds");
  alice.Until("house");
  alice.Click("house");
  // A damaged world can still be selected; the refusal comes only with `enter_world`.
  EXPECT_EQ(Selected()["foldername"], "house");
  alice.Click("enter_world");
  alice.Until("无法打开世界");
  ShotsAtBothSizes(alice, "worlds-damaged");
  EXPECT_EQ(ReadFile(house / host::kTagFile), tag);
}

// The list gives a folder that is the copy of an online world the project's id; a damaged one is
// left for whoever can mend it, as its selection leaves it.
TEST_F(WorldJourney, ADamagedCopyOfAnOnlineWorldIsListedWithoutAChangeToItsTag) {
  App& alice = StartAliceInUploadedWorld();
  Leave(alice);
  const std::filesystem::path house = Folder(alice, "house");
  const std::string bound = ReadFile(house / host::kTagFile);
  const std::size_t id = bound.find(" wvProjectId=");
  // Also shows that the upload has written the attribute, without which there would be nothing to
  // take out below.
  ASSERT_NE(id, std::string::npos) << bound;
  // Cuts the attribute out with its leading space. In `<a wvProjectId="7" b="1">` the first part
  // ends before that space, the inner `find` gives the opening quote and the outer one the closing
  // quote, and the rest starts behind it: `<a b="1">`.
  const std::string tag =
      bound.substr(0, id) + bound.substr(bound.find('"', bound.find('"', id) + 1) + 1);
  WriteFile(house / host::kTagFile, tag);
  const auto regions = fs::Search(house / host::kRegionsFolder, {.folders = false});
  ASSERT_TRUE(regions && !regions->empty());
  WriteFile(regions->front().path, ReadFile(regions->front().path).substr(0, 20) + "????????");

  alice.Click("open_worlds");
  alice.Until("house");
  // The name may be shown while the list is still refreshing, so the tag is compared only once the
  // requests are over and the page has ended its refresh.
  WaitForNetwork();
  alice.Until(
      [] { return !host::FindPage("Mod.VudodUrove.Create")->GetValue("refreshing").IsTruthy(); });
  EXPECT_EQ(ReadFile(house / host::kTagFile), tag);
}

TEST_F(WorldJourney, TheListDescribesAndKeepsSelectedTheCopyThatIsEntered) {
  App& alice = StartAliceInUploadedWorld();
  // The uploaded mark is 10, so going to 211 and back to 10 gives each of the two saves a real
  // change.
  for (const int block : {211, 10}) {
    PlaceMark(alice, block);
    alice.Command("/save");
  }
  Leave(alice);
  CreateWorld(alice, "garden");
  Leave(alice);
  const std::filesystem::path house = Folder(alice, "house");
  using namespace std::chrono;
  // Ten o'clock UTC on 4 March falls on 3, 4 or 5 March in zones from UTC-12 to UTC+14, so the
  // prefix `2021-03-0` expected below holds wherever the test runs. `from_sys` is needed because
  // the file clock may count from another epoch.
  std::filesystem::last_write_time(
      house / host::kRevisionFile,
      std::filesystem::file_time_type::clock::from_sys(sys_seconds(sys_days{2021y / 3 / 4} + 10h)));

  alice.Click("open_worlds");
  alice.Until("本地较新");
  EXPECT_EQ(Selected()["foldername"], "garden") << "the newest world comes first";
  alice.Click("house");
  const std::string revision = ReadFile(house / host::kRevisionFile);
  // Compared as text, since the file gives text and the page's value may be a number.
  EXPECT_EQ(Selected()["revision"].ToText(), revision) << "the folder's, which 进入世界 opens";
  ShotsAtBothSizes(alice, "worlds-local-newer");

  alice.Click("sync_world");
  alice.UntilPage("Mod.VudodUrove.StartSync");
  alice.Click("local");
  alice.UntilPage("Mod.VudodUrove.StartSyncUseLocal");
  ShotsAtBothSizes(alice, "worlds-use-local");
  EXPECT_THAT(host::FindPage("Mod.VudodUrove.StartSyncUseLocal")->GetValue("world_date").TextOr(),
              StartsWith("2021-03-0"));
  alice.Click("confirm");
  alice.UntilPage("Mod.VudodUrove.Progress.Finish");
  alice.Click("done");
  WaitForNetwork();
  alice.Until("已同步");
  ShotsAtBothSizes(alice, "worlds-synced-kept");
  // The list chose "garden" by itself when it opened, so "house" here can't be a mere default.
  EXPECT_EQ(Selected()["foldername"], "house") << "a reload keeps the world that was synced";
  EXPECT_EQ(Selected()["revision"].ToText(), revision);

  // The user console keeps it too, after a sync from its row.
  alice.Click("open_console");
  alice.UntilPage(kConsole);
  alice.Until("本地版本与远程数据源一致");
  alice.Click("house");
  // A function and not a stored value, so that the check after the refresh sees the new selection.
  const auto consoleSelected = [] { return host::FindPage(kConsole)->GetValue("selected"); };
  ASSERT_EQ(consoleSelected()["foldername"], "house");
  // The index comes from the selected item, so the sync runs on the row just clicked. Both sides
  // already agree, hence the notice that nothing needs syncing.
  host::FindPage(kConsole)->Invoke("sync", {consoleSelected()["index"]});
  alice.Until("无需同步");
  WaitForNetwork();
  alice.Until([] { return !host::FindPage(kConsole)->IsChecked("refreshing"); });
  EXPECT_EQ(consoleSelected()["foldername"], "house");
}

}  // namespace
}  // namespace tovimar::test
