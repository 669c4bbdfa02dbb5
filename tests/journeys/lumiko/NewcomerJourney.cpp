#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerInfo.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/chat/newchat/ChatView.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/GameMode.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "host/view/Hud.h"
#include "host/view/SelectionManager.h"
#include "host/world/Game.h"
#include "local/standins/UpdateServer.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/server/ServerProcess.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// A new pupil's road on a desktop, by clicks and typing only: the service as a new installation
// has it, with the hall as the entry course; the sign-up by SMS code, the role, the hall on the
// real multiplayer server, a chat line to another pupil there, and the day's sign-in reward. A
// visitor takes the same road and is told why he may not chat. Two newcomers make friends and
// write privately; a newcomer builds her home, saves it, and finds it again after a restart.

namespace tovimar::test {
namespace {

using lumiko::NewChatEdit;
using lumiko::NewChatWindow;
using testing::Contains;

class LumikoNewcomer : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  void SetUp() override {
    // With the education service's key, as scripts/run gives it.
    server_.emplace(
        ExampleConfig("config.xml", {{"9000", port_.Text()},
                                     {"http://127.0.0.1:8290/api/game/online/play-token/key",
                                      lumiko_.Url("/api/game/online/play-token/key")}}));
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

  /// A pupil of that number who may chat, through the code form, the role and into the hall.
  App& Newcomer(const std::string& mobile) {
    App& app = StartClient();
    lumiko_.SignUp(mobile, "pass-" + mobile);
    lumiko_->Sql("UPDATE users SET level = 3 WHERE mobile = ?", {mobile});
    SignUpByCode(app, mobile);
    return app;
  }

  struct Account {
    std::int64_t id;
    std::string no, nickname;
  };
  Account AccountOf(App& app) {
    app.Activate();
    const std::int64_t id = *Use<host::UserRecord>().id;
    const Value row = lumiko_->Sql("SELECT no, nickname FROM users WHERE id = ?", {id})[0];
    return {id, row["no"].TextOr(), row["nickname"].TextOr()};
  }

  /// The name over the head of the other player whose user id that is, once it has come.
  static std::optional<std::string> HeadName(std::int64_t userId) {
    ruz::GeneralGameWorld* world = lumiko::online::GeneralGameClient::Get().GetWorld();
    if (!world) return std::nullopt;
    for (const auto& [name, player] : world->GetPlayerManager().GetPlayers()) {
      const Record user = ruz::UserInfo::Read(player->GetPlayerInfo()["userinfo"]);
      if (user["id"] != Value(userId)) continue;
      for (const host::HeadOnLine& line : player->GetHeadOnLines()) {
        if (line.fontSize == 14) return line.text;
      }
    }
    return std::nullopt;
  }

  /// Right-clicks at that point and gives the block placed there.
  static host::BlockPos Build(gui::Point at) {
    gui::Screen& screen = Use<gui::Screen>();
    screen.MoveMouse(at);
    screen.Click(at, gui::MouseButton::Right);
    const auto pick = host::SelectionManager::MousePickBlock();
    if (!pick) throw std::runtime_error("nothing was built");
    return pick->pos;
  }

  /// From the hall's map to the own home.
  static void GoHome(App& app) {
    app.Click("ClickSamllMap");
    app.Click("entrance_home_world");
    app.Click("home_world_mine");
    app.Click("to_where_go");
    app.Until([] {
      const auto& lumiko = Use<lumiko::SystemLumiko>();
      return lumiko.isHome && !lumiko.isLoadingHome && Use<host::Game>().IsStarted();
    });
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

TEST_P(LumikoNewcomer, TwoNewcomersBecomeFriendsAndWritePrivately) {
  App& other = Newcomer("13900000311");
  App& pupil = Newcomer("13900000312");
  const Account a = AccountOf(pupil);
  const Account b = AccountOf(other);

  // Each sees the other under the name of the role, not the user number.
  PlayUntil(pupil, [&] { return (pupil.Activate(), HeadName(b.id) == b.nickname); });
  PlayUntil(other, [&] { return (other.Activate(), HeadName(a.id) == a.nickname); });

  pupil.Activate();
  pupil.Click("ClickFriend");
  pupil.UntilPage("NewFriendView");
  pupil.Click("show_add");
  pupil.UntilPage("NewFriendAddView");
  pupil.Type("friend_keyword", b.no);
  pupil.Click("search_friend");
  pupil.Until(b.nickname);
  pupil.Click("apply_friend");
  pupil.Until(fmt::format("已向{}发送了好友申请", b.nickname));
  pupil.Click("add_close");

  other.Activate();
  other.Click("ClickFriend");
  other.UntilPage("NewFriendView");
  other.Click("friend_tab_request");
  other.Click(fmt::format("accept_{}", a.id));
  other.Until("暂时没有好友申请");
  other.Click("friend_tab_my_friend");
  other.Until(a.nickname);
  Shot(other, "friends");
  other.Click("friend_close");
  pupil.Activate();
  pupil.Click("friend_tab_my_friend");
  pupil.Until("好友：1/200");
  pupil.Click("friend_close");

  // A line in the hall; its sender's avatar in the full window leads to the private tab.
  PlayUntil(pupil, [&] { return InTheChatsWorld(a.id) && InTheChatsWorld(b.id); });
  Say(other, "我们是好朋友啦");
  PlayUntil(pupil, [&] { return pupil.Shows("我们是好朋友啦"); });
  pupil.Click("mini_expand");
  pupil.UntilPage(lumiko::newchat::NewChatWindowV2::kPageName);
  pupil.Click(fmt::format("chat_head_{}", b.id));
  pupil.Click("chat_menu_private");
  pupil.Type("new_chatedit_words", "周末一起搭房子");
  pupil.Click("chat_send");
  Shot(pupil, "private-said");
  other.Activate();
  other.Click("mini_tab_3");
  PlayUntil(other, [&] { return other.Shows("周末一起搭房子"); });
  Shot(other, "private-heard");
}

TEST_P(LumikoNewcomer, ANewcomerBuildsHerHomeSavesItAndFindsItAgainAfterARestart) {
  App& pupil = Newcomer("13900000321");
  GoHome(pupil);
  Shot(pupil, "home");

  // The home button builds; pressed again, it offers to save.
  pupil.Click("ClickHome");
  pupil.Until([] { return Use<host::GameMode>().IsEditor(); });
  pupil.UntilPage("LumikoQuickSelectBar");
  std::vector<host::BlockPos> built;
  for (const double x : {0.45, 0.55}) {
    built.push_back(Build({GetParam().width * x, GetParam().height * 0.75}));
  }
  Shot(pupil, "home-built");
  pupil.Click("ClickHome");
  pupil.Click("save_open");
  Shot(pupil, "home-save");
  pupil.Click("save_confirm");
  pupil.Until([&] {
    return std::ranges::count(pupil.notices, "家园世界上传成功") == 1 &&
           !Use<host::GameMode>().IsEditor();
  });
  const auto holds = [&] {
    return std::ranges::all_of(built, [](const host::BlockPos& at) {
      return Use<host::BlockEngine>().GetBlockId(at) != 0;
    });
  };

  // Back in the hall the home's bar and its building rewards stay behind.
  pupil.Key("Escape");
  pupil.Click("返回大厅");
  PlayUntil(pupil,
            [&] { return (pupil.Activate(), InTheHall() && !Use<lumiko::SystemLumiko>().isHome); });
  pupil.Advance(1s);
  EXPECT_FALSE(host::FindPage("LumikoQuickSelectBar")) << "the home's bar";
  EXPECT_FALSE(host::FindPage("HomeRewardsMain")) << "the home's building rewards";
  GoHome(pupil);
  EXPECT_TRUE(holds());

  pupil.Restart();
  pupil.UntilPage("StartLearning");
  pupil.Click("start_learning");
  PlayUntil(pupil, [&] { return (pupil.Activate(), InTheHall()); });
  GoHome(pupil);
  EXPECT_TRUE(holds());
  Shot(pupil, "home-again");
}

TEST_P(LumikoNewcomer, TheUpdateOfferAtTheStartStandsOverTheSignInPage) {
  const auto updates = local::UpdateServer::Start();
  ASSERT_TRUE(updates);
  (*updates)->Publish("1.0.0", {{"news.txt", "old"}});
  (*updates)->Publish("1.0.1", {{"news.txt", "new"}});
  const TempFolder config;
  WriteFile(config / "updater.xml",
            fmt::format("<configs><version>{}</version><hosts><host>{}</host></hosts></configs>",
                        (*updates)->Url("/version"), (*updates)->Url("/")));
  Environment::Table settings = lumiko_.Settings();
  settings["updater_config"] = (config / "updater.xml").string();
  App& app = Start(settings);
  WriteFile(app.data / "version.txt", "ver=1.0.0\n");
  app.Restart();
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  PassAgeQuestion(app);
  app.UntilPage("MainLogin");
  app.Until("发现新版本");
  Shot(app, "update-offer");
  app.Click("关闭");
  app.UntilClosed("AutoUpdater.UpdaterPage");
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoNewcomer, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test
