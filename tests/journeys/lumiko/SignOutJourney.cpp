#include <functional>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/Common/AlertWindow.h"
#include "Mod/Lumiko/cellar/GUI/Common/UserPopUpManager.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/service/LumikoService.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"
#include "host/core/Notices.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// Signing out with 切换账号 from a world and signing in again: what the old account leaves, where
// its last stay is logged, and which account the next sign-in reaches.

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kPupil[] = "13900000441";
constexpr char kPassword[] = "signout-441";
constexpr char kNewcomer[] = "13900000442";

class LumikoSignOut : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  App& StartClient() {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    PublishHall(lumiko_);
    return app;
  }

  void Shot(App& app, std::string_view name) {
    app.Advance(4s);
    app.Shot(fmt::format("lumiko-signout-{}-{}", name, GetParam().size));
  }

  static std::int64_t UserId() {
    return Use<lumiko::Store>().Get(lumiko::keys::kUserId).ToInteger().value_or(0);
  }

  /// Through the menu's 切换账号, from the world the user is in, to the sign-in page.
  static void SignOutFromTheWorld(App& app) {
    app.Key("Escape");
    app.UntilPage("EscFramePage");
    app.Click("changeAccount");
    app.UntilPage("MainLogin");
  }

  /// "注销账号" on the ESC menu's account page, confirmed; `asked` runs while its question shows.
  static void Unregister(App& app, const std::function<void()>& asked = {}) {
    app.Key("Escape");
    app.UntilPage("EscFramePage");
    app.Click("accountSetting");
    app.UntilPage("AccountSettingPage");
    app.Click("unregister");
    app.UntilPage(lumiko::AlertWindow::kPageName);
    if (asked) asked();
    app.Click("confirm");
  }

  /// What is open besides the sign-in pages and the client's fixed layers.
  static std::vector<std::string> PagesLeftOver() {
    std::vector<std::string> names;
    for (const auto& page : Use<host::PageManager>().Pages()) {
      if (!page->IsOpen()) continue;
      const std::string& name = page->Name();
      if (name != "MainLogin" && name != "LoginBGPage") names.push_back(name);
    }
    return names;
  }

  /// The learning logs that the service holds for that user.
  /// The pupil, signed up before and named, in the hall: his id.
  std::int64_t PupilInTheHall(App& app) {
    lumiko_.SignUp(kPupil, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = '老用户' WHERE mobile = ?", {kPupil});
    EnterHallWithPassword(app, kPupil, kPassword);
    CloseServerNotice(app);
    return UserId();
  }

  List LearnLogs(std::int64_t userId) {
    return lumiko_->Sql("SELECT kind FROM learnLogs WHERE userId = ?", {userId});
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoSignOut, APupilLeavesTheHallWithHisStayLoggedAndNothingOfHisLeft) {
  App& app = StartClient();
  const std::int64_t pupil = PupilInTheHall(app);
  ASSERT_NE(pupil, 0);
  app.Advance(3s);

  SignOutFromTheWorld(app);
  EXPECT_FALSE(Use<host::Game>().IsStarted());
  // The stay in the hall was posted while the token was still there.
  app.Until([&] { return !LearnLogs(pupil).empty(); });
  EXPECT_THAT(log_.Text(), Not(HasSubstr("登录已过期")));
  EXPECT_THAT(PagesLeftOver(), IsEmpty());
  EXPECT_FALSE(Use<host::UserRecord>().id.has_value());
  EXPECT_TRUE(Use<lumiko::Store>().Get(lumiko::keys::kUserInfo).IsNil());
  app.Click("password_page");
  app.UntilPage("MainLogin");
  EXPECT_EQ(host::FindPage("MainLogin")->GetText("account"), "");
  Shot(app, "sign-in-after");

  // The same account again is greeted as one that comes back.
  app.Type("account", kPupil);
  app.Type("password", kPassword);
  if (!host::FindPage("MainLogin")->IsChecked("agree")) app.Click("agree");
  app.Click("login_password");
  app.UntilPage("StartLearning");
  app.Until("欢迎回来");
}

// A question or a pop-up of the mail box open under the menu when the pupil signs out closes with
// him: the next one to sign in would answer it for his own mails, or see this one's rewards.
TEST_P(LumikoSignOut, WhatThePupilHadOpenUnderTheMenuClosesWithHim) {
  App& app = StartClient();
  PupilInTheHall(app);
  lumiko_->Sql(
      "INSERT INTO mails(userId, title, content, sendTime, status, annexStatus, annexes) "
      "SELECT id, '本周学习奖励', '奖励', '2026-12-28 09:00:00', 1, 0, "
      "'[{\"prop_id\": 1, \"prop_num\": 50}]' FROM users WHERE mobile = ?",
      {std::string(kPupil)});
  struct Case {
    const char* press;
    const char* page;
  };
  for (const Case c : {Case{"delete_all", "MailConfirm"}, Case{"receive_one", "MailReward"}}) {
    SCOPED_TRACE(c.page);
    if (!Use<host::Game>().IsStarted()) {
      app.Click("password_page");
      app.UntilPage("MainLogin");
      app.Type("account", kPupil);
      app.Type("password", kPassword);
      if (!host::FindPage("MainLogin")->IsChecked("agree")) app.Click("agree");
      app.Click("login_password");
      app.UntilPage("StartLearning");
      app.Click("start_learning");
      app.Until([] { return Use<host::Game>().IsStarted(); });
      CloseServerNotice(app);
    }
    app.Click("ClickEmail");
    app.UntilPage("Mail");
    app.Click(c.press);
    app.UntilPage(c.page);
    app.Key("Escape");
    app.UntilPage("EscFramePage");
    ASSERT_TRUE(host::FindPage(c.page)) << "open under the menu";
    app.Click("changeAccount");
    app.UntilPage("MainLogin");
    EXPECT_THAT(PagesLeftOver(), IsEmpty());
  }
}

TEST_P(LumikoSignOut, AVisitorWhoSignedOutMakesANewAccountWithANewNumber) {
  App& app = StartClient();
  app.UntilPage("MainLogin");
  app.Click("agree");
  app.Click("login_visitor");
  app.UntilPage("GenAndName");
  app.Click("random_name");
  app.Click("create_role");
  app.UntilPage("StartLearning");
  // A role made just now is welcomed, not welcomed back.
  EXPECT_FALSE(app.Shows("欢迎回来"));
  app.Until("欢迎来到澜苔乡");
  Shot(app, "start-learning-new");
  const std::int64_t visitor = UserId();
  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });
  CloseServerNotice(app);
  app.Advance(3s);

  SignOutFromTheWorld(app);
  app.Until([&] { return !LearnLogs(visitor).empty(); });
  EXPECT_THAT(PagesLeftOver(), IsEmpty());

  // A new number signs in by code: a new account, which makes its role.
  lumiko_->ClearRequests();
  app.Type("account", kNewcomer);
  app.Click("get_code");
  app.Until("验证码获取成功");
  app.Type("verify_code", lumiko_.LastCode(kNewcomer));
  if (!host::FindPage("MainLogin")->IsChecked("agree")) app.Click("agree");
  app.Click("login_code");
  app.UntilPage("GenAndName");
  EXPECT_NE(UserId(), visitor);
  for (const auto& request : lumiko_->Requests({"POST", "/users/login"})) {
    EXPECT_TRUE(request.Json()["visitor_id"].IsNil());
  }
  const List row = lumiko_->Sql("SELECT mobile FROM users WHERE id = ?", {visitor});
  ASSERT_EQ(row.size(), 1u);
  EXPECT_TRUE(row[0]["mobile"].IsNil());
  app.Click("random_name");
  app.Click("create_role");
  app.UntilPage("StartLearning");
  app.Until("欢迎来到澜苔乡");
}

TEST_P(LumikoSignOut, FromTheOwnHomeTheHomesBarsGoAndTheStayThereIsLogged) {
  App& app = StartClient();
  const std::int64_t pupil = PupilInTheHall(app);
  ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
  app.Until([] { return Use<lumiko::SystemLumiko>().isHome; });
  app.Until([] { return host::FindPage("MainUIButtons") != nullptr; });
  app.Advance(3s);

  SignOutFromTheWorld(app);
  app.Until([&] {
    return !lumiko_->Sql("SELECT kind FROM learnLogs WHERE userId = ? AND kind = 'house'", {pupil})
                .empty();
  });
  EXPECT_THAT(PagesLeftOver(), IsEmpty());
  Shot(app, "sign-in-after-home");
}

/// Deleting the account, from the menu's account page as the privacy policy promises, ends its
/// tokens on the service: the stay in the world is logged before. A refused deletion leaves the
/// account, which goes back into the hall.
TEST_P(LumikoSignOut, DeletingTheAccountFromTheHallLogsHisStayFirst) {
  App& app = StartClient();
  const std::int64_t pupil = PupilInTheHall(app);
  ASSERT_NE(pupil, 0);
  bool shot = false;
  const auto unregister = [&] {
    Unregister(app, [&] {
      if (!std::exchange(shot, true)) Shot(app, "unregister-question");
    });
  };

  lumiko_->AddFault({.on = {"POST", "/users/logout"}, .status = 500});
  app.Advance(3s);
  unregister();
  app.Until([] { return !Runtime::Current().ExitStatus() && Use<host::Game>().IsStarted(); });
  app.Until("账号注销失败，请重试");
  EXPECT_EQ(LearnLogs(pupil).size(), 1u);
  EXPECT_NE(UserId(), 0) << "still signed in";
  // Back in the hall, whose server cannot be reached again.
  CloseServerNotice(app);

  lumiko_->ClearFaults();
  app.Advance(3s);
  unregister();
  app.Until([] { return Runtime::Current().ExitStatus().has_value(); });
  EXPECT_EQ(LearnLogs(pupil).size(), 2u);
  EXPECT_THAT(log_.Text(), Not(HasSubstr("登录已过期")));
  EXPECT_EQ(
      lumiko_->Sql("SELECT id FROM users WHERE id = ? AND unregisteredAt IS NOT NULL", {pupil})
          .size(),
      1u);
}

// With the service away the account cannot go: the pupil stays in the hall he was in, told once,
// and once the service is back the deletion goes through.
TEST_P(LumikoSignOut, DeletingTheAccountWhileTheServiceIsAwayLeavesHimWhereHeWas) {
  App& app = StartClient();
  const std::int64_t pupil = PupilInTheHall(app);
  ASSERT_NE(pupil, 0);
  app.Advance(3s);
  lumiko_.Stop();
  Unregister(app);
  app.Until("账号注销失败，请重试");
  // One failure is one notice on the screen.
  ASSERT_EQ(Use<host::Notices>().Shown().size(), 1u);
  EXPECT_EQ(Use<host::Notices>().Shown().front().text, "账号注销失败，请重试");
  app.Shot(fmt::format("lumiko-signout-unregister-away-{}", GetParam().size));
  EXPECT_TRUE(Use<host::Game>().IsStarted()) << "still in the hall";
  EXPECT_EQ(Use<lumiko::SystemLumiko>().Coursewares["wevora_project_id"], Value(1));
  EXPECT_NE(UserId(), 0) << "still signed in";
  host::ClosePage("AccountSettingPage");
  app.UntilClosed("AccountSettingPage");

  lumiko_.Restart();
  app.Advance(3s);
  Unregister(app);
  app.Until([] { return Runtime::Current().ExitStatus().has_value(); });
  EXPECT_EQ(
      lumiko_->Sql("SELECT id FROM users WHERE id = ? AND unregisteredAt IS NOT NULL", {pupil})
          .size(),
      1u);
}

// A deletion that the service made but whose answer was lost is no failure: the account is gone,
// and the client ends as after any deletion, instead of saying that it failed and sending the
// pupil into a hall that no longer lets his account in.
TEST_P(LumikoSignOut, ADeletionWhoseAnswerWasLostEndsAsTheServiceMadeIt) {
  App& app = StartClient();
  const std::int64_t pupil = PupilInTheHall(app);
  ASSERT_NE(pupil, 0);
  app.Advance(3s);
  lumiko_->AddFault({.on = {"POST", "/users/logout"}, .kind = local::Fault::Kind::LoseAnswer});
  app.notices.clear();
  Unregister(app);
  app.Until([&] {
    app.Advance(1s);
    return Runtime::Current().ExitStatus().has_value();
  });
  EXPECT_THAT(app.notices, Not(Contains("账号注销失败，请重试")));
  EXPECT_THAT(app.notices, Not(Contains("请先登录")));
  EXPECT_EQ(UserId(), 0) << "signed out";
  EXPECT_EQ(
      lumiko_->Sql("SELECT id FROM users WHERE id = ? AND unregisteredAt IS NOT NULL", {pupil})
          .size(),
      1u);
}

// The next start after a deletion, with the service there or away at first and back later, finds
// the sign-in page: the deleted account is neither signed in again nor offered on the page.
TEST_P(LumikoSignOut, ADeletedAccountIsNotSignedInAtTheNextStartAlsoWhenTheServiceIsLate) {
  App& app = StartClient();
  ASSERT_NE(PupilInTheHall(app), 0);
  app.Advance(3s);
  Unregister(app);
  app.Until([] { return Runtime::Current().ExitStatus().has_value(); });

  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "service late" : "service there");
    if (late) lumiko_.Stop();
    app.Restart();
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    app.Until([&] {
      app.Advance(1s);
      return host::FindPage("MainLogin") != nullptr;
    });
    if (late) lumiko_.Restart();
    for (int second = 0; second < 15; ++second) app.Advance(1s);
    EXPECT_FALSE(lumiko::LumikoService::IsSignedIn());
    EXPECT_FALSE(host::FindPage("StartLearning"));
    ASSERT_TRUE(host::FindPage("MainLogin"));
    app.Click("password_page");
    app.UntilPage("MainLogin");
    EXPECT_NE(host::FindPage("MainLogin")->GetText("account"), kPupil);
    Shot(app, late ? "after-deletion-late" : "after-deletion");
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoSignOut, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test
