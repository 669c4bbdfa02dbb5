#include <fmt/format.h>

#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/TaskSystem/TaskSystem.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FeatKeyboard.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "engine/gui/Screen.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/FullChat.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The pages that open over a page of their own, a layer deeper than the HUD's buttons lead: each
// shades what it covers, on both screens and both profiles. The pictures go to $TOVIMAR_SHOTS.

namespace tovimar::test {
namespace {

constexpr char kMobile[] = "13900000345";
constexpr char kPassword[] = "layers-345";

class LumikoLayers : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& EnterCourse() {
    App& app = Start(ClientSettings(lumiko_, GetParam().touch));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    PassAgeQuestion(app);
    lumiko_.SignUp(kMobile, kPassword);
    EXPECT_TRUE(LogIn(app, kMobile, kPassword));
    Use<lumiko::TaskSystem>().GetTask();
    app.Until([] { return !Use<lumiko::TaskSystem>().Goal().empty(); });
    lumiko_->Sql("INSERT INTO worlds(wevoraProjectId, name, world) VALUES (345, '课程', ?)",
                 {lumiko_.PublishWorld("layers345")});
    app.Command("/loadworld 345");
    app.Until([] { return Use<host::Game>().IsStarted(); });
    app.Until([] { return Use<lumiko::MainUIButtons>().IsMoneyBarOpen(); });
    return app;
  }

  /// Fails the test with what the screen shows wrong now, and keeps its picture.
  void Look(App& app, std::string_view state) {
    const std::vector<std::string> faults = app.LayoutFaults();
    EXPECT_TRUE(faults.empty()) << state << ":\n" << fmt::format("{}", fmt::join(faults, "\n"));
    app.Shot(fmt::format("layers-{}-{}", state, GetParam().name));
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoLayers, ThePasswordPageShadesTheAccountPageBelowIt) {
  App& app = EnterCourse();
  app.Click("ClickSetting");
  app.Click("账号设置");
  app.UntilPage("AccountSettingPage");
  app.Click("setpassword");
  // An account with a password chooses how to prove it first.
  app.UntilPage("PasswordMode");
  app.Advance(1s);
  Look(app, "password-mode");
  app.Click("by_old");
  app.UntilPage("PasswordSettingPage");
  app.Advance(1s);
  Look(app, "password");
  // The account page below it is out of reach until it closes.
  EXPECT_FALSE(app.GetDriver().Find("account_close"));
}

TEST_P(LumikoLayers, TheChatNameMenuShadesTheChatWindowBelowIt) {
  App& app = EnterCourse();
  OpenFullChat(app);
  app.Advance(1s);
  Look(app, "chat");
  using lumiko::newchat::NewChatWindowV2;
  Use<NewChatWindowV2>().OnClickName("900345:小红同学", "你好", "1");
  app.UntilPage(NewChatWindowV2::kPopName);
  app.Advance(1s);
  Look(app, "chat-name-menu");
  // A click beside the menu closes it and leaves the chat window open.
  app.Click("chat_pop_mask");
  app.UntilClosed(NewChatWindowV2::kPopName);
  EXPECT_TRUE(host::FindPage(NewChatWindowV2::kPageName));
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoLayers, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
