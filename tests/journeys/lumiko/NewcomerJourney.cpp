#include <fmt/format.h>

#include "Mod/Lumiko/chat/newchat/ChatView.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "engine/gui/Screen.h"
#include "host/view/Hud.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/server/ServerProcess.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// A new pupil's road on a desktop, by clicks and typing only: the service as a new installation
// has it, with the hall as the entry course; the sign-up by SMS code, the role, the hall on the
// real multiplayer server, a chat line to another pupil there, and the day's sign-in reward. A
// visitor takes the same road and is told why he may not chat.

namespace tovimar::test {
namespace {

using lumiko::NewChatEdit;
using lumiko::NewChatWindow;
using testing::Contains;

class LumikoNewcomer : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  void SetUp() override {
    server_.emplace(ExampleConfig("config.xml", {{"9000", port_.Text()}}));
    if (!server_->WaitUntilLinked()) FAIL() << server_->Errors();
  }

  /// A client as `scripts/run profile=lumiko` starts it, past the age question.
  App& StartClient() {
    Environment::Table settings = lumiko_.Settings();
    const std::string server = "127.0.0.1:" + port_.Text();
    for (const char* name : {"lumiko_online_server", "lumiko_course_server", "lumiko_room_server"})
      settings[name] = server;
    App& app = Start(settings);
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    PassAgeQuestion(app);
    Plays(app);
    return app;
  }

  /// From the sign-in page's code form to the hall: the code that the service sent, the
  /// agreement, a role of the offered name, and "开始学习".
  void SignUpByCode(App& app, const std::string& mobile) {
    app.UntilPage("MainLogin");
    Shot(app, "code-page");
    app.Type("account", mobile);
    app.Click("get_code");
    app.Until("验证码获取成功");
    app.Type("verify_code", lumiko_.LastCode(mobile));
    app.Click("agree");
    Shot(app, "code-filled");
    app.Click("login_code");
    CreateRoleAndEnter(app);
  }

  void CreateRoleAndEnter(App& app) {
    app.UntilPage("GenAndName");
    Shot(app, "role");
    app.Click("create_role");
    app.UntilPage("StartLearning");
    Shot(app, "start-learning");
    app.Click("start_learning");
    PlayUntil(app, [&] { return (app.Activate(), InTheHall()); });
  }

  static bool InTheHall() {
    return Use<host::Game>().IsStarted() && host::FindPage(NewChatWindow::kPageName) != nullptr;
  }

  /// Whether the chat server has heard of the user's multiplayer world.
  bool InTheChatsWorld(std::int64_t userId) {
    return std::ranges::any_of(lumiko_->ChatFrames(), [&](const Value& frame) {
      return frame["cmd"] == Value("world") && frame["from"] == Value(userId);
    });
  }

  /// What the pupil writes in the mini chat's edit line, sent with its button.
  static void Say(App& app, std::string_view text) {
    app.Click("mini_say");
    app.UntilPage(NewChatEdit::kPageName);
    app.Type("chatedit_words", text);
    app.Click("chat_send");
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-newcomer-{}-{}", name, GetParam().size));
  }

  const ChinaTimeZone zone_;
  LumikoLocal lumiko_{true};
  const ReservedPort port_;
  std::optional<ServerProcess> server_;
};

TEST_P(LumikoNewcomer, APupilSignsUpMeetsAnotherInTheHallChatsAndTakesTheDaysReward) {
  // A pupil who has learned up to level 3 may chat; the other one is in the hall already.
  App& other = StartClient();
  lumiko_.SignUp("13900000302", "pass-word-302");
  lumiko_->Sql("UPDATE users SET level = 3, nickname = '小绿' WHERE mobile = '13900000302'");
  EnterHallWithPassword(other, "13900000302", "pass-word-302");
  PlayUntil(other, [&] { return (other.Activate(), InTheHall()); });

  App& pupil = StartClient();
  lumiko_.SignUp("13900000301", "pass-word-301");
  lumiko_->Sql("UPDATE users SET level = 3 WHERE mobile = '13900000301'");
  SignUpByCode(pupil, "13900000301");
  Shot(pupil, "hall");

  // The chat follows the multiplayer world at its heartbeat.
  PlayUntil(pupil, [&] { return InTheChatsWorld(1) && InTheChatsWorld(2); });
  Say(pupil, "大家好，我是新来的");
  PlayUntil(other, [&] { return other.Shows("大家好，我是新来的"); });
  Shot(other, "chat-heard");
  PlayUntil(pupil, [&] { return pupil.Shows("大家好，我是新来的"); });
  Shot(pupil, "chat-said");

  pupil.Click("ClickNewYearSignin");
  pupil.UntilPage("SignInActivity_day");
  Shot(pupil, "sign-in");
  pupil.Click("sign_1");
  pupil.UntilPage("EduMallPresent");
  Shot(pupil, "reward");
  pupil.Click("close_present");
  pupil.Activate();
  EXPECT_EQ(Wallet(1), 50);
}

TEST_P(LumikoNewcomer, AVisitorReachesTheHallAndIsToldWhyHeMayNotChat) {
  App& visitor = StartClient();
  visitor.UntilPage("MainLogin");
  visitor.Click("agree");
  visitor.Click("login_visitor");
  CreateRoleAndEnter(visitor);
  Shot(visitor, "visitor-hall");

  Say(visitor, "你好");
  // The mini chat keeps clear of the HUD's left column, longer for a visitor, and the item bar.
  app::Driver& driver = visitor.GetDriver();
  const gui::Rect column = driver.Find("ClickNewInviteCode").value().rect;
  for (const char* control : {"mini_tab_1", "mini_minimize", "chatedit_words", "chat_send"}) {
    const gui::Rect rect = driver.Find(control).value().rect;
    EXPECT_TRUE(rect.Intersection(column).IsEmpty()) << control;
    EXPECT_LE(rect.Bottom(), GetParam().height - host::ItemBarReach()) << control;
  }
  visitor.Advance(1s);
  EXPECT_THAT(visitor.notices, Contains(lumiko::chatview::kNeedLevel));
  Shot(visitor, "visitor-chat");
  EXPECT_TRUE(lumiko_->ChatFrames().empty() ||
              std::ranges::none_of(lumiko_->ChatFrames(), [](const Value& frame) {
                return frame["cmd"] == Value("sendbranchmsg");
              }));
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoNewcomer, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test
