#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/code/CodeGlobals.h"
#include "host/core/Events.h"
#include "host/core/GameMode.h"
#include "host/items/Inventory.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/view/SelectionManager.h"
#include "host/world/CreateNewWorld.h"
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

/// The course record belongs to its course: a world of the user's own after a course is no course
/// (built in, its stay not logged as the course's), and the course after it is one again.
TEST_F(LumikoWorldMode, AWorldOfHisOwnAfterACourseIsNoCourse) {
  App& app = SignedIn();
  ASSERT_TRUE(host::CreateNewWorld::CreateWorld({.worldname = "mine"}));
  const auto courseLogs = [this] {
    return lumiko_->Sql(
        "SELECT l.id FROM learnLogs l JOIN worlds w ON w.id = l.subjectId "
        "WHERE l.kind = 'courseware' AND w.wevoraProjectId = 146");
  };

  Enter(app, "/loadworld p146");
  ASSERT_TRUE(InPlayMode());
  app.Advance(2s);
  Enter(app, "/loadworld mine");
  EXPECT_TRUE(Use<lumiko::SystemLumiko>().Coursewares.IsNil());
  EXPECT_FALSE(InPlayMode()) << "a world of his own opens for building";
  EXPECT_TRUE(F5Passes(app));
  app.Until([&] { return courseLogs().size() == 1; });
  app.Advance(2s);

  Enter(app, "/loadworld p146");
  EXPECT_TRUE(InPlayMode());
  EXPECT_EQ(Use<lumiko::SystemLumiko>().Coursewares["wevora_project_id"].ToInteger(), 146);
  // Only the stay in the course was the course's.
  app.Advance(2s);
  EXPECT_EQ(courseLogs().size(), 1u);

  // A course that cannot be fetched leaves the hall its own record, and the next world is no
  // course either.
  lumiko_->Sql("INSERT INTO worlds(wevoraProjectId, name, world) VALUES (147, '坏课程', ?)",
               {lumiko_.PublishWorld("course147")});
  lumiko_->AddFault({.on = {"GET", "course147.zip"}, .status = 500});
  Enter(app, "/loadworld p1");
  app.Command("/loadworld p147");
  app.Until("无法获取世界，请检查网络后重试");
  host::ClosePage(host::MessageBox::kPageName);
  EXPECT_EQ(Use<lumiko::SystemLumiko>().Coursewares["wevora_project_id"].ToInteger(), 1);
  Enter(app, "/loadworld mine");
  EXPECT_TRUE(Use<lumiko::SystemLumiko>().Coursewares.IsNil());
  EXPECT_FALSE(InPlayMode());
}

}  // namespace
}  // namespace tovimar::test
