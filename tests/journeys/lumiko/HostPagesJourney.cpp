#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "engine/gui/Screen.h"
#include "host/items/Inventory.h"
#include "host/ui/HostPages.h"
#include "host/ui/PageManager.h"
#include "host/view/CameraController.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The host's own small windows, drawn by the education client in its look, inside a course. Each
// stands on its own shade, over the HUD and the chat, which would otherwise lie over the item bar's
// card and its close button on a small screen, or beside it and still take presses.

namespace tovimar::test {
namespace {

constexpr char kMobile[] = "13900000601";
constexpr char kPassword[] = "secret-601";

class LumikoHostPages : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  App& EnterCourse() {
    App& app = PassAgeQuestion(Start(lumiko_.Settings()));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    lumiko_.SignUp(kMobile, kPassword);
    EXPECT_TRUE(LogIn(app, kMobile, kPassword));
    lumiko_->Sql("INSERT INTO worlds(wevoraProjectId, name, world) VALUES (147, '课程', ?)",
                 {lumiko_.PublishWorld("course147")});
    app.Command("/loadworld 147");
    app.Until([] { return Use<host::Game>().IsStarted(); });
    app.Advance(4s);
    if (app.Shows("无法链接到这个服务器")) app.Click("OK");
    return app;
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoHostPages, TheHostsWindowsKeepTheirWorkInTheEducationLook) {
  App& app = EnterCourse();

  // In the edit mode "E" is the builder's; playing, it is the item bar's.
  app.Command("/mode game");
  app.Key("e");
  app.UntilPage(host::InventoryPage::kPageName);
  EXPECT_EQ(host::FindPage(host::InventoryPage::kPageName)->TemplatePath(),
            "Mod/Lumiko/cellar/Areas/InventoryPage.html");
  app.Click("slot_4");
  EXPECT_EQ(Use<host::Inventory>().handIndex, 3u);
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  Shot(app, "host-inventory");
  app.Click("chest");
  app.UntilPage(host::ChestPage::kPageName);
  app.Click("chest_1");
  EXPECT_EQ(Use<host::Inventory>().RightHand().id, 0) << "the stack went into the chest";
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  Shot(app, "host-chest");
  app.Click("chest_close");
  app.Click("skins");
  app.UntilPage(host::SkinPage::kPageName);
  app.Click("skin_2");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  Shot(app, "host-skin");
  app.Click("skin_close");
  app.Click("inventory_close");

  app.Key("escape");
  app.UntilPage("EscFramePage");
  app.Click("systemSetting");
  app.UntilPage(host::SystemSettingsPage::kPageName);
  app.Click("first_person");
  EXPECT_EQ(Use<host::CameraController>().GetMode(), host::CameraMode::FirstPerson);
  Shot(app, "host-settings");
  app.Click("settings_close");

  app.Command("/mode edit");
  app.RunCodeBlock("local name = ask('你叫什么名字？'); tip('你好，' .. name)");
  app.UntilPage(host::EnterTextDialog::kPageName);
  app.Type("answer", "小明");
  Shot(app, "host-enter-text");
  app.Click("ok");
  app.Until("你好，小明");

  host::MovieText::SetText("很久很久以前，澜苔乡有一座小山。");
  app.UntilPage(host::MovieText::kPageName);
  Shot(app, "host-movie-text");
  host::MovieText::SetText("");
  app.UntilClosed(host::MovieText::kPageName);
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoHostPages, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test
