#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/MainLogin/MainLogin.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/service/LumikoService.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "engine/gui/Screen.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr char kMobile[] = "13900000101";

class LumikoAccount : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  void Announce() {
    lumiko_->Sql(
        "INSERT INTO announcements(title, content, flag, publishTime) VALUES "
        "('寒假活动开始啦，快来参加吧', '第一行\n第二行', 1, '2026-12-28 10:00:00')");
  }

  /// After the notices of the last steps have gone, unless it is in a world: there the room
  /// server, which the journey does not run, soon says that it cannot be reached.
  void Shot(App& app, std::string_view name) {
    if (!Use<host::Game>().IsStarted()) app.Advance(4s);
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  }

  /// Long enough for a remembered token's quiet retry, once the service is back, to sign its
  /// account in where nobody uses the sign-in page; sooner where it does.
  static void WaitOutTheQuietRetry(App& app) {
    for (int second = 0; second < 150 && !lumiko::LumikoService::IsSignedIn(); ++second) {
      app.Advance(1s);
    }
  }

  /// The room server, which the journey does not run, says in a world that it cannot be reached.
  static void DismissRoomServerBox(App& app) {
    if (app.Shows("无法链接到这个服务器")) app.Click("OK");
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoAccount, ANewcomerSignsInByCodeCreatesARoleAndEntersTheHall) {
  App& app = Start(lumiko_.Settings());
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  PublishHall(lumiko_);
  Announce();

  // A fresh profile asks for the age first: under 14, then the guardian agreed.
  app.UntilPage("AlertWindow");
  app.Until("青少年守护");
  Shot(app, "age-question");
  app.Click("cancel");
  app.Until("征求监护人意见");
  Shot(app, "age-guardian");
  EXPECT_FALSE(host::FindPage("MainLogin"));
  app.Click("confirm");
  app.UntilPage("MainLogin");
  EXPECT_EQ(Use<host::LocalData>().LoadLocalData("isMinorsProtection"), Value(true));
  Shot(app, "login-code");

  // The three documents open over the page and close again.
  for (const auto& [link, page] :
       {std::pair{"user_agreement", "UserAgreement"}, std::pair{"privacy_policy", "PrivacyPolicy"},
        std::pair{"minors_protection", "MinorsProtection"}}) {
    app.Click(link);
    app.UntilPage(page);
    Shot(app, fmt::format("agreement-{}", link));
    app.Click("agreement_close");
    app.UntilClosed(page);
  }

  // Nothing is sent before the fields and the agreement are there.
  app.Click("login_code");
  app.Until("请输入手机号码");
  app.Type("account", kMobile);
  app.Click("login_code");
  app.Until("请先获取验证码");
  app.Click("get_code");
  app.Until("验证码获取成功");
  app.Type("verify_code", lumiko_.LastCode(kMobile));
  app.Click("login_code");
  app.Until("还请仔细阅读并同意");
  app.Click("agree");
  lumiko_->ClearRequests();
  app.Click("login_code");

  app.UntilPage("GenAndName");
  Shot(app, "role");
  app.Click("girl");
  app.Click("random_name");
  app.Click("create_role");
  app.UntilPage("StartLearning");
  EXPECT_FALSE(Use<host::UserRecord>().nickName.value_or("").empty());
  Shot(app, "start-learning");

  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });
  EXPECT_THAT(log_.Text(), HasSubstr("/ruz connect -app=Lumiko -isSyncCmd 1"));
  EXPECT_THAT(lumiko_.RequestLines(), Contains("GET /api/game/worlds/course-entry"));
  EXPECT_THAT(lumiko_.RequestLines(), Contains("GET /api/game/mails"));
  EXPECT_THAT(lumiko_.RequestLines(), Contains("POST /api/game/tasks/user-tasks"));
  // The console connects the chat to the service's chat server, and lets the shop's avatars in.
  app.Until([] { return Use<lumiko::NewLumikoChatChannel>().IsConnected(); });
  EXPECT_THAT(lumiko_.RequestLines(), Contains("GET /api/game/shop/item-list"));
  EXPECT_EQ(Use<lumiko::SystemLumiko>().Coursewares["wevora_project_id"], Value(1));
  EXPECT_FALSE(host::FindPage("StartLearning"));
  EXPECT_FALSE(host::FindPage("LoginBGPage"));

  // The announcement comes two seconds after the hall, once.
  EXPECT_FALSE(host::FindPage("Notice"));
  app.Advance(2s);
  app.UntilPage("Notice");
  Shot(app, "notice");
  CloseServerNotice(app);
  app.Click("notice_close");
  app.Command("/loadworld 1");
  app.Until([] { return Use<host::Game>().IsStarted(); });
  app.Advance(3s);
  DismissRoomServerBox(app);
  EXPECT_FALSE(host::FindPage("Notice"));
  EXPECT_THAT(lumiko_.RequestLines(), Contains("GET /api/game/game-announcements"));

  // A restart signs in by the kept token, which no log holds.
  const std::string token = lumiko::LumikoService::GetToken();
  ASSERT_FALSE(token.empty());
  lumiko_->ClearRequests();
  app.Restart();
  app.UntilPage("StartLearning");
  EXPECT_THAT(lumiko_.RequestLines(), Contains("GET /api/game/users/me-with-token"));
  EXPECT_THAT(log_.Text(), Not(HasSubstr(token)));
}

// A role whose answer does not come is not told as refused: when the service made it (the answer
// was lost), the next press goes on with that role instead of renaming it, which would use up the
// free rename; when the service was away, the next press makes the role with the name typed then.
TEST_P(LumikoAccount, ARoleWhoseAnswerDidNotComeIsNotLostNorRenamed) {
  struct Case {
    const char* what;
    local::Fault::Kind fault;
    const char* kept;
  };
  for (const Case& step : {Case{"answer lost", local::Fault::Kind::LoseAnswer, "小明"},
                           Case{"service away", local::Fault::Kind::Drop, "小红"}}) {
    SCOPED_TRACE(step.what);
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    app.UntilPage("MainLogin");
    app.Click("agree");
    app.Click("login_visitor");
    app.UntilPage("GenAndName");
    lumiko_->AddFault({.on = {"PUT", "/users/profile"}, .kind = step.fault});
    app.Type("nickname", "小明");
    app.Click("create_role");
    app.Until(lumiko::api::kUnreachableNotice);
    EXPECT_THAT(app.notices, Not(Contains("创建角色失败")));
    EXPECT_TRUE(host::FindPage("GenAndName"));

    lumiko_->ClearFaults();
    app.Type("nickname", "小红");
    app.Click("create_role");
    app.UntilPage("StartLearning");
    app.Until(step.kept);
    EXPECT_EQ(Use<host::UserRecord>().nickName, step.kept);
    const Value user = lumiko_->Sql("SELECT nickname, renamed FROM users ORDER BY id DESC")[0];
    EXPECT_EQ(user["nickname"], Value(step.kept));
    EXPECT_EQ(user["renamed"], Value(0)) << "the first rename stays free";
    Shot(app, fmt::format("role-unheard-{}", step.fault == local::Fault::Kind::Drop));
    // The next case is another newcomer on a machine of her own.
    app.Stop();
  }
}

// The rest reminder counts from the last sign-in: a newcomer who signs in after 39 minutes on the
// sign-in page is reminded once, 40 minutes after it, and not at the 40th minute of the run.
TEST_P(LumikoAccount, TheRestReminderCountsFromTheSignInAndComesOnce) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  const auto reminders = [&] {
    return std::ranges::count_if(
        app.notices, [](const std::string& notice) { return text::Contains(notice, "40分钟"); });
  };
  app.UntilPage("MainLogin");
  for (int minute = 0; minute < 39; ++minute) app.Advance(1min);
  app.Click("agree");
  app.Click("login_visitor");
  app.UntilPage("GenAndName");
  for (int minute = 0; minute < 39; ++minute) app.Advance(1min);
  EXPECT_EQ(reminders(), 0);
  app.Advance(1min);
  app.Until("您已连续使用了40分钟");
  Shot(app, "rest-reminder");
  EXPECT_EQ(reminders(), 1);
}

// A start that finds the service away cannot try the remembered account: the pupil is told, and
// is on the sign-in page, where she would have to type what she may not know. Once the service is
// back, the remembered account signs her in by itself, as the next start would.
TEST_P(LumikoAccount, ARememberedAccountThatFoundNoServiceAtTheStartSignsInOnceItIsBack) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp(kMobile, "remembered-101");
  lumiko_->Sql("UPDATE users SET nickname = '小记' WHERE mobile = ?", {kMobile});
  PublishHall(lumiko_);
  EnterHallWithPassword(app, kMobile, "remembered-101");

  lumiko_.Stop();
  app.Restart();
  // The token's request is tried again at the request layer's spacing before it gives up.
  app.Until([&] {
    app.Advance(1s);
    return host::FindPage("MainLogin") != nullptr;
  });
  EXPECT_THAT(app.notices, Contains(lumiko::api::kUnreachableNotice));
  EXPECT_FALSE(lumiko::LumikoService::IsSignedIn());
  Shot(app, "remembered-away");

  lumiko_.Restart();
  app.Until([&] {
    app.Advance(1s);
    return host::FindPage("StartLearning") != nullptr;
  });
  EXPECT_FALSE(host::FindPage("MainLogin"));
  EXPECT_EQ(lumiko::LumikoService::GetAccount(), kMobile);
  app.Until("小记");
  Shot(app, "remembered-back");
  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });
}

// The client starts while the service is away: the remembered sister's token gets no answer and
// the code page opens, the token kept. Her brother switches to the password page to type his own
// account, and back and forth once the service is back: the switches open the pages, neither they
// nor the token's quiet retry sign her in once he uses the page, and he signs in as himself.
TEST_P(LumikoAccount,
       AfterAStartWithoutTheServiceTheLoginPagesSwitchWithoutSigningInTheRemembered) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  PublishHall(lumiko_);
  constexpr char kBrother[] = "13900000102";
  constexpr char kPassword[] = "account-102";
  for (const char* mobile : {kMobile, kBrother}) {
    lumiko_.SignUp(mobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?",
                 {mobile == kMobile ? "小林" : "小弟", mobile});
  }
  EnterHallWithPassword(app, kMobile, kPassword);
  const std::optional<std::int64_t> sister = Use<host::UserRecord>().id;
  app.Stop();

  lumiko_.Stop();
  app.Restart();
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  app.Advance(20s);
  app.UntilPage("MainLogin");
  app.Click("password_page");
  lumiko_.Restart();
  for (const char* page : {"code_page", "password_page"}) {
    SCOPED_TRACE(page);
    app.Click(page);
    WaitOutTheQuietRetry(app);
    EXPECT_TRUE(host::FindPage("MainLogin"));
    EXPECT_FALSE(host::FindPage("StartLearning")) << "signed in by the remembered token";
  }
  Shot(app, "login-after-a-start-away");
  app.Type("account", kBrother);
  app.Type("password", kPassword);
  // The agreement stays ticked on this machine.
  app.Click("login_password");
  app.UntilPage("StartLearning");
  app.Advance(12s);
  EXPECT_NE(Use<host::UserRecord>().id, sister);
  EXPECT_EQ(lumiko::LumikoService::GetAccount(), kBrother);
}

// The same start, and on the code page that opened the brother types his own number, and no more,
// before the service is back: typing is using the page too, and the remembered token's quiet retry
// neither signs his sister in under his hands nor takes away the page with what he typed.
TEST_P(LumikoAccount, AnotherNumberTypedAfterAStartWithoutTheServiceStopsTheRemembered) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  PublishHall(lumiko_);
  constexpr char kBrother[] = "13900000103";
  lumiko_.SignUp(kMobile, "account-101");
  lumiko_->Sql("UPDATE users SET nickname = '小林' WHERE mobile = ?", {kMobile});
  EnterHallWithPassword(app, kMobile, "account-101");
  app.Stop();

  lumiko_.Stop();
  app.Restart();
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  app.Advance(20s);
  app.UntilPage("MainLogin");
  app.Type("account", kBrother);
  lumiko_.Restart();
  WaitOutTheQuietRetry(app);
  EXPECT_FALSE(lumiko::LumikoService::IsSignedIn()) << "signed in by the remembered token";
  ASSERT_TRUE(host::FindPage("MainLogin"));
  EXPECT_EQ(host::FindPage("MainLogin")->GetText("account"), kBrother);
  Shot(app, "login-typed-after-a-start-away");
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoAccount, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test
