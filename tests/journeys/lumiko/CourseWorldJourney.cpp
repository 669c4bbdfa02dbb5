#include "Mod/Lumiko/filters/HostHooks.h"
#include "Mod/Lumiko/service/LumikoService.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/blocks/BlockTypes.h"
#include "host/code/CodeAPI.h"
#include "host/code/CodeGlobals.h"
#include "host/core/GameMode.h"
#include "host/items/Inventory.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "host/world/WorldCommon.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The console's page is not here yet, so the journey signs in as that page does and then types
// the load-world command.

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::EndsWith;

constexpr char kMobile[] = "13900000145";
constexpr char kPassword[] = "course-145";
constexpr char kConfig[] = "subject=10\n";
constexpr gui::Point kGround{800, 450};

class LumikoCourseWorld : public Journey {
 protected:
  void SignIn(App& app) {
    ASSERT_TRUE(LogIn(app, kMobile, kPassword));
    // As the console's sign-in would, which closes the sign-in pages.
    for (const char* page : {"MainLogin", "LoginBGPage"}) {
      if (const auto shown = host::FindPage(page)) shown->CloseWindow();
    }
  }

  /// A course world's archive on the service, with its settings file, as project 145.
  void PublishCourse() {
    lumiko_->Sql("INSERT INTO worlds(wevoraProjectId, name, world) VALUES (145, '课程', ?)",
                 {lumiko_.PublishWorld("course145", {{"config/config.txt", kConfig}})});
  }

  LumikoLocal lumiko_;
};

TEST_F(LumikoCourseWorld, LoadsACourseByItsIdLocksKeysAndLogsTheStay) {
  Environment::Table settings = lumiko_.Settings();
  settings["lumikoenv"] = "RELEASE";
  App& app = PassAgeQuestion(Start(settings));
  lumiko_.SignUp(kMobile, kPassword);
  SignIn(app);
  PublishCourse();
  lumiko_->ClearRequests();

  // An id that the service does not know enters nothing.
  app.Command("/loadworld p98765");
  app.Until("获取世界失败");
  EXPECT_FALSE(Use<host::Game>().IsStarted());

  lumiko_->AddFault({.on = {"GET", "course145.zip"}, .kind = local::Fault::Kind::Hold});
  app.Command("/loadworld p145");
  app.UntilPage("DownloadWorld");
  ShotsAtBothSizes(app, "lumiko-course-download");
  lumiko_->ReleaseHeld();
  app.Until([] { return Use<host::Game>().IsStarted(); });
  EXPECT_THAT(Use<host::WorldCommon>().GetWorldPath(), EndsWith(".zip"));
  EXPECT_THAT(lumiko_.RequestLines(), Contains("GET /api/game/worlds/wevora/145"));
  const Value& course = Use<lumiko::SystemLumiko>().Coursewares;
  EXPECT_EQ(course["wevora_project_id"], Value(145));
  EXPECT_EQ(course["config"], Value(kConfig));
  ShotsAtBothSizes(app, "lumiko-course-world");
  // The world's programs have the common functions.
  const Value& common = Use<host::CodeAPI>().Functions()["CommonFunc"];
  EXPECT_EQ(common["GetRoomPlayerCount"].Call(), Value(0));
  EXPECT_EQ(common["isIOSPlatform"].Call(), Value(false));

  // A code block of a course opens in the client's own editor. The course starts in play mode;
  // the block is placed in edit mode, as its author would.
  EXPECT_FALSE(Use<host::GameMode>().IsEditor());
  app.Command("/mode edit");
  Use<host::Inventory>().RightHand() = {.id = host::block_id::kCodeBlock};
  gui::Screen& screen = Use<gui::Screen>();
  screen.MoveMouse(kGround);
  screen.Click(kGround, gui::MouseButton::Right);
  screen.Click(kGround, gui::MouseButton::Right);
  app.UntilPage("BlockEditor");
  EXPECT_EQ(host::FindPage("BlockEditor")->Params().url,
            "Mod/Lumiko/cellar/CodeBlock/CodeBlockWindowDefault.html");
  ShotsAtBothSizes(app, "lumiko-code-block-editor");
  app.Click("cancel");

  // A student playing in the release environment cannot reload or open the tools.
  app.Command("/mode game");
  std::vector<std::string> heard;
  const auto listen = [&](const char* key) {
    return Use<host::CodeGlobals>().RegisterKeyPressedEvent(
        key, [&heard, key](const Value&) { heard.emplace_back(key); });
  };
  const Subscription f5 = listen("DIK_F5");
  const Subscription g = listen("DIK_G");
  app.Key("F5");
  app.Key("G");
  EXPECT_EQ(heard, std::vector<std::string>{"DIK_G"});

  Use<host::Game>().Exit();
  app.Until([&] { return !lumiko_->Sql("SELECT * FROM learnLogs").empty(); });
  EXPECT_THAT(lumiko_.RequestLines(), Contains("POST /api/game/courseware-learn-log"));
}

}  // namespace
}  // namespace tovimar::test
