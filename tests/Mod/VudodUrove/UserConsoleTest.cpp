/*
 * Drives the console page, its world list and the sign-in dialog through the ways a user can open,
 * select, enter, rename and close. Opening starts a refresh that ends later, so the tests wait for
 * it before they look up a row or read the selection. The selection lives in the store as the
 * current world, which the list and the host share. Worlds are created on disk, and some are
 * uploaded to the simulated platform first, because signed-out, local and uploaded worlds behave
 * differently.
 */
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/UserConsole/UserConsole.h"
#include "Mod/VudodUrove/cellar/UserConsole/WorldList.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "engine/fs/Files.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"
#include "tests/support/vudod/Syncing.h"
#include "tests/support/vudod/VudodTest.h"

namespace tovimar::vudod {
namespace {

using namespace test;
using testing::HasSubstr;

class UserConsoleTest : public VudodTest {
 protected:
  static UserConsole& Console() { return Use<UserConsole>(); }
  static console::WorldList& Worlds() { return Use<console::WorldList>(); }
  static std::shared_ptr<host::Page> Page() { return host::FindPage(UserConsole::kPageName); }

  // ShowPage returns while the list is still loading. Rows and selection are valid only after the
  // refresh has ended.
  static void Open() {
    Console().ShowPage();
    WaitUntil([] { return !Worlds().IsRefreshing(); });
  }
  // Rows count from 1, so 0 stands for a folder that is not in the list.
  static std::size_t Row(std::string_view folder) {
    return Worlds().GetWorldIndexByFoldername(folder, false, false).value_or(0);
  }
  static std::string Selected() { return GetStore().GetOr(keys::kCurrentWorld).foldername; }
  static std::string TagName(const std::string& path) {
    return LocalService::GetTag(path)["name"].TextOr();
  }
  // Counts both ways of writing a file, so a test need not know whether the upload created or
  // replaced it.
  int FileWrites() {
    return platform_.Count("PUT", "/files/") + platform_.Count("POST", "/files/");
  }
};

// The list can be refreshed without a page. It is then stored for later, but no world becomes
// current, because the default selection belongs to the open console.
TEST_F(UserConsoleTest, ARefreshWhileClosedStoresTheListAndSelectsNothing) {
  CreateWorld("first");
  CreateWorld("second");
  bool refreshed = false;
  Worlds().RefreshCurrentServerList([&] { refreshed = true; });
  WaitUntil([&] { return refreshed; });
  EXPECT_EQ(GetStore().View(keys::kCompareWorldList)->size(), 2u);
  EXPECT_FALSE(GetStore().Get(keys::kCurrentWorld));
  // There is no page that could show the refreshing state, so the call reports false.
  EXPECT_FALSE(Worlds().SetRefreshing(true));

  EXPECT_FALSE(Console().ShowPage());
  WaitUntil([] { return !Worlds().IsRefreshing(); });
  ASSERT_TRUE(Page());
  EXPECT_EQ(Page()->GetValue("worldRows").Items().size(), 2u);
  const std::string top = GetStore().View(keys::kCompareWorldList)->front().foldername;
  EXPECT_EQ(Selected(), top);

  // Row 2 is the second world, so the selection moves away from the top one.
  Worlds().OnSwitchWorld(2);
  const std::string chosen = Selected();
  EXPECT_NE(chosen, top);
  // Shown again, it loads the list anew and keeps the world that was chosen.
  EXPECT_TRUE(Console().ShowPage());
  WaitUntil([] { return !Worlds().IsRefreshing(); });
  EXPECT_EQ(Selected(), chosen);

  Console().ClosePage();
  EXPECT_FALSE(Console().IsShowUserConsole());
  // Closing also removes the page's entry from the store.
  EXPECT_TRUE(GetStore().Get("page/Mod.VudodUrove.UserConsole").IsNil());
}

// A token can be stored without a session. The first opening uses it to sign in; later openings
// must not, or a user who has signed out would be signed in again.
TEST_F(UserConsoleTest, OnlyTheFirstOpeningSignsInWithAStoredToken) {
  platform_.AddUser("alice");
  const std::string token = platform_->IssueToken("alice");
  GetStore().Set(keys::kToken, token);
  ASSERT_FALSE(WevoraService::IsSignedIn());

  EXPECT_FALSE(Console().ShowPage());
  WaitUntil([] { return WevoraService::IsSignedIn() && !Worlds().IsRefreshing(); });
  Console().ClosePage();

  Use<WevoraServiceSession>().Logout();
  WaitForNetwork();
  // Signing out cleared the token, so it is put back to give the second opening the same chance.
  // The unchanged profile count shows that it was not even tried.
  GetStore().Set(keys::kToken, token);
  const int profiles = platform_.Count("GET", "/users/profile");
  Open();
  WaitForNetwork();
  EXPECT_FALSE(WevoraService::IsSignedIn());
  EXPECT_EQ(platform_.Count("GET", "/users/profile"), profiles);
}

TEST_F(UserConsoleTest, AWorldEnteredByAnyRoadClosesTheConsole) {
  const std::string path = CreateWorld("house");
  Open();
  // Signed out, the console leaves the world to the host.
  EXPECT_TRUE(Worlds().EnterWorld(Row("house")));
  // The world loads after EnterWorld has returned, so its result is read once the store reports
  // the end of loading.
  WaitUntil([] { return GetStore().GetOr(keys::kLoadWorldFinish); });
  EXPECT_THAT(Use<host::WorldCommon>().GetWorldPath(), testing::EndsWith(path));
  EXPECT_FALSE(Console().IsShowUserConsole());
}

// Selecting a row replaces the current world in the store although the user is still inside
// another one. Closing has to put that world's record back, or later work would be done on the
// wrong world.
TEST_F(UserConsoleTest, ClosingInsideAWorldGivesItBackItsRecord) {
  const std::string entered = CreateWorld("entered");
  CreateWorld("other");
  EnterWorld(entered);
  Open();
  Worlds().OnSwitchWorld(Row("other"));
  EXPECT_EQ(Selected(), "other");
  Page()->Invoke("close");
  WaitForNetwork();
  EXPECT_FALSE(Console().IsShowUserConsole());
  EXPECT_EQ(Selected(), "entered");
}

TEST_F(UserConsoleTest, ASignedOutUserGoesOnOnlyByLeavingTheDialogAndMayThenReadASharedWorld) {
  const std::string path = PutWorld(
      "_shared/bob/house", {{"worldconfig.txt", "format = 1"}, {"tag.xml", TagXml("house", 7)}});
  Open();
  // The second argument is true here because the world lies under _shared. Row passes false and
  // would not find it.
  const std::size_t row = Worlds().GetWorldIndexByFoldername("house", true, false).value_or(0);
  ASSERT_NE(row, 0u);
  const auto dialog = [] { return host::FindPage(host::MessageBox::kPageName); };

  // Going off to register or to recover a password ends the attempt: no further dialog appears and
  // no world is entered.
  for (const SignInResult result : {SignInResult::Register, SignInResult::Forget}) {
    EXPECT_TRUE(Worlds().EnterWorld(row));
    ASSERT_TRUE(host::FindPage(LoginModal::kPageName));
    Use<LoginModal>().Close(result);
    WaitForNetwork();
    EXPECT_FALSE(dialog());
  }
  EXPECT_TRUE(Worlds().EnterWorld(row));
  // Leaving the dialog without signing in leads to a question instead. Answering No enters the
  // shared world, but read-only.
  Use<LoginModal>().Close(SignInResult::Left);
  WaitUntil([&] { return dialog() != nullptr; });
  dialog()->Invoke("choose", {ToValue(host::DialogResult::No)});
  WaitUntil([] { return GetStore().GetOr(keys::kLoadWorldFinish); });
  EXPECT_FALSE(Console().IsShowUserConsole());
  EXPECT_EQ(Use<host::WorldCommon>().GetWorldPath(), path);
  EXPECT_TRUE(Use<host::WorldCommon>().IsReadOnly());
}

TEST_F(UserConsoleTest, AQqOrWechatSignInRefreshesTheListAndThenEnters) {
  const Account alice = SignUp();
  const std::string path = CreateWorld("house");
  // The world has to be online before the sign-out, and Upload works on the selected one.
  SelectWorld("house");
  ASSERT_EQ(Upload().end, "finished");
  Use<WevoraServiceSession>().Logout();
  WaitForNetwork();
  Open();

  EXPECT_TRUE(Worlds().EnterWorld(Row("house")));
  // For a QQ or WeChat sign-in Close does not go on by itself but hands back the rest of the work.
  // Nothing is entered until the caller runs it after the sign-in.
  const Callback<> then = Use<LoginModal>().Close(SignInResult::Third);
  ASSERT_TRUE(then);
  WaitForNetwork();
  EXPECT_FALSE(GetStore().GetOr(keys::kLoadWorldFinish));

  SignIn(alice);
  then();
  // The list was loaded while signed out, so it is refreshed first and the world entered
  // afterwards.
  EXPECT_TRUE(Worlds().IsRefreshing());
  WaitUntil([] { return GetStore().GetOr(keys::kLoadWorldFinish); });
  EXPECT_THAT(Use<host::WorldCommon>().GetWorldPath(), testing::EndsWith(path));
}

TEST_F(UserConsoleTest, RowsTellTheirStateAndRefuseWhatTheyCannotDo) {
  const std::string path = CreateWorld("house");
  Open();
  const std::size_t row = Row("house");
  EXPECT_EQ(Worlds().GetCurWorldInfo("mode", row), "参观");
  EXPECT_EQ(Worlds().GetCurWorldInfo("foldername", row), "house");
  // Row 7 does not exist. Reads give nil or 0 for it and actions give false, with no error raised.
  EXPECT_TRUE(Worlds().GetCurWorldInfo("foldername", 7).IsNil());
  EXPECT_GT(Worlds().GetLatestSize(row), 0);
  EXPECT_EQ(Worlds().GetLatestSize(7), 0);
  // The size shown in the row is also written into the world's tag.
  EXPECT_EQ(LocalService::GetTag(path)["size"].ToInteger(), Worlds().GetLatestSize(row));
  EXPECT_FALSE(Worlds().OpenProject(7));
  EXPECT_FALSE(Worlds().Sync());
  EXPECT_EQ(Worlds().GetWorldIndexByFoldername("house", true, false), std::nullopt);
  EXPECT_EQ(Worlds().GetWorldIndexByFoldername("house", false, true), std::nullopt);

  for (const auto& [status, text] :
       std::initializer_list<std::pair<std::optional<int>, const char*>>{{{}, "获取状态中"},
                                                                         {0, "获取状态中"},
                                                                         {1, "仅本地"},
                                                                         {2, "仅网络"},
                                                                         {5, "远程版本更加新"},
                                                                         {6, "获取状态中"}}) {
    // No status, 0 and the unknown 6 all read as still loading, so a number outside the known
    // range does no harm to the row.
    EXPECT_EQ(Worlds().FormatStatus(status ? FromValue<WorldStatus>(*status) : std::nullopt), text);
  }
  EXPECT_EQ(Worlds().FormatDatetime(std::nullopt), "");
}

TEST_F(UserConsoleTest, ARowTellsTheLocalAndTheOnlineRevisionApart) {
  SignUp();
  const std::string path = CreateWorld("house");
  // Opens the console anew on each call, so the text reflects the files and the platform at that
  // moment.
  const auto revisions = [] {
    Open();
    return Page()->GetValue("worldRows").Items().at(0)["revisions"].TextOr();
  };
  EXPECT_EQ(revisions(), "本地版本 1");
  SelectWorld("house");
  ASSERT_EQ(Upload().end, "finished");
  const std::int64_t online = GetStore().View(keys::kCompareWorldList)->front().revision;
  EXPECT_EQ(revisions(), fmt::format("本地 {0} · 线上 {0}", online));

  // Changes the revision on disk without an upload, so the local number runs two ahead of the
  // online one and the row must show both.
  ASSERT_TRUE(fs::WriteFile(fs::Path(path) / host::kRevisionFile, std::to_string(online + 2)));
  EXPECT_EQ(revisions(), fmt::format("本地 {} · 线上 {}", online + 2, online));
}

TEST_F(UserConsoleTest, RenamesALocalWorldAtOnceAndRefusesNoChange) {
  const std::string path = CreateWorld("house");
  // No list has been loaded yet, so there is no row 1 to rename.
  EXPECT_FALSE(Console().WorldRename(1, "小屋"));
  Open();
  const std::size_t row = Row("house");

  bool renamed = false;
  EXPECT_TRUE(Console().WorldRename(row, "小屋", [&] { renamed = true; }));
  // Checked without waiting: a world that exists only locally is renamed, and its callback run,
  // before WorldRename returns.
  EXPECT_TRUE(renamed);
  EXPECT_EQ(TagName(path), "小屋");
  EXPECT_EQ(GetStore().GetOr(keys::kCurrentWorld).name, "小屋");

  Open();
  // The name it already has and an empty name are both refused, and the callback must stay silent.
  for (const char* refused : {"小屋", ""})
    EXPECT_FALSE(Console().WorldRename(Row("house"), refused, [] { ADD_FAILURE(); })) << refused;
  EXPECT_FALSE(Console().WorldRename(9, "x"));
}

TEST_F(UserConsoleTest, RenamesAnUploadedWorldByUploadingItAgain) {
  SignUp();
  const std::string path = CreateWorld("house");
  SelectWorld("house");
  ASSERT_EQ(Upload().end, "finished");
  Open();
  const std::size_t row = Row("house");
  // The rename takes the uploading path for a world that is in step with the platform, so this is
  // made sure of first.
  ASSERT_EQ(Worlds().GetSelectWorld(row)->status, WorldStatus::Equal);

  const int writes = FileWrites();
  EXPECT_TRUE(Console().WorldRename(row, "大屋"));
  // The tag on disk changes at once; the platform follows with the upload.
  EXPECT_EQ(TagName(path), "大屋");
  // The upload paces itself by the clock.
  ElapseUntil([] { return host::FindPage("Mod.VudodUrove.Progress.Finish") != nullptr; });
  // Requests may still be under way when the final page appears, so they are waited for before the
  // writes are counted.
  WaitForNetwork();
  EXPECT_GT(FileWrites(), writes);
  // Looks into the platform's own table, since the local record would show the new name even if
  // the upload had sent the old one.
  EXPECT_THAT(platform_->Sql("SELECT extra FROM projects").at(0).ToString(), HasSubstr("大屋"));
}

}  // namespace
}  // namespace tovimar::vudod
