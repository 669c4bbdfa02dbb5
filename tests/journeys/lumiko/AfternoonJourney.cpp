#include <algorithm>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/EditKeyboard.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/GameMode.h"
#include "host/ui/KeyBindings.h"
#include "host/ui/PageManager.h"
#include "host/view/SelectionManager.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/TouchPanels.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// A pupil's roads from one area of the client to another, with the service failing on the way.
// The pictures go to $TOVIMAR_SHOTS.

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;

class LumikoAfternoon : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& SignUpIntoTheHall(const NewPupil& pupil) {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    test::SignUpIntoTheHall(app, lumiko_, {GetParam().width, GetParam().height}, pupil);
    return app;
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-afternoon-{}-{}", name, GetParam().name));
  }

  static bool AtHome() {
    const auto& lumiko = Use<lumiko::SystemLumiko>();
    return lumiko.isHome && !lumiko.isLoadingHome;
  }

  LumikoLocal lumiko_;
};

// The map leads to the own home. When its world is cut off on the way, the child is told so once,
// in place of the notice that asked her to wait, and the map that she pressed is still there for
// the same press, which brings her home once the service is whole again.
TEST_P(LumikoAfternoon, AHomeWhoseWorldWasCutOffOnItsWaySaysSoAndComesAtTheNextPress) {
  App& app = SignUpIntoTheHall({"13900005101", "walk-5101", "安安"});
  const auto toTheHome = [&] {
    if (!host::FindPage("SmallMapHomeWorld")) {
      app.Click("ClickSamllMap");
      app.UntilPage("SmallMap");
      app.Click("entrance_home_world");
      app.UntilPage("SmallMapHomeWorld");
    }
    app.Click("home_world_mine");
    app.UntilPage("ToWhere");
    app.Click("to_where_go");
  };

  lumiko_->AddFault({.on = {"GET", "/houses/default.zip"}, .kind = local::Fault::Kind::ShortBody});
  toTheHome();
  constexpr std::string_view kCut = "家园世界: 下载终止了";
  app.Until(kCut);
  app.Advance(1s);
  Shot(app, "home-cut");
  EXPECT_EQ(std::ranges::count(app.notices, kCut), 1) << "told once";
  EXPECT_FALSE(app.Shows("正在下载中")) << "nothing is on its way any more";
  EXPECT_FALSE(AtHome());
  EXPECT_TRUE(host::FindPage("SmallMapHomeWorld"));

  toTheHome();
  app.Until([] { return AtHome(); });
  EXPECT_EQ(std::ranges::count(app.notices, kCut), 1);
}

// The keys that open the chat line or the bag in the world open nothing while a page's shade
// covers it: what they open would lie under the shade, out of reach, and take what the child types
// on the page.
TEST_P(LumikoAfternoon, TheWorldsKeysOpenNothingUnderAShadedPage) {
  App& app = SignUpIntoTheHall({"13900005102", "walk-5102", "安安"});
  const std::string kBag = "InventoryPage.ShowPage";
  for (const char* hud : {"ClickEmail", "ClickNewYearSignin", "ClickFriend", "ClickSamllMap"}) {
    app.Click(hud);
    app.Advance(1s);
    const auto shown = Use<host::PageManager>().Pages().back();
    for (const char* key : {"slash", "e"}) {
      app.Key(key);
      app.Advance(500ms);
      EXPECT_FALSE(host::FindPage(lumiko::NewChatEdit::kPageName)) << hud << " " << key;
      EXPECT_FALSE(host::FindPage("CommandHelpPage")) << hud << " " << key;
      EXPECT_FALSE(host::FindPage(kBag)) << hud << " " << key;
      EXPECT_TRUE(host::FindPage(shown->Params().name)) << hud << " " << key;
    }
    Shot(app, fmt::format("keys-over-{}", hud));
    shown->CloseWindow();
    app.Advance(300ms);
  }
  // Over the world alone each opens what it is for: the bag, which its key closes again, and the
  // line, with the slash in it.
  app.Key("e");
  app.UntilPage(kBag);
  app.Key("e");
  app.UntilClosed(kBag);
  app.Key("slash");
  app.UntilPage(lumiko::NewChatEdit::kPageName);
}

// Building in the own home, the edit keys change the home's blocks over the world alone, pressed on
// the keyboard or on a phone's panels. Under a page's shade they are the page's: a paste, a removal
// or an undo there would change the home out of the child's sight, and go to the service with its
// next save. The phone's panels lie under the pages, whose shade takes their taps.
TEST_P(LumikoAfternoon, TheEditKeysChangeNoBlockOfTheHomeUnderAShadedPage) {
  App& app = SignUpIntoTheHall({"13900005103", "walk-5103", "安安"});
  ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
  app.Until([] { return AtHome(); });
  app.Click("ClickHome");
  app.Until([] { return Use<host::GameMode>().IsEditor(); });
  app.Advance(1s);
  gui::Screen& screen = Use<gui::Screen>();
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  host::SelectionManager& selection = Use<host::SelectionManager>();
  const bool touch = GetParam().touch;
  // The keyboard's chord on a desktop, the panels' key on a phone.
  const auto press = [&](std::string_view chord) {
    if (!touch) {
      app.Key(chord);
    } else if (chord == "ctrl+z" || chord == "ctrl") {
      Tap(ButtonOnPanel(lumiko::EditKeyboard::kFuncContainer, chord == "ctrl" ? "Ctrl" : "CtrlZ"));
    } else {
      Tap(SingleKeyOnPanel(chord == "delete" ? "Del" : chord == "ctrl+c" ? "CtrlC" : "CtrlV"));
    }
    app.Advance(300ms);
  };

  // Two points of the ground, each where a copy goes.
  const auto ground = [&](double across) -> std::optional<std::pair<gui::Point, host::BlockPos>> {
    for (double down = 0.6; down < 0.95; down += 0.05) {
      const gui::Point at{screen.GetSize().width * across, screen.GetSize().height * down};
      screen.MoveMouse(at);
      app.Advance(50ms);
      const auto picked = host::SelectionManager::MousePickBlock();
      if (picked && !picked->entity && picked->side == host::Side::Top && !screen.ContainerAt(at)) {
        return std::pair{at, host::BlockPos{picked->pos.x, picked->pos.y + 1, picked->pos.z}};
      }
    }
    return std::nullopt;
  };
  const auto first = ground(0.55);
  const auto second = ground(0.7);
  ASSERT_TRUE(first && second);
  const host::BlockPos red{first->second.x, first->second.y + 3, first->second.z};
  app.Command(fmt::format("/setblock {} {} {} 56", red.x, red.y, red.z));
  ASSERT_EQ(blocks.GetBlockId(red), 56);
  selection.SelectBlock(red);
  if (touch) {
    Tap(ButtonOnPanel(lumiko::EditKeyboard::kFuncContainer, "showBtn"));
    press("ctrl");
  }
  press("ctrl+c");
  ASSERT_TRUE(selection.HasCopy());
  screen.MoveMouse(first->first);
  press("ctrl+v");
  ASSERT_EQ(blocks.GetBlockId(first->second), 56);
  screen.MoveMouse(second->first);
  Shot(app, "edit-keys-building");

  // The home's map and help, and the home's button, which asks whether to save; each closed by its
  // own button.
  for (const auto& [opener, close] :
       {std::pair{"map", "about_close"}, {"help", "help_close"}, {"ClickHome", "save_close"}}) {
    app.Click(opener);
    app.Advance(1s);
    const auto shown = Use<host::PageManager>().Pages().back();
    EXPECT_TRUE(host::IsShaded()) << opener;
    screen.MoveMouse(second->first);
    for (const char* key : {"ctrl+v", "delete", "ctrl+z"}) {
      // The panel's delete key stands aside while its paste key is shown.
      if (touch && std::string_view(key) == "delete") continue;
      press(key);
      EXPECT_EQ(blocks.GetBlockId(second->second), 0) << opener << " " << key;
      EXPECT_EQ(blocks.GetBlockId(first->second), 56) << opener << " " << key;
      EXPECT_EQ(selection.CountSelected(), 1) << opener << " " << key;
      EXPECT_TRUE(host::FindPage(shown->Params().name)) << opener << " " << key;
    }
    Shot(app, fmt::format("edit-keys-under-{}", shown->Params().name));
    app.Click(close);
    app.UntilClosed(shown->Params().name);
    EXPECT_FALSE(host::IsShaded()) << opener;
  }

  // Over the world alone they act: Ctrl+V puts the copy beside the ground under the pointer,
  // Ctrl+Z takes back both copies, Delete removes the selected block.
  screen.MoveMouse(second->first);
  press("ctrl+v");
  EXPECT_EQ(blocks.GetBlockId(second->second), 56);
  press("ctrl+z");
  EXPECT_EQ(blocks.GetBlockId(second->second), 0);
  press("ctrl+z");
  EXPECT_EQ(blocks.GetBlockId(first->second), 0);
  selection.DeselectAllBlock();
  selection.SelectBlock(red);
  if (touch) press("ctrl");
  press("delete");
  EXPECT_EQ(blocks.GetBlockId(red), 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoAfternoon, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
