/*
 * Plays two clients against one local platform through the console page. Bob enters a world he has
 * only online, which leaves his id in the locks table; alice, whose own copy is newer, then finds
 * it occupied and gets in read-only. The order matters, since alice's half relies on the lock that
 * bob still holds.
 */
#include "Mod/VudodUrove/cellar/UserConsole/UserConsole.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldCommon.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/journeys/worlds/WorldJourney.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;

constexpr char kConsole[] = "Mod.VudodUrove.UserConsole";

void OpenConsole(App& app) {
  app.Click("open_worlds");
  app.Click("open_console");
  app.UntilPage(kConsole);
}

// A control that is not found gives an empty rectangle rather than an error.
gui::Rect Box(App& app, std::string_view control) {
  const auto found = app.GetDriver().Find(control);
  return found ? found->rect : gui::Rect{};
}

// Reads the database directly: with no lock the result is a default Value, otherwise the first
// row's user.
Value LockHolder(LocalPlatform& platform) {
  const List locks = platform->Sql("SELECT userId FROM locks");
  return locks.empty() ? Value() : locks.front()["userId"];
}

TEST_F(WorldJourney, TheConsoleDownloadsLocksAndEntersAnOnlineWorldWhichAnotherFindsOccupied) {
  App& alice = StartAliceInUploadedWorld();
  platform_.AddMember(house_, bob_);
  Leave(alice);

  App& bob = StartSignedIn(bob_);
  OpenConsole(bob);
  bob.Until("仅网络");
  ShotsAtBothSizes(bob, "worlds-console");
  UntilEntered(bob, [&] { bob.Click("进入"); });
  EXPECT_EQ(BlockAtMark(bob), 10);
  EXPECT_THAT(Use<host::WorldCommon>().GetWorldPath(), HasSubstr("/_shared/alice/house/"));
  EXPECT_FALSE(Use<host::WorldCommon>().IsReadOnly());
  EXPECT_FALSE(host::FindPage(kConsole));
  EXPECT_EQ(LockHolder(platform_), bob_.id);

  OpenConsole(alice);
  // Leaving saved the world once more.
  alice.Until("本地版本更加新");
  ShotsAtBothSizes(alice, "worlds-console-newer");
  alice.Click("search");
  alice.Click("begin_rename");
  ShotsAtBothSizes(alice, "worlds-console-tools");
  // The search line and the rename line are open together, one above the other.
  for (const char* lower : {"new_name", "rename_ok", "rename_cancel"}) {
    // Three lower controls against three upper ones make nine pairs; the streamed names tell which
    // pair overlaps.
    for (const char* upper : {"search_text", "do_search", "enter_by_id"}) {
      EXPECT_TRUE(Box(alice, lower).Intersection(Box(alice, upper)).IsEmpty()) << lower << upper;
    }
  }
  EXPECT_TRUE(Box(alice, "new_name").Intersection(Box(alice, "进入")).IsEmpty());
  alice.Click("rename_cancel");
  alice.Click("进入");
  alice.Until("世界被占用");
  EXPECT_TRUE(alice.Shows("bobby正在以独占模式编辑世界house"));
  ShotsAtBothSizes(alice, "worlds-console-occupied");
  UntilEntered(alice, [&] { alice.Click("只读模式打开"); });
  EXPECT_TRUE(Use<host::WorldCommon>().IsReadOnly());
  EXPECT_EQ(BlockAtMark(alice), 10);
  // Entering read-only must leave the lock with bob.
  EXPECT_EQ(LockHolder(platform_), bob_.id);
}

}  // namespace
}  // namespace tovimar::test
