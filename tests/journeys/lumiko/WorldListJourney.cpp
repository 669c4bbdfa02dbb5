#include <algorithm>
#include <chrono>
#include <functional>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/MainLogin/MainLogin.h"
#include "Mod/Lumiko/cellar/UserConsole/WorldList.h"
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/fs/Files.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Time.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "host/world/WorldCommon.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/lumiko/LumikoLocal.h"
#include "tests/support/vudod/Shortcuts.h"
#include "tests/support/vudod/Syncing.h"

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;

class LumikoWorldList : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().name));
  }

  /// The client against the platform, its sign-in page closed.
  App& StartSignedOut() {
    Environment::Table settings = ClientSettings(lumiko_, GetParam().touch);
    settings["platform_url"] = platform_.Url();
    App& app = PassAgeQuestion(Start(settings));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    app.UntilPage("MainLogin");
    Use<lumiko::MainLogin>().Close();
    app.UntilClosed("MainLogin");
    return app;
  }

  /// Alice's world "house", made here and uploaded, selected.
  void UploadAlicesHouse() {
    SignIn(alice_);
    CreateWorld("house");
    SelectWorld("house");
    ASSERT_EQ(Upload().end, "finished");
  }

  LumikoLocal lumiko_;
  LocalPlatform platform_;
  Account alice_ = platform_.AddUser("alice");
  Account bob_ = platform_.AddUser("bobby");
};

TEST_P(LumikoWorldList, TheConsoleEntersAWorldThatAnotherUserHoldsReadOnly) {
  App& app = StartSignedOut();

  // Alice's world on the platform, which bob edits.
  ASSERT_NO_FATAL_FAILURE(UploadAlicesHouse());
  const auto project = Use<vudod::Store>().GetOr(vudod::keys::kCurrentWorld).wvProjectId;
  platform_.AddMember(project, bob_);
  platform_->Sql("INSERT INTO locks VALUES(?, ?, 'exclusive', 1, NULL, 'bob-run', ?, ?)",
                 {project, bob_.id, FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(UnixTime())),
                  UnixTime() + 3600});

  app.Command("/worldlist");
  app.UntilPage(lumiko::WorldList::kPageName);
  app.Until("本地版本与远程数据源一致");
  Shot(app, "world-list");
  app.Click("world_1");
  app.Click("enter_world");
  app.Until("世界被占用");
  EXPECT_TRUE(app.Shows("bobby正在以独占模式编辑世界house"));
  Shot(app, "world-list-occupied");
  app.Click("只读模式打开");
  app.Until([] { return Use<host::Game>().IsStarted(); });
  EXPECT_TRUE(Use<host::WorldCommon>().IsReadOnly());
  EXPECT_FALSE(host::FindPage(lumiko::WorldList::kPageName));
  EXPECT_EQ(platform_->Sql("SELECT userId FROM locks")[0]["userId"], Value(bob_.id));
}

// While the platform is away the console lists the worlds on this machine, tells the child that the
// platform did not answer and does not claim to be fetching their state; a refresh once it is back
// compares them again.
TEST_P(LumikoWorldList, WhileThePlatformIsAwayTheLocalWorldsStandAloneAndARefreshComparesThem) {
  App& app = StartSignedOut();
  ASSERT_NO_FATAL_FAILURE(UploadAlicesHouse());

  platform_.Kill();
  app.Command("/worldlist");
  app.UntilPage(lumiko::WorldList::kPageName);
  app.Until([&] {
    app.Advance(1s);
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice)) > 0;
  });
  app.Until("house");
  app.Until("暂时无法获取状态");
  EXPECT_FALSE(app.Shows("获取状态中"));
  Shot(app, "world-list-platform-away");

  platform_.Restart();
  app.Click("refresh_worlds");
  app.Until("本地版本与远程数据源一致");
  EXPECT_FALSE(app.Shows("暂时无法获取状态"));
}

// Over the hall, at a desk and on a phone, the console answers while the education service is away:
// it works on the platform's worlds alone.
TEST_P(LumikoWorldList, OverTheHallTheConsoleEntersAWorldWhileTheEducationServiceIsAway) {
  Environment::Table settings = ClientSettings(lumiko_, GetParam().touch);
  settings["platform_url"] = platform_.Url();
  App& app = PassAgeQuestion(Start(settings));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  ASSERT_FALSE(lumiko_.SignUp("13900005111", "list-511").empty());
  lumiko_->Sql("UPDATE users SET nickname = '小列' WHERE mobile = '13900005111'");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900005111", "list-511");
  CloseServerNotice(app);
  ASSERT_NO_FATAL_FAILURE(UploadAlicesHouse());

  app.Command("/worldlist");
  app.UntilPage(lumiko::WorldList::kPageName);
  lumiko_.Stop();
  app.Until("本地版本与远程数据源一致");
  app.Click("refresh_worlds");
  app.Until("本地版本与远程数据源一致");
  Shot(app, "world-list-over-the-hall");
  app.Click("world_1");
  app.Click("enter_world");
  app.Until([] {
    return Use<host::Game>().IsStarted() &&
           Use<host::WorldCommon>().GetWorldInfo()["name"].TextOr() == "house";
  });
  EXPECT_FALSE(host::FindPage(lumiko::WorldList::kPageName));
}

// After the platform's sign-in has run out (the platform refuses its token), the console lists the
// worlds on this machine, says why their state is not known and tells the child to sign in again,
// instead of claiming for ever to be fetching their state; so it does after she signed out of the
// platform, when nothing is fetching it. A refresh once she is signed in compares them again.
TEST_P(LumikoWorldList, WhileNotSignedInToThePlatformTheRowsSayWhyTheirStateIsNotKnown) {
  struct Case {
    const char* name;
    std::function<void()> leave;
    const char* notice;  // told at once, if anything
    const char* row;
  };
  const Case cases[] = {{"run out", [&] { platform_->Sql("UPDATE tokens SET expiresAt = 0"); },
                         "平台登录已失效，请重新登录后刷新", "登录已失效，无法获取状态"},
                        {"signed out",
                         [] {
                           AwaitDone([](auto done) {
                             Use<vudod::WevoraServiceSession>().Logout(vudod::LogoutMode::Normal,
                                                                       done);
                           });
                         },
                         nullptr, "未登录，无法获取状态"}};
  App& app = StartSignedOut();
  ASSERT_NO_FATAL_FAILURE(UploadAlicesHouse());
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    each.leave();
    app.Command("/worldlist");
    app.UntilPage(lumiko::WorldList::kPageName);
    app.Until("house");
    if (each.notice) app.Until(each.notice);
    app.Until(each.row);
    EXPECT_FALSE(app.Shows("获取状态中"));
    Shot(app, fmt::format("world-list-{}", each.name));

    SignIn(alice_);
    app.Click("refresh_worlds");
    app.Until("本地版本与远程数据源一致");
    EXPECT_FALSE(app.Shows(each.row));
    host::ClosePage(lumiko::WorldList::kPageName);
  }
}

// A child who never signed in to the platform has worlds only on this machine: the console says so
// of them, and what its buttons open stands over it and answers, the platform's sign-in that a sync
// asks for and the question of a delete, which takes the world off the list.
TEST_P(LumikoWorldList, WhatTheButtonsOpenStandsOverTheConsoleAndAnswers) {
  App& app = StartSignedOut();
  CreateWorld("alone");
  app.Command("/worldlist");
  app.UntilPage(lumiko::WorldList::kPageName);
  app.Until("alone");
  EXPECT_TRUE(app.Shows("仅本地"));
  EXPECT_FALSE(app.Shows("获取状态中"));

  app.Click("world_1");
  app.Click("sync_world");
  app.UntilPage(vudod::LoginModal::kPageName);
  Shot(app, "world-list-sync-signs-in");
  app.Type("password", "whatever");
  host::ClosePage(vudod::LoginModal::kPageName);

  app.Click("delete_world");
  app.UntilPage("Mod.VudodUrove.DeleteWorld");
  Shot(app, "world-list-delete");
  app.Click("local");
  app.Click("Yes");
  app.Until("还没有世界");
  EXPECT_FALSE(app.Shows("alone"));
}

// A world only online that cannot be fetched while the platform does not answer says so at once,
// and leaves no wait box over the console; once the platform is back it is fetched and entered.
TEST_P(LumikoWorldList, AWorldOnlyOnlineThatCannotBeFetchedSaysSoAndComesOnceBack) {
  App& app = StartSignedOut();
  SignIn(alice_);
  const std::string path = CreateWorld("far");
  SelectWorld("far");
  ASSERT_EQ(Upload().end, "finished");
  ASSERT_TRUE(fs::RemoveFolder(path));
  app.Command("/worldlist");
  app.UntilPage(lumiko::WorldList::kPageName);
  app.Until("仅网络");

  platform_->AddFault(
      {.on = {"GET", "/"}, .kind = local::Fault::Kind::Drop, .times = local::Fault::kAlways});
  const std::size_t told = app.notices.size();
  app.Click("world_1");
  app.Click("enter_world");
  app.Until([&] { return app.notices.size() > told; });
  app.UntilClosed("MsgBox");
  Shot(app, "world-list-online-only-away");
  EXPECT_FALSE(Use<host::Game>().IsStarted());

  platform_->ClearFaults();
  app.Click("enter_world");
  app.Until([] {
    return Use<host::Game>().IsStarted() &&
           Use<host::WorldCommon>().GetWorldInfo()["name"].TextOr() == "far";
  });
}

// A world of several members whose lock cannot be taken, while the platform does not answer the
// lock, tells the child instead of leaving the press without a word.
TEST_P(LumikoWorldList, AWorldWhoseLockCannotBeTakenSaysSo) {
  App& app = StartSignedOut();
  ASSERT_NO_FATAL_FAILURE(UploadAlicesHouse());
  platform_.AddMember(Use<vudod::Store>().GetOr(vudod::keys::kCurrentWorld).wvProjectId, bob_);
  app.Command("/worldlist");
  app.UntilPage(lumiko::WorldList::kPageName);
  app.Until("本地版本与远程数据源一致");

  platform_->AddFault({.on = {"POST", "/worldlocks"},
                       .kind = local::Fault::Kind::Drop,
                       .times = local::Fault::kAlways});
  const std::size_t told = app.notices.size();
  app.Click("world_1");
  app.Click("enter_world");
  app.Until([&] { return app.notices.size() > told; });
  EXPECT_EQ(app.notices.back(), lumiko::api::kUnreachableNotice);
  EXPECT_FALSE(Use<host::Game>().IsStarted());
  EXPECT_TRUE(host::FindPage(lumiko::WorldList::kPageName));
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoWorldList, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
