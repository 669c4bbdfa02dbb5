#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/runtime/Environment.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/entities/EntityManager.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using Window = MainUIButtons::Window;

class HudTest : public test::LumikoTest {
 protected:
  void SetUp() override {
    LumikoTest::SetUp();
    kept_.Keep(Use<host::Filters>().AddFilter("SignInActivity.OnInit",
                                              [this](Args arguments) { signIn_ = arguments[0]; }));
  }
  MainUIButtons& Hud() { return Use<MainUIButtons>(); }
  gui::Rect RectOf(Window window) {
    const auto page = Hud().PageOf(window);
    return page && page->IsOpen() ? page->Params().rect : gui::Rect{};
  }
  std::vector<std::string> ButtonsOf(Window window) {
    std::vector<std::string> names;
    if (const auto page = Hud().PageOf(window)) {
      for (const Value& button : page->GetValue("hudButtons").Items()) {
        names.push_back(button["name"].TextOr());
      }
    }
    return names;
  }
  static bool NoticeShown(std::string_view text) {
    for (const host::Notice& notice : Use<host::Notices>().Shown()) {
      if (notice.text == text) return true;
    }
    return false;
  }

  Value signIn_;
  Lifetime kept_;
};

TEST_F(HudTest, NothingLateBringsAGroupBackOnceTheHudIsCleared) {
  Hud().ShowPage();
  ASSERT_TRUE(Hud().IsOpen(Window::common_left_window));
  ASSERT_TRUE(signIn_.IsFunction());
  Hud().JudgeNil();
  signIn_.Call({Record{{"type", 1}}});
  EXPECT_FALSE(Hud().IsOpen(Window::common_left_window)) << "the sign-in answer came late";
  EXPECT_TRUE(Hud().Group("left_buttons")[2].bShow) << "its entries still follow it";
  Hud().Table()["show_category_top_ui"].Call();
  EXPECT_FALSE(Hud().IsOpen(Window::category_top_window)) << "the mail box's refresh";

  Use<SystemLumiko>().Coursewares = Record{{"hide_menu", true}};
  Hud().ShowPage();
  Hud().show_main_open_ui();
  Hud().JudgeNil();
  Advance(16s);
  EXPECT_FALSE(Hud().IsOpen(Window::main_close_window)) << "the fold timer";
  EXPECT_FALSE(Hud().IsOpen(Window::main_open_window));
}

TEST_F(HudTest, TheInvitationSignInReachesTheActivityBarAfterAReducedHud) {
  Use<SystemLumiko>().Coursewares = Record{{"hide_menu", 1}};
  Hud().ShowPage();
  Hud().show_main_open_ui();
  EXPECT_EQ(Hud().main_open(), "main_open_pc");
  Use<SystemLumiko>().Coursewares = Value();
  Hud().ShowPage();
  Hud().UpdateSignIcon(true);
  const auto buttons = ButtonsOf(Window::main_open_window);
  EXPECT_NE(std::ranges::find(buttons, "invitesignin"), buttons.end());
  EXPECT_TRUE(Use<host::PageManager>().Find("MainUIButtons"));
}

TEST_F(HudTest, GroupsAreSizedAndPlacedByTheirShownEntries) {
  Use<host::UserRecord>().isVisitor = true;
  Hud().ShowPage();
  signIn_.Call({Record{{"type", 1}}});
  EXPECT_EQ(RectOf(Window::common_left_window).height, 5 * 129);
  EXPECT_EQ(ButtonsOf(Window::common_left_window),
            (std::vector<std::string>{"ClickEldership", "ClickUpBtn", "ClickNewYearSignin",
                                      "ClickTask", "ClickNewInviteCode"}));
  Use<host::UserRecord>().isVisitor = false;
  Hud().ShowPage();
  EXPECT_EQ(RectOf(Window::common_left_window).height, 4 * 129) << "after the upgrade";

  EXPECT_EQ(RectOf(Window::category_top_window), (gui::Rect{1287, 140, 500, 110}));
  kept_.Keep(Use<host::Filters>().AddFilter("Mod.Lumiko.Notice.GetNoticeList", [] {
    return List{Record{{"id", 1}}};
  }));
  Hud().show_category_top_ui();
  EXPECT_EQ(RectOf(Window::category_top_window), (gui::Rect{1162, 140, 625, 110}));

  // The entry that nothing shows stays out of the activity bar.
  const auto activity = ButtonsOf(Window::main_open_window);
  EXPECT_EQ(activity, (std::vector<std::string>{"audition", "goldenfall"}));

  Use<SystemLumiko>().Coursewares = Record{{"hide_menu", true}};
  Use<SystemLumiko>().RUZConnected = true;
  Hud().show_main_open_ui();
  EXPECT_EQ(RectOf(Window::main_open_window), (gui::Rect{637, 0, 646, 175}));
  EXPECT_EQ(ButtonsOf(Window::main_open_window).size(), 4u);
  Use<SystemLumiko>().RUZConnected = false;
  Hud().show_main_open_ui();
  EXPECT_EQ(RectOf(Window::main_open_window), (gui::Rect{695, 0, 530, 176}));
  EXPECT_EQ(ButtonsOf(Window::main_open_window).size(), 3u);
}

TEST_F(HudTest, TheSettingsButtonOpensTheMenuAndTheBarsButtonsAreCounted) {
  List tracked;
  kept_.Keep(Use<host::Filters>().AddFilter(
      "ClickStatistics", [&](Args arguments) { tracked.push_back(arguments[0]); }));
  Hud().Click("ClickSetting");
  EXPECT_TRUE(host::FindPage("EscFramePage"));
  Hud().Click("ClickTask");
  Hud().Click("ClickSamllMap");
  EXPECT_EQ(tracked, (List{Record{{"type", 22}}, Record{{"type", 11}}}));
}

TEST_F(HudTest, AnotherPlayerTenUnitsAwayCanBeClickedAndOneFurtherCannot) {
  EnterNewWorld();
  const math::Vec3 here = Use<host::EntityManager>().GetPlayer()->GetPosition();
  const auto click = [&](double apart) {
    Hud().show_interact_ui({.position = here + math::Vec3{0, 0, apart},
                            .userName = "bob",
                            .playerInfo = Record{{"userinfo", Record{{"id", 9}}}}});
  };
  click(10.5);
  EXPECT_TRUE(NoticeShown("距离玩家过远，走近点再尝试。"));
  EXPECT_TRUE(lumiko_->Requests({.target = "/house/user"}).empty());
  click(10);
  EXPECT_TRUE(RunUntil([&] { return !lumiko_->Requests({.target = "/house/user/9"}).empty(); }));
  Hud().SetInteract(false);
  Advance(4s);
  click(20);
  EXPECT_FALSE(NoticeShown("距离玩家过远，走近点再尝试。"));
}

}  // namespace
}  // namespace tovimar::lumiko
