#include <algorithm>

#include <fmt/format.h>

#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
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

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoAfternoon, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test
