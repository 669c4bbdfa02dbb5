/*
 * Drives the world list against a local platform: refreshing it, entering worlds with and without
 * a lock, and reading rows and formats. A test creates worlds, refreshes the list, finds its row
 * by folder name and enters it; the outcome then shows in the store, in the message box page and
 * in the platform's locks table. Entering runs on after EnterWorld returns, so tests wait for the
 * dialog or for kLoadWorldFinish before they check anything. Rows are numbered from 1.
 */
#include "Mod/Lumiko/cellar/UserConsole/WorldList.h"
#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "engine/runtime/Time.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldCommon.h"
#include "tests/support/vudod/Syncing.h"
#include "tests/support/vudod/VudodTest.h"

namespace tovimar::lumiko {
namespace {

using namespace test;
namespace keys = vudod::keys;

class WorldListTest : public VudodTest {
 protected:
  static WorldList& Worlds() { return Use<WorldList>(); }

  void Refresh() {
    bool done = false;
    // The callback writes to a local by reference, so the wait below must see it run before this
    // method returns.
    Worlds().RefreshCurrentServerList([&] { done = true; });
    WaitUntil([&] { return done; });
  }
  // Gives the 1-based row that the WorldList calls expect, and 0 when the folder is not listed or
  // there is no list yet.
  static std::size_t Row(std::string_view folder) {
    const auto worlds = GetStore().View(keys::kCompareWorldList);
    for (std::size_t i = 0; worlds && i < worlds->size(); ++i) {
      if ((*worlds)[i].foldername == folder) return i + 1;
    }
    return 0;
  }
  static std::shared_ptr<host::Page> Dialog() {
    return host::FindPage(host::MessageBox::kPageName);
  }
  // A page of that name may still exist after it was closed, so only an open one counts.
  static bool WaitBoxOpen() {
    for (const auto& page : Use<host::PageManager>().Pages()) {
      if (page->IsOpen() && page->Name() == vudod::MsgBox::kPageName) return true;
    }
    return false;
  }

  /// Alice's uploaded world "house", of which bob is a member too.
  vudod::ProjectId SharedHouse() {
    alice_ = SignUp("alice");
    bob_ = platform_.AddUser("bobby");
    CreateWorld("house");
    SelectWorld("house");
    EXPECT_EQ(Upload().end, "finished");
    // The project id is read after the upload, and bob joins through it. The refresh comes last so
    // that the list already knows of the membership.
    const vudod::ProjectId project = GetStore().GetOr(keys::kCurrentWorld).wvProjectId;
    platform_.AddMember(project, bob_);
    Refresh();
    return project;
  }
  // Writes the lock straight into the platform's table as if it had been renewed age seconds ago.
  // The last value lies an hour ahead, so age alone decides how fresh the lock looks. A second
  // call can replace the row of the first.
  void LockAs(vudod::ProjectId project, const Account& user, const Value& password,
              std::int64_t age) {
    platform_->Sql(
        "INSERT OR REPLACE INTO locks VALUES(?, ?, 'exclusive', 1, NULL, ?, ?, ?)",
        {project, user.id, password, FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(UnixTime() - age)),
         UnixTime() + 3600});
  }
  // Nil when nobody holds a lock; otherwise the user of the first row.
  Value LockHolder() {
    const List locks = platform_->Sql("SELECT userId FROM locks");
    return locks.empty() ? Value() : locks.front()["userId"];
  }

  Account alice_;
  Account bob_;
};

TEST_F(WorldListTest, AnotherUsersLockOffersReadOnlyAndClosesTheWaitBox) {
  const vudod::ProjectId project = SharedHouse();
  LockAs(project, bob_, 1, 5);
  ASSERT_TRUE(Worlds().EnterWorld(Row("house")));
  WaitUntil([] { return Dialog() != nullptr; });
  EXPECT_EQ(Dialog()->GetText("text"),
            "bobby正在以独占模式编辑世界house，请联系bobby退出编辑或者以只读模式打开世界");
  EXPECT_FALSE(WaitBoxOpen()) << "the box must not stand over the question until its time-out";
  // No is the read-only answer of this dialog, and Yes in the next test is the one that stays on
  // the list.
  Dialog()->Invoke("choose", {ToValue(host::DialogResult::No)});
  WaitUntil([] { return GetStore().GetOr(keys::kLoadWorldFinish); });
  EXPECT_TRUE(Use<host::WorldCommon>().IsReadOnly());
  // Opening read-only must leave bob's lock in place.
  EXPECT_EQ(LockHolder(), Value(bob_.id));
}

TEST_F(WorldListTest, AnOwnLockFromElsewhereIsTakenOverOnlyAfterAMinute) {
  const vudod::ProjectId project = SharedHouse();
  // The lock is alice's own but carries another password. At 30 seconds it still counts as in use,
  // while at 61 below it is taken over without a question.
  LockAs(project, alice_, "another run", 30);
  ASSERT_TRUE(Worlds().EnterWorld(Row("house")));
  WaitUntil([] { return Dialog() != nullptr; });
  EXPECT_EQ(Dialog()->GetText("text"),
            "此账号已在其他地方占用此世界，请退出后再或者以只读模式打开世界");
  Dialog()->Invoke("choose", {ToValue(host::DialogResult::Yes)});
  // Nothing is meant to happen, so outstanding requests are given time to end before the flag is
  // checked.
  WaitForNetwork();
  EXPECT_FALSE(GetStore().GetOr(keys::kLoadWorldFinish)) << "知道了 stays on the list";

  LockAs(project, alice_, "another run", 61);
  ASSERT_TRUE(Worlds().EnterWorld(Row("house")));
  WaitUntil([] { return GetStore().GetOr(keys::kLoadWorldFinish); });
  EXPECT_FALSE(Use<host::WorldCommon>().IsReadOnly());
  // After the takeover the row carries this client's password in place of the other one.
  EXPECT_EQ(platform_->Sql("SELECT password FROM locks")[0]["password"],
            Value(GetStore().User().GetClientPassword()));
}

TEST_F(WorldListTest, ALocalWorldNeedsNeitherSignInNorLock) {
  CreateWorld("garden");
  Refresh();
  ASSERT_NE(Row("garden"), 0u);
  EXPECT_FALSE(Worlds().SelectVersion(Row("garden")));
  ASSERT_TRUE(Dialog());
  EXPECT_EQ(Dialog()->GetText("text"), "此世界仅在本地，无需切换版本");
  Dialog()->CloseWindow();
  ASSERT_TRUE(Worlds().EnterWorld(Row("garden")));
  WaitUntil([] { return GetStore().GetOr(keys::kLoadWorldFinish); });
  EXPECT_EQ(platform_.Count("POST", "/worldlocks"), 0);
  // An index given as text still finds the world here, while GetLatestSize in the next test
  // answers 0 to the same text.
  EXPECT_EQ(WorldList::GetCurWorldInfo("foldername", Value("1")), Value("garden"));
  EXPECT_EQ(WorldList::GetCurWorldInfo("mode", Value(1)), Value("参观"));
}

TEST_F(WorldListTest, TheConsoleListsTheRowsAndTheFormatsReadWhatTheyCan) {
  CreateWorld("garden");
  Worlds().ShowPage();
  WaitUntil([] { return !Worlds().IsRefreshing(); });
  const auto page = host::FindPage(WorldList::kPageName);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetValue("worldRows").Items().size(), 1u);
  EXPECT_EQ(GetStore().GetOr(keys::kCurrentWorld).foldername, "garden") << "row 1 is selected";
  EXPECT_EQ(WorldList::FormatStatus(Value(0)), "获取状态中");
  EXPECT_EQ(WorldList::FormatStatus(Value(5)), "远程版本更加新");
  // Text that is no date becomes an empty string and not an error.
  EXPECT_EQ(WorldList::FormatDatetime(Value("yesterday")), "");
  EXPECT_EQ(WorldList::GetLatestSize(Value("1")), 0) << "an index must be a number";
  EXPECT_FALSE(Worlds().OpenProject(Value(7)));
  Worlds().ClosePage();
  // Without its page the console refuses to show a refresh.
  EXPECT_FALSE(Worlds().SetRefreshing(true));
}

}  // namespace
}  // namespace tovimar::lumiko
