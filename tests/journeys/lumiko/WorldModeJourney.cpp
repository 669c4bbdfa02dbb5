#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/code/CodeGlobals.h"
#include "host/core/Events.h"
#include "host/core/GameMode.h"
#include "host/items/Inventory.h"
#include "host/view/SelectionManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The mode each world starts in, whatever the world before it was left in: the own home and the
// hall and course worlds in play mode, where a pupil in the released client has the keys locked.

namespace tovimar::test {
namespace {

constexpr char kMobile[] = "13900000445";
constexpr char kPassword[] = "mode-445";
constexpr gui::Point kGround{800, 450};

class LumikoWorldMode : public Journey {
 protected:
  App& SignedIn() {
    Environment::Table settings = lumiko_.Settings();
    settings["lumikoenv"] = "RELEASE";
    App& app = PassAgeQuestion(Start(settings));
    Use<gui::Screen>().Resize({1920, 1080});
    PublishHall(lumiko_);
    lumiko_->Sql("INSERT INTO worlds(wevoraProjectId, name, world) VALUES (146, '课程', ?)",
                 {lumiko_.PublishWorld("course146")});
    lumiko_.SignUp(kMobile, kPassword);
    EXPECT_TRUE(LogIn(app, kMobile, kPassword));
    for (const char* page : {"MainLogin", "LoginBGPage"}) {
      if (const auto shown = host::FindPage(page)) shown->CloseWindow();
    }
    return app;
  }

  /// Waits for the new world itself: the course record changes before its download, while the
  /// world before is still open in its own mode.
  static void Enter(App& app, const std::string& command) {
    int loads = 0;
    const Subscription loaded = Use<host::Events>().AddEventListener(
        host::kWorldLoaded, [&loads](const Value&) { ++loads; });
    app.Command(command);
    app.Until([&] { return loads > 0 && Use<host::Game>().IsStarted(); });
    DismissServerNotice(app);
  }

  static bool InPlayMode() { return !Use<host::GameMode>().IsEditor(); }

  /// Whether a press of F5 reached the world's programs.
  static bool F5Passes(App& app) {
    bool heard = false;
    const Subscription listening = Use<host::CodeGlobals>().RegisterKeyPressedEvent(
        "DIK_F5", [&heard](const Value&) { heard = true; });
    app.Key("F5");
    return heard;
  }

  LumikoLocal lumiko_;
};

TEST_F(LumikoWorldMode, EveryWorldStartsInPlayModeAfterTheOwnHomeWasEdited) {
  App& app = SignedIn();

  // The hall straight after the sign-in, and a course.
  Enter(app, "/loadworld p1");
  EXPECT_TRUE(InPlayMode()) << "hall";
  Enter(app, "/loadworld p146");
  EXPECT_TRUE(InPlayMode()) << "course";

  // Edited at home, then the hall; edited at home again, then a course straight from there.
  const auto editAtHome = [&app] {
    ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
    app.Until([] { return Use<lumiko::SystemLumiko>().isHome; });
    EXPECT_TRUE(InPlayMode()) << "home";
    Use<lumiko::HomeManage>().ChangeGameMode();
    ASSERT_FALSE(InPlayMode());
  };
  editAtHome();
  Enter(app, "/loadworld p1");
  EXPECT_TRUE(InPlayMode()) << "hall after the home";
  ShotsAtBothSizes(app, "lumiko-world-mode-hall");
  editAtHome();
  Enter(app, "/loadworld p146");
  EXPECT_TRUE(InPlayMode()) << "course after the home";
  // The released client keeps a pupil's F5 from the course's programs, and his clicks build and
  // break nothing.
  EXPECT_FALSE(F5Passes(app));
  gui::Screen& screen = Use<gui::Screen>();
  screen.MoveMouse(kGround);
  app.Advance(100ms);
  const auto picked = host::SelectionManager::MousePickBlock();
  ASSERT_TRUE(picked.has_value());
  const int ground = Use<host::BlockEngine>().GetBlockId(picked->pos);
  const host::BlockPos above{picked->pos.x, picked->pos.y + 1, picked->pos.z};
  Use<host::Inventory>().RightHand() = {.id = ground};
  for (const gui::MouseButton button : {gui::MouseButton::Left, gui::MouseButton::Right}) {
    screen.Click(kGround, button);
    app.Advance(100ms);
  }
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(picked->pos), ground);
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(above), 0);
}

}  // namespace
}  // namespace tovimar::test
