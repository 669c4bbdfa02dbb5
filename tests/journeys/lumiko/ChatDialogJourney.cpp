#include <fmt/format.h>

#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/MainSceneUIButtons.h"
#include "Mod/Lumiko/chat/LumikoChatChannel.h"
#include "engine/gui/Screen.h"
#include "host/core/Filters.h"
#include "host/entities/PlayerController.h"
#include "host/ui/Page.h"
#include "host/ui/PageManager.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The main screen's chat dialogs, opened through the HUD: the folded button, the rows that the
// earlier chat channel filed, the tabs and the way back to the folded button.

namespace tovimar::test {
namespace {

using lumiko::MainSceneUIButtons;

class LumikoChatDialog : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& EnterWorld() {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    Use<host::PlayerController>().canJumpInAir = false;
    const std::string folder = *host::CreateNewWorld::CreateWorld({.worldname = "dialogs"});
    Use<host::Game>().Start(folder);
    app.Until([] { return Use<host::Game>().IsStarted(); });
    return app;
  }

  void Shot(App& app, std::string_view what) {
    app.Shot(fmt::format("lumiko-dialog-{}-{}", what, GetParam().name));
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoChatDialog, TheFoldedButtonOpensTheDialogsOfTheHud) {
  App& app = EnterWorld();
  auto& chat = Use<lumiko::LumikoChatChannel>();
  chat.SetMessage(2, Record{{"speakerIsMe", 0},
                            {"dialog", "<b>大家好</b>，一起搭房子吗？"},
                            {"avatar", "lumiko/image/textures/tmp_icon.jpg"},
                            {"nickname", "小松"}});
  chat.SetMessage(2, Record{{"speakerIsMe", 1},
                            {"dialog", "好呀！"},
                            {"avatar", "lumiko/image/textures/userinfo/wanjiatouxiang.png"},
                            {"nickname", "小澜"}});

  const Value hud = host::ApplyFilters("MainUIButtons");
  hud["show_dialog_ui"].Call({false});
  app.UntilPage(MainSceneUIButtons::kFoldedName);
  Shot(app, "folded");
  app.Click("dialog_open");
  app.UntilPage(MainSceneUIButtons::kPageName);
  EXPECT_FALSE(host::FindPage(MainSceneUIButtons::kFoldedName));
  // A peer's markup is shown as the text it is.
  app.Until("<b>大家好</b>，一起搭房子吗？");
  app.Until("好呀！");
  Shot(app, "world");
  // The dialog lies on a shade, under which the HUD's groups beside it wait.
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());

  // A line that comes while the dialog is open shows at once.
  chat.SetMessage(2, Record{{"speakerIsMe", 0}, {"dialog", "我来啦"}, {"nickname", "小松"}});
  host::ApplyFilters("Mod.Lumiko.Common.TouchMiniButtons.MainSceneUIButtons.Refresh", {"false"});
  app.Until("我来啦");

  app.Click("dialog_tab_4");
  app.Until("暂无好友");
  EXPECT_EQ(Use<MainSceneUIButtons>().CurrentTab(), 4);
  Shot(app, "friend");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  app.Click("dialog_tab_1");
  app.Until("还没有消息");
  EXPECT_FALSE(app.Shows("发送"));
  Shot(app, "system");
  app.Click("dialog_tab_3");
  app.Until("还没有消息");
  Shot(app, "local");
  app.Click("dialog_close");
  app.UntilClosed(MainSceneUIButtons::kPageName);
  app.UntilPage(MainSceneUIButtons::kFoldedName);
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoChatDialog, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
