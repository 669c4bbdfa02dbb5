#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "engine/gui/Screen.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/OnlineJourney.h"

// A pupil finds a world that another shared in the online hall and joins it as a room on the
// real multiplayer server. The world's address holds a blank, which stays inside the address.

namespace tovimar::test {
namespace {

using LumikoOnlineHall = LumikoOnlineJourney;

TEST_F(LumikoOnlineHall, AWorldIsListedAndEnteredAsARoom) {
  StartServer();
  App& ann = StartPerson();
  Use<gui::Screen>().Resize({1920, 1080});
  const std::string skyTown = lumiko_.PublishWorld("sky town");
  SignIn(ann, {.mobile = "13900002291", .nickname = "安安"});
  for (const char* page : {"MainLogin", "LoginBGPage"}) {
    if (const auto shown = host::FindPage(page)) shown->CloseWindow();
  }
  lumiko_->Sql(
      "INSERT INTO ugcWorlds(userId, name, category, fileUrl, createdAt) VALUES "
      "(1, '云上小镇', 2, ?, 'now'), (1, '海底城堡', 1, ?, 'now')",
      {skyTown, lumiko_.Url("/assets/none.zip")});

  lumiko::CommonFunc::ShowOnlineHall();
  ann.UntilPage("OnlineHallView");
  ann.Until("云上小镇");
  ann.Until("海底城堡");
  ann.Shot("lumiko-online-hall-1920x1080");
  ann.Click("hall_close");
  ann.UntilClosed("OnlineHallView");
  // On the smaller screen, opened as the common functions open it.
  Use<gui::Screen>().Resize({1024, 768});
  lumiko::CommonFunc::ShowOnlineHall();
  ann.UntilPage("OnlineHallView");
  ann.Until("海底城堡");
  ann.Shot("lumiko-online-hall-1024x768");

  // A search lists the one world; entering it connects to its room.
  ann.Type("hall_keyword", "云上");
  ann.Click("search");
  ann.Until([&] { return !ann.Shows("海底城堡"); });
  ann.Click("join_1");
  ann.UntilClosed("OnlineHallView");
  PlayUntil(ann, [] { return IsIn(); });
  EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["worldType"], "AutoRoom");
  EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["worldFile"],
            lumiko_.Url("/assets/sky%20town.zip"));
  EXPECT_EQ(lumiko_->Sql("SELECT visits FROM ugcWorlds WHERE id = 1")[0]["visits"], Value(1));
}

}  // namespace
}  // namespace tovimar::test
