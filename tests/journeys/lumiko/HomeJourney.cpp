#include <functional>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeRewards.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeSocial.h"
#include "Mod/Lumiko/cellar/GUI/Home/LumikoQuickSelectBar.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/data/Digest.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/items/Inventory.h"
#include "host/ui/Desktop.h"
#include "host/ui/PageManager.h"
#include "host/view/SelectionManager.h"
#include "host/world/Game.h"
#include "host/world/WorldCommon.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/Homes.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// Keeping a home: the own home from the service, entered again after a restart, and another
// user's home, which a visitor may only play in.

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

constexpr char kMobileA[] = "13900000201";
constexpr char kMobileB[] = "13900000202";
constexpr char kMobileC[] = "13900000203";

/// The children who come after the first on the machine: 小雨 (kMobileB) and 小云 (kMobileC).
void SignUpTheNextChildren(LumikoLocal& lumiko) {
  for (const auto& [mobile, nickname] :
       {std::pair{kMobileB, "小雨"}, std::pair{kMobileC, "小云"}}) {
    lumiko.SignUp(mobile, kPassword);
    lumiko->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {nickname, mobile});
  }
}

/// The pupil in his home signs out, and the next children sign up; returns his user id.
Value LeaveTheHomeToTheNextChildren(App& app, LumikoLocal& lumiko) {
  OpenTheHomeAndSignOut(app);
  const Value owner = lumiko->Sql("SELECT id FROM users WHERE mobile = ?", {kMobileA})[0]["id"];
  SignUpTheNextChildren(lumiko);
  return owner;
}

/// The program starts again at 1920x1080, and 小雨 (kMobileB) signs in into the hall.
void RestartWithTheSisterInTheHall(App& app) {
  app.Restart();
  Use<gui::Screen>().Resize({1920, 1080});
  EnterHallWithPassword(app, kMobileB, kPassword);
  CloseServerNotice(app);
}

/// 小林 (kMobileA) in the hall at 1920x1080, and his sister 小雨 (kMobileB) signed up to come
/// after him on the same machine.
void TheBrotherInTheHallAndHisSisterToCome(App& app, LumikoLocal& lumiko) {
  SignUpIntoTheHall(app, lumiko, {1920, 1080}, {kMobileA, kPassword, "小林"});
  lumiko.SignUp(kMobileB, kPassword);
  lumiko->Sql("UPDATE users SET nickname = '小雨' WHERE mobile = ?", {kMobileB});
}

/// The service holds as the home the very archive that this machine made of it.
void ExpectTheHomeMadeHereIsTheServices(LumikoLocal& lumiko) {
  const auto archive = fs::ReadFile(lumiko::HomeManage::WorldPath() + ".zip");
  ASSERT_TRUE(archive);
  EXPECT_EQ(
      lumiko->Sql("SELECT md5 FROM houses JOIN houseFiles ON houseFiles.id = fileId")[0]["md5"],
      Value(digest::Md5(*archive)));
}

TEST_F(LumikoHome, EntersTheOwnHomeAgainAfterARestartAndVisitsAnothersInPlayMode) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({1920, 1080});
  lumiko_.SignUp(kMobileA, kPassword);
  lumiko_.SignUp(kMobileB, kPassword);
  SignIn(app, kMobileA);
  auto& homes = Use<lumiko::HomeManage>();
  const auto& lumiko = Use<lumiko::SystemLumiko>();

  // The first entry gets the default house, and the download page shows meanwhile.
  lumiko_->AddFault({.on = {"GET", "/houses/default.zip"}, .kind = local::Fault::Kind::Hold});
  ASSERT_TRUE(homes.GetHomeWorld());
  EXPECT_TRUE(homes.IsMyHome());
  app.UntilPage("DownloadWorld");
  EXPECT_FALSE(homes.GetHomeWorld()) << "a second entry while one is under way";
  Shots(app, "lumiko-home-download");
  lumiko_->ReleaseHeld();
  app.Until([&] { return lumiko.isHome; });
  const std::string folder = fmt::format("worlds/ViduvaVover/{}Home/默认家园", UserId());
  EXPECT_THAT(Use<host::WorldCommon>().GetWorldPath(), EndsWith(folder + "/"));
  EXPECT_FALSE(Use<host::GameMode>().IsEditor());
  EXPECT_FALSE(lumiko.isLoadingHome);
  const auto house = homes.getCurrHouseId();
  ASSERT_TRUE(house.has_value());
  EXPECT_EQ(lumiko.loadedHouse->id, *house);
  EXPECT_EQ(homes.GetMineHouseId(), house);
  Shots(app, "lumiko-home-world");

  // The owner toggles edit mode, and his own bar of nine slots shows while he builds.
  homes.ChangeGameMode();
  EXPECT_TRUE(Use<host::GameMode>().IsEditor());
  EXPECT_THAT(app.notices, Contains("已经进入编辑模式，可以开始编辑家园"));
  app.UntilPage("LumikoQuickSelectBar");
  const Value slots = host::FindPage("LumikoQuickSelectBar")->GetValue("customBtnNodes");
  ASSERT_EQ(slots.Items().size(), 9U);
  EXPECT_EQ(slots.At(8)["name"], Value("quickItem9"));
  Shots(app, "lumiko-home-edit-bar");
  Use<lumiko::LumikoQuickSelectBar>().ShowPage(true);
  app.Command("/mode edit");
  EXPECT_TRUE(Use<lumiko::LumikoQuickSelectBar>().IsOpen());
  homes.ChangeGameMode();
  EXPECT_FALSE(Use<host::GameMode>().IsEditor());
  app.UntilClosed("LumikoQuickSelectBar");

  // Entering the own home again from it unpacks a fresh copy.
  ASSERT_TRUE(fs::WriteFile(fs::Path(folder) / "stale.txt", "old"));
  EnterOwnHome(app);
  app.Until([&] { return !lumiko.isLoadingHome; });
  EXPECT_FALSE(fs::Exists(fs::Path(folder) / "stale.txt"));
  EXPECT_TRUE(lumiko.isHome);

  // After a restart, the user record names the house.
  app.Restart();
  SignIn(app, kMobileA);
  EXPECT_EQ(Use<lumiko::HomeManage>().GetMineHouseId(), house);
  EnterOwnHome(app);
  EXPECT_EQ(Use<lumiko::HomeManage>().getCurrHouseId(), house);

  // Another user may visit the home only while it is open, and only play in it.
  lumiko_->Sql("UPDATE houses SET isOpen = 0");
  Use<lumiko::LumikoServiceSession>().Logout();
  SignIn(app, kMobileB);
  auto& visitor = Use<lumiko::HomeManage>();
  EXPECT_NE(visitor.GetMineHouseId(), house) << "the former user's house is not his";
  app.Command(fmt::format("/loadBrindleHouse {}", *house));
  app.Until([&] { return !Use<lumiko::SystemLumiko>().isLoadingUserHome; });
  EXPECT_THAT(app.notices, Contains("该家园暂未开放"));
  EXPECT_FALSE(visitor.getCurrHouseId().has_value());

  lumiko_->Sql("UPDATE houses SET isOpen = 1");
  app.Command(fmt::format("/loadBrindleHouse {}", *house));
  EXPECT_FALSE(Use<lumiko::SystemLumiko>().RUZConnected);
  app.Until([] { return Use<lumiko::SystemLumiko>().isUserHome; });
  EXPECT_FALSE(Use<lumiko::SystemLumiko>().isHome);
  EXPECT_THAT(lumiko_.RequestLines(), Contains("GET /api/game/house-info/other"));
  app.Command("/mode edit");
  EXPECT_FALSE(Use<host::GameMode>().IsEditor()) << "a visitor is put back into game mode";
  Shots(app, "lumiko-home-visit");

  // Leaving for a world that is no home clears the house.
  Use<host::Game>().Exit();
  EXPECT_FALSE(Use<lumiko::SystemLumiko>().loadedHouse.has_value());
  EXPECT_FALSE(visitor.getCurrHouseId().has_value());
}

TEST_F(LumikoHome, SavedHomeIsUploadedAndEnteredOnAnotherMachineAndByAVisitor) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({1920, 1080});
  lumiko_.SignUp(kMobileA, kPassword);
  lumiko_.SignUp(kMobileB, kPassword);
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  auto& homes = Use<lumiko::HomeManage>();
  const auto house = homes.getCurrHouseId();
  ASSERT_TRUE(house.has_value());

  // Outside the loaded home nothing is saved.
  homes.ChangeGameMode();
  const host::BlockPos block{3, 5, 3};
  app.Command(fmt::format("/setblock {} {} {} 56", block.x, block.y, block.z));
  ASSERT_EQ(Use<host::BlockEngine>().GetBlockId(block), 56);

  // A save without a screenshot still uploads the home, with the cover known so far.
  Value options = Record{{"is_open", 1}};
  std::optional<Value> saved;
  homes.SaveHome(&options, [&](const Value& data) { saved = data; });
  EXPECT_FALSE(Use<host::GameMode>().IsEditor()) << "a save in edit mode returns to game mode";
  EXPECT_EQ(options["description"], Value("这个人很懒,什么都没有留下"));
  app.Until([&] { return saved.has_value(); });
  EXPECT_THAT(app.notices, Contains("没有找到该玩家的家园截图"));
  EXPECT_THAT(app.notices, Contains("家园世界上传成功"));
  EXPECT_EQ((*saved)["id"], Value(*house));
  EXPECT_THAT((*saved)["file"]["file_url"].TextOr(), HasSubstr("/game/house_world/"));
  EXPECT_TRUE((*saved)["cover_file"].IsNil());
  const std::string archive = lumiko::HomeManage::WorldPath() + ".zip";
  ASSERT_TRUE(fs::Exists(archive));

  // The next save takes a screenshot first, and registers it as the cover of this very save.
  const auto shot = homes.GetHomeShot();
  ASSERT_TRUE(shot.has_value());
  EXPECT_THAT(*shot, EndsWith(fmt::format("HomeShots/home{}.jpg", *house)));
  const auto picture = gui::Image::Load(*shot);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 256);
  EXPECT_EQ(picture->Height(), 168);
  {
    // The middle of the logo (168, 99) on the design canvas.
    const gui::Color logo = gui::ToColor(picture->Row(15)[22]);
    EXPECT_GT(logo.r + logo.g + logo.b, 90) << "the logo shows";
    // The code to scan: a square of 400 at (1480, 640), its height scaled as its width, in dark
    // and light modules.
    int dark = 0;
    int light = 0;
    for (int y = 104; y < 150; ++y) {
      for (int x = 200; x < 246; ++x) {
        const gui::Color color = gui::ToColor(picture->Row(y)[x]);
        const int sum = color.r + color.g + color.b;
        dark += sum < 200 ? 1 : 0;
        light += sum > 600 ? 1 : 0;
      }
    }
    EXPECT_GT(dark, 300) << "the code's dark modules show";
    EXPECT_GT(light, 300) << "the code's light modules show";
    const gui::Color below = gui::ToColor(picture->Row(160)[224]);
    EXPECT_LT(below.r + below.g + below.b, 600) << "the code is square, not stretched down";
  }
  saved.reset();
  Value open = Record{{"is_open", 1}};
  homes.SaveHome(&open, [&](const Value& data) { saved = data; });
  app.Until([&] { return saved.has_value(); });
  EXPECT_THAT(app.notices, Contains("家园截图上传成功"));
  EXPECT_EQ((*saved)["cover_file"]["id"], homes.GetLastShotId());
  EXPECT_THAT(homes.GetLastHomeShotUrl(), HasSubstr("/game/house_world_snapshot/"));
  const auto packed = zip::Reader::Open(archive);
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->Entries().front().name, "默认家园/");
  EXPECT_EQ(packed->Find("默认家园/默认家园.zip"), nullptr) << "no archive inside the archive";
  Shots(app, "lumiko-home-saved");

  // On another machine, the owner's home is the uploaded one.
  App& other = PassAgeQuestion(Start(lumiko_.Settings()));
  SignIn(other, kMobileA);
  EnterOwnHome(other);
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(block), 56);
  EXPECT_FALSE(Use<host::GameMode>().IsEditor());

  // A visitor finds the block too, in play mode.
  Use<lumiko::LumikoServiceSession>().Logout();
  SignIn(other, kMobileB);
  EXPECT_TRUE(Use<lumiko::HomeManage>().GetLastHomeShotUrl().empty())
      << "the former user's cover is not the next one's";
  other.Command(fmt::format("/loadBrindleHouse {}", *house));
  other.Until([] { return Use<lumiko::SystemLumiko>().isUserHome; });
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(block), 56);
  Use<lumiko::HomeManage>().SaveHome();
  EXPECT_THAT(other.notices, Contains("这里不是你的家园"));
}

TEST_F(LumikoHome, LeavingTheOwnHomeKeepsWhatWasBuiltSinceTheLastSave) {
  App& app = StartInTheHall(kMobileA);
  ASSERT_FALSE(HasFatalFailure());
  auto& homes = Use<lumiko::HomeManage>();
  const auto& lumiko = Use<lumiko::SystemLumiko>();
  struct Case {
    const char* what;
    bool savedFirst;  // the home's save once, before the block
  };
  int row = 0;
  for (const Case& each : {Case{"built, never saved", false}, Case{"built after a save", true}}) {
    SCOPED_TRACE(each.what);
    EnterOwnHome(app);
    homes.ChangeGameMode();
    ASSERT_TRUE(Use<host::GameMode>().IsEditor());
    const host::BlockPos before{4, 5, 4 + row};
    const host::BlockPos after{6, 5, 4 + row};
    if (each.savedFirst) {
      app.Command(fmt::format("/setblock {} {} {} 56", before.x, before.y, before.z));
      std::optional<Value> saved;
      Value options = Record{{"is_open", 1}, {"lastshotcut", true}};
      homes.SaveHome(&options, [&](const Value& data) { saved = data; });
      app.Until([&] { return saved.has_value(); });
      homes.ChangeGameMode();
    }
    app.Command(fmt::format("/setblock {} {} {} 56", after.x, after.y, after.z));
    ASSERT_EQ(Use<host::BlockEngine>().GetBlockId(after), 56);

    // ESC, 返回大厅: into the hall, with nothing asked and nothing lost.
    app.Key("escape");
    app.UntilPage("EscFramePage");
    app.Click("exitWorld");
    app.Until([&] { return !lumiko.isHome && Use<host::Game>().IsStarted(); });
    DismissServerNotice(app);

    EnterOwnHome(app);
    EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(after), 56) << "the block built last";
    if (each.savedFirst) {
      EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(before), 56);
    }
    // And the service has it too, for the next machine.
    app.Until([&] {
      return Use<host::LocalData>()
          .LoadLocalData(fmt::format("HomeUnsentSave{}", UserId()))
          .IsNil();
    });
    EXPECT_EQ(lumiko_->Sql("SELECT isOpen FROM houses")[0]["isOpen"],
              Value(each.savedFirst ? 1 : 0))
        << "leaving keeps what the home was saved as";
    ++row;
  }
  App& other = PassAgeQuestion(Start(lumiko_.Settings()));
  SignIn(other, kMobileA);
  EnterOwnHome(other);
  for (int z = 0; z < 2; ++z) EXPECT_EQ(Use<host::BlockEngine>().GetBlockId({6, 5, 4 + z}), 56);
}

TEST_F(LumikoHome, WhatWasBuiltWhileTheServiceIsAwayWaitsForItAndTheHomeIsNotCalledMissing) {
  App& app = StartInTheHall(kMobileA);
  ASSERT_FALSE(HasFatalFailure());
  EnterOwnHome(app);
  const std::string owner = UserId();
  const auto unsent = [&] {
    return Use<host::LocalData>().LoadLocalData(fmt::format("HomeUnsentSave{}", owner));
  };
  Use<lumiko::HomeManage>().ChangeGameMode();
  const host::BlockPos block{5, 5, 7};
  app.Command(fmt::format("/setblock {} {} {} 56", block.x, block.y, block.z));

  // With the service away, 返回大厅 finds no hall: the child stays, the work on screen.
  lumiko_.Stop();
  app.Key("escape");
  app.UntilPage("EscFramePage");
  app.Click("exitWorld");
  app.Advance(10s);
  EXPECT_TRUE(Use<lumiko::SystemLumiko>().isHome);
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(block), 56);

  // Entering the home meanwhile says that the service did not answer, not that there is none.
  app.notices.clear();
  ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
  app.Until([] { return !Use<lumiko::SystemLumiko>().isLoadingHome; });
  EXPECT_THAT(app.notices, Not(Contains("该用户没有家园")));
  EXPECT_EQ(app.notices, std::vector<std::string>{"网络开小差了，重试一下吧"})
      << "one failure, said once";
  Shots(app, "lumiko-home-service-away");

  // The window closes while the service is still away: the work waits, noted.
  Use<host::Game>().Exit();
  app.Advance(5s);
  EXPECT_FALSE(unsent().IsNil());

  // Once it is back, the home holds the block and the service has it.
  lumiko_.Restart();
  ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
  app.Until([] { return Use<host::Game>().IsStarted() && Use<lumiko::SystemLumiko>().isHome; });
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(block), 56);
  app.Until([&] { return unsent().IsNil(); });
  EXPECT_EQ(lumiko_->Sql("SELECT * FROM houses WHERE fileId IS NOT NULL").size(), 1U);
}

/// With the mouse over the ground at that share of the screen's width, a right click places what
/// the hand holds on it: where it went.
host::BlockPos PlaceWithTheMouse(App& app, double across) {
  gui::Screen& screen = Use<gui::Screen>();
  for (double down = 0.6; down < 0.95; down += 0.05) {
    const gui::Point ground{screen.GetSize().width * across, screen.GetSize().height * down};
    screen.MoveMouse(ground);
    app.Advance(50ms);
    const auto picked = host::SelectionManager::MousePickBlock();
    if (!picked || picked->side != host::Side::Top) continue;
    const host::BlockPos above{picked->pos.x, picked->pos.y + 1, picked->pos.z};
    screen.Click(ground, gui::MouseButton::Right);
    app.Advance(200ms);
    EXPECT_NE(Use<host::BlockEngine>().GetBlockId(above), 0) << "the block placed";
    return above;
  }
  ADD_FAILURE() << "no ground under the mouse";
  return {};
}

// A save made through the home's own buttons while the service is away, or cut off on its way
// there, is told as failed, and goes there by itself once the service is back: the child who
// stays in the home, or leaves it, finds it on the next machine without entering it here again.
TEST_F(LumikoHome, ASaveThatFoundNoServiceReachesItOnceItIsBack) {
  App& app = StartInTheHall(kMobileA);
  ASSERT_FALSE(HasFatalFailure());
  const std::string owner = UserId();
  const auto unsent = [&] {
    return Use<host::LocalData>().LoadLocalData(fmt::format("HomeUnsentSave{}", owner));
  };
  struct Case {
    const char* what;
    /// What of the save waits when the service stops; nothing: it stops before the save.
    std::optional<local::RequestFilter> held;
    double across;
  };
  std::vector<host::BlockPos> placed;
  for (const Case& each :
       {Case{"stopped before the save", std::nullopt, 0.55},
        Case{"stopped during the upload", {{"PUT", "/house_world/"}}, 0.62},
        Case{"stopped before the registration's answer", {{"POST", "/house/mime2"}}, 0.7}}) {
    SCOPED_TRACE(each.what);
    EnterOwnHome(app);
    app.Click("ClickHome");
    app.Until([] { return Use<host::GameMode>().IsEditor(); });
    placed.push_back(PlaceWithTheMouse(app, each.across));
    if (each.held) {
      lumiko_->AddFault({.on = *each.held, .kind = local::Fault::Kind::Hold});
    } else {
      lumiko_.Stop();
    }
    app.notices.clear();
    app.Click("ClickHome");
    app.UntilPage("Homesocial_save");
    app.Click("save_confirm");
    if (each.held) {
      app.Until([&] { return !lumiko_->Requests(*each.held).empty(); });
      lumiko_.Stop();
    }
    app.Advance(75s);
    EXPECT_THAT(app.notices, Not(Contains("家园世界上传成功")));
    EXPECT_FALSE(unsent().IsNil());
    const std::vector<std::string> told = app.notices;
    EXPECT_FALSE(told.empty()) << "the failure is told";

    // Back, while the child plays on: the save goes there, and the trials meanwhile told nothing.
    lumiko_.Restart();
    app.Advance(30s);
    app.Until([&] { return unsent().IsNil(); });
    app.Advance(1s);
    EXPECT_EQ(std::vector(app.notices.begin(), app.notices.begin() + told.size()), told)
        << "the trials while it was away add nothing";
    EXPECT_THAT(app.notices, Contains("家园世界上传成功"));
    ExpectTheHomeMadeHereIsTheServices(lumiko_);
  }
  App& other = PassAgeQuestion(Start(lumiko_.Settings()));
  SignIn(other, kMobileA);
  EnterOwnHome(other);
  for (const host::BlockPos& block : placed) {
    EXPECT_NE(Use<host::BlockEngine>().GetBlockId(block), 0);
  }
}

// Quitting from the menu while building: the program ends with what was built on its way to the
// service, which has it when the child comes back on this machine or another; an upload that the
// end cut off goes at the next run, which need not lead into the home.
TEST_F(LumikoHome, QuittingWhileBuildingEndsWithTheHomeSentOrSentAtTheNextRun) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  SignUpIntoTheHall(app, lumiko_, {1920, 1080}, {kMobileA, kPassword, "小林"});
  const std::string owner = UserId();
  const auto registered = [&] {
    return lumiko_->Sql("SELECT md5 FROM houses JOIN houseFiles ON houseFiles.id = fileId");
  };
  const local::RequestFilter archivePut{"PUT", "/house_world/"};
  std::vector<host::BlockPos> placed;
  for (const bool cutOff : {false, true}) {
    SCOPED_TRACE(cutOff ? "the upload cut off" : "the upload made");
    EnterOwnHome(app);
    app.Click("ClickHome");
    app.Until([] { return Use<host::GameMode>().IsEditor(); });
    placed.push_back(PlaceWithTheMouse(app, cutOff ? 0.7 : 0.6));
    if (cutOff) lumiko_->AddFault({.on = archivePut, .kind = local::Fault::Kind::Hold});
    const std::string archive = lumiko::HomeManage::WorldPath() + ".zip";
    app.Key("Escape");
    app.UntilPage("EscFramePage");
    app.Click("logout");
    app.UntilPage("ExitPage");
    app.Click("exit_confirm");
    app.Until([] { return Runtime::Current().ExitStatus().has_value(); });
    const auto packed = fs::ReadFile(archive);
    ASSERT_TRUE(packed);
    const Value md5(digest::Md5(*packed));
    app.Stop();
    if (cutOff) {
      lumiko_->ReleaseHeld();
      EXPECT_NE(registered()[0]["md5"], md5) << "the end came before the registration";
    }
    // The next run, into the hall and no further.
    RunAgainIntoTheHall(app, {1920, 1080});
    app.Advance(1s);
    app.Until([&] { return !registered().empty() && registered()[0]["md5"] == md5; });
    EXPECT_TRUE(
        Use<host::LocalData>().LoadLocalData(fmt::format("HomeUnsentSave{}", owner)).IsNil());
  }
  App& other = PassAgeQuestion(Start(lumiko_.Settings()));
  SignIn(other, kMobileA);
  EnterOwnHome(other);
  for (const host::BlockPos& block : placed)
    EXPECT_NE(Use<host::BlockEngine>().GetBlockId(block), 0);
}

// Closing the window (which asks first), or the system's stop, while building in the own home: the
// program ends with what was built sent to the service, and the child finds it there on another
// machine.
TEST_F(LumikoHome, ClosingTheWindowOrAStopWhileBuildingKeepsWhatWasBuilt) {
  struct Road {
    const char* name;
    std::function<void(App&)> quit;
  };
  const Road roads[] = {
      {"the window's close button",
       [](App& app) {
         Use<host::Desktop>().OnClickExit();
         app.UntilPage("MessageBox");
         app.Click("Yes");
       }},
      {"a stop signal", [](App&) { Use<host::Desktop>().SaveAndExit(); }},
  };
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  SignUpIntoTheHall(app, lumiko_, {1920, 1080}, {kMobileA, kPassword, "小林"});
  std::vector<host::BlockPos> placed;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    EnterOwnHome(app);
    app.Click("ClickHome");
    app.Until([] { return Use<host::GameMode>().IsEditor(); });
    placed.push_back(PlaceWithTheMouse(app, placed.empty() ? 0.6 : 0.7));
    road.quit(app);
    app.Until([] { return Runtime::Current().ExitStatus().has_value(); });
    app.Stop();
    RunAgainIntoTheHall(app, {1920, 1080});
    app.Advance(1s);
  }
  App& other = PassAgeQuestion(Start(lumiko_.Settings()));
  SignIn(other, kMobileA);
  EnterOwnHome(other);
  for (const host::BlockPos& block : placed)
    EXPECT_NE(Use<host::BlockEngine>().GetBlockId(block), 0);
}

// A registration that got in, but whose answer was lost on its way back: the service is asked what
// it holds before the save goes again, and it is not registered a second time.
TEST_F(LumikoHome, ASaveWhoseAnswerWasLostIsNotRegisteredTwice) {
  App& app = StartInTheHall(kMobileA);
  ASSERT_FALSE(HasFatalFailure());
  const std::string owner = UserId();
  EnterOwnHome(app);
  Use<lumiko::HomeManage>().ChangeGameMode();
  app.Command("/setblock 4 5 4 56");
  const local::RequestFilter registration{"POST", "/house/mime2"};
  lumiko_->AddFault({.on = registration, .kind = local::Fault::Kind::LoseAnswer});
  Value options = Record{{"lastshotcut", true}};
  Use<lumiko::HomeManage>().SaveHome(&options);
  // The answer lost, the save waits to go again: the next try comes when its time has passed.
  app.Until(
      [&] { return !lumiko_->Requests(registration).empty() && net::PendingRequestCount() == 0; });
  app.Advance(31s);
  app.Until([&] {
    return Use<host::LocalData>().LoadLocalData(fmt::format("HomeUnsentSave{}", owner)).IsNil();
  });
  app.Advance(31s);
  EXPECT_EQ(lumiko_->Sql("SELECT id FROM houseFiles WHERE kind = 'world'").size(), 1U);
  EXPECT_THAT(app.notices, Contains("家园世界上传成功"));
  ExpectTheHomeMadeHereIsTheServices(lumiko_);
}

// A save left waiting on one machine, and a later one that the child made on another: the later
// one stays the home, whether the first machine's resend or its entry into the home meets it.
TEST_F(LumikoHome, ASaveLeftWaitingGoesNotOverALaterOneFromAnotherMachine) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  SignUpIntoTheHall(app, lumiko_, {1920, 1080}, {kMobileA, kPassword, "小林"});
  const std::string owner = UserId();
  const auto unsent = [&] {
    return Use<host::LocalData>().LoadLocalData(fmt::format("HomeUnsentSave{}", owner));
  };
  const auto registered = [&] {
    return lumiko_->Sql("SELECT md5 FROM houses JOIN houseFiles ON houseFiles.id = fileId");
  };
  const local::RequestFilter lookup{"GET", "/house-info/my"};
  EnterOwnHome(app);
  for (const bool enteredFirst : {false, true}) {
    SCOPED_TRACE(enteredFirst ? "the home entered before the resend" : "the resend");
    const int row = enteredFirst ? 1 : 0;
    const host::BlockPos here{4, 5, 4 + row};
    const host::BlockPos there{6, 5, 4 + row};
    Use<lumiko::HomeManage>().ChangeGameMode();
    app.Command(fmt::format("/setblock {} {} {} 56", here.x, here.y, here.z));
    lumiko_.Stop();
    Value mine = Record{{"lastshotcut", true}};
    Use<lumiko::HomeManage>().SaveHome(&mine);
    app.Advance(5s);
    ASSERT_FALSE(unsent().IsNil());
    app.Stop();
    lumiko_.Restart();

    App& other = PassAgeQuestion(Start(lumiko_.Settings()));
    SignIn(other, kMobileA);
    EnterOwnHome(other);
    EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(here), 0);
    Use<lumiko::HomeManage>().ChangeGameMode();
    other.Command(fmt::format("/setblock {} {} {} 56", there.x, there.y, there.z));
    std::optional<Value> saved;
    Value theirs = Record{{"lastshotcut", true}};
    Use<lumiko::HomeManage>().SaveHome(&theirs, [&](const Value& data) { saved = data; });
    other.Until([&] { return saved.has_value(); });
    const Value later = registered()[0]["md5"];
    other.Stop();

    // The first machine again: its waiting save is dropped, not sent.
    lumiko_->ClearRequests();
    if (enteredFirst) lumiko_->AddFault({.on = lookup, .kind = local::Fault::Kind::Hold});
    RunAgainIntoTheHall(app, {1920, 1080});
    if (enteredFirst) {
      app.Until([&] { return !lumiko_->Requests(lookup).empty(); });
      EnterOwnHome(app);
      lumiko_->ReleaseHeld();
    } else {
      app.Advance(31s);
    }
    app.Until([&] { return unsent().IsNil(); });
    app.Advance(31s);
    EXPECT_EQ(registered()[0]["md5"], later);
    if (!enteredFirst) EnterOwnHome(app);
    EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(there), 56);
    EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(here), 0);
  }
  EXPECT_EQ(lumiko_->Sql("SELECT id FROM houseFiles WHERE kind = 'world'").size(), 2U);
}

TEST_F(LumikoHome, WhatWasBuiltBeforeASignOutWaitsForItsOwnerAndGoesToNoOtherHome) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  lumiko_.SignUp(kMobileA, kPassword);
  lumiko_.SignUp(kMobileB, kPassword);
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  const std::string owner = UserId();
  Use<lumiko::HomeManage>().ChangeGameMode();
  const host::BlockPos block{5, 5, 5};
  app.Command(fmt::format("/setblock {} {} {} 56", block.x, block.y, block.z));

  // Another account signs in before the home is left.
  Use<lumiko::LumikoServiceSession>().Logout();
  SignIn(app, kMobileB);
  Use<host::Game>().Exit();
  app.Advance(2s);
  EXPECT_TRUE(lumiko_->Sql("SELECT * FROM houses WHERE fileId IS NOT NULL").empty())
      << "no home was registered, the next user's least of all";
  EXPECT_FALSE(
      Use<host::LocalData>().LoadLocalData(fmt::format("HomeUnsentSave{}", owner)).IsNil());

  // The owner finds it, and the service has it then.
  Use<lumiko::LumikoServiceSession>().Logout();
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  app.Until([] { return Use<host::Game>().IsStarted(); });
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(block), 56);
  app.Until([&] {
    return Use<host::LocalData>().LoadLocalData(fmt::format("HomeUnsentSave{}", owner)).IsNil();
  });
  EXPECT_EQ(lumiko_->Sql("SELECT * FROM houses WHERE fileId IS NOT NULL").size(), 1U);
}

TEST_F(LumikoHome, AnOlderUploadThatEndsLateLeavesTheNewerSaveToReachTheService) {
  App& app = StartInTheHall(kMobileA);
  ASSERT_FALSE(HasFatalFailure());
  auto& homes = Use<lumiko::HomeManage>();
  const auto unsent = [&] {
    return Use<host::LocalData>().LoadLocalData(fmt::format("HomeUnsentSave{}", UserId()));
  };
  const local::RequestFilter registration{"POST", "/house/mime2"};
  const local::RequestFilter archivePut{"PUT", "/house_world/"};
  struct Case {
    const char* what;
    /// What of the first save's upload waits until the second save has been sent.
    local::RequestFilter held;
    /// Whether the second save's archive fails to reach the storage.
    bool secondRefused;
  };
  int row = 0;
  for (const Case& each :
       {Case{"the first registration answers last, the second put fails", registration, true},
        Case{"the first archive is stored last", archivePut, false}}) {
    SCOPED_TRACE(each.what);
    EnterOwnHome(app);
    homes.ChangeGameMode();
    const host::BlockPos first{3, 5, 8 + row};
    const host::BlockPos second{5, 5, 8 + row};
    const auto save = [&] {
      Value options = Record{{"is_open", 1}, {"lastshotcut", true}};
      homes.SaveHome(&options);
      homes.ChangeGameMode();
    };

    lumiko_->AddFault({.on = each.held, .kind = local::Fault::Kind::Hold});
    lumiko_->ClearRequests();
    app.Command(fmt::format("/setblock {} {} {} 56", first.x, first.y, first.z));
    save();
    app.Until([&] { return !lumiko_->Requests(each.held).empty(); });

    if (each.secondRefused) lumiko_->AddFault({.on = archivePut, .status = 500});
    app.Command(fmt::format("/setblock {} {} {} 56", second.x, second.y, second.z));
    save();
    if (each.secondRefused) {
      app.Until([&] { return std::ranges::count(app.notices, "家园区世界上传失败") > 0; });
    } else {
      app.Until([&] { return lumiko_->Requests(registration).size() == 1; });
    }
    lumiko_->ReleaseHeld();
    app.Advance(3s);
    EXPECT_EQ(lumiko_->Requests(registration).size(), 1U)
        << "no older home is registered over the newer one";
    if (each.secondRefused) {
      EXPECT_FALSE(unsent().IsNil()) << "the second save waits, noted";
    }

    // Away and back: the home holds both blocks, and the service has the second save.
    app.Key("escape");
    app.UntilPage("EscFramePage");
    app.Click("exitWorld");
    app.Until([] { return !Use<lumiko::SystemLumiko>().isHome && Use<host::Game>().IsStarted(); });
    DismissServerNotice(app);
    EnterOwnHome(app);
    EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(first), 56);
    EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(second), 56) << "the block of the second save";
    app.Until([&] { return unsent().IsNil(); });
    ExpectTheHomeMadeHereIsTheServices(lumiko_);
    ++row;
  }
}

TEST_F(LumikoHome, AFailedUploadIsToldOnceWhenTheCoverFailsAsWell) {
  App& app = StartInTheHall(kMobileA);
  ASSERT_FALSE(HasFatalFailure());
  auto& homes = Use<lumiko::HomeManage>();
  const local::RequestFilter coverPut{"PUT", "/house_world_snapshot/"};
  const local::RequestFilter archivePut{"PUT", "/house_world/"};
  struct Case {
    const char* what;
    bool coverFails;
    bool archiveFails;
    /// The notices of the save, in the order shown.
    std::vector<std::string> told;
  };
  for (const Case& each : {
           Case{"both fail", true, true, {"家园区世界上传失败"}},
           Case{"the cover fails", true, false, {"家园区世界上传失败", "家园世界上传成功"}},
           Case{"the archive fails", false, true, {"家园截图上传成功", "家园区世界上传失败"}},
       }) {
    SCOPED_TRACE(each.what);
    EnterOwnHome(app);
    homes.ChangeGameMode();
    ASSERT_TRUE(homes.GetHomeShot());
    if (each.coverFails) lumiko_->AddFault({.on = coverPut});
    if (each.archiveFails) lumiko_->AddFault({.on = archivePut});
    lumiko_->ClearRequests();
    app.notices.clear();
    Value options = Record{{"is_open", 1}};
    homes.SaveHome(&options);
    homes.ChangeGameMode();
    app.Until([&] { return lumiko_->Requests(archivePut).size() == 1; });
    if (each.coverFails && each.archiveFails) {
      app.Until([&] { return std::ranges::count(app.notices, "家园区世界上传失败") > 0; });
      Shots(app, "lumiko-home-upload-failed-once");
    }
    app.Advance(3s);
    std::vector<std::string> told;
    std::ranges::copy_if(app.notices, std::back_inserter(told),
                         [](const std::string& notice) { return notice.starts_with("家园"); });
    EXPECT_EQ(told, each.told);
    lumiko_->ClearFaults();
  }
}

TEST_F(LumikoHome, ARegistrationThatFailsIsToldInItsOwnWordsAlone) {
  App& app = StartInTheHall(kMobileA);
  ASSERT_FALSE(HasFatalFailure());
  auto& homes = Use<lumiko::HomeManage>();
  EnterOwnHome(app);
  homes.ChangeGameMode();
  lumiko_->AddFault({.on = {"POST", "/house/mime2"}});
  Value options = Record{{"is_open", 1}, {"lastshotcut", true}};
  homes.SaveHome(&options);
  homes.ChangeGameMode();
  const auto shown = [](std::string_view text) {
    return std::ranges::count(Use<host::Notices>().Shown(), text, &host::Notice::text);
  };
  app.Until([&] { return shown("更新家园区版本失败") == 1; });
  EXPECT_EQ(shown(lumiko::api::kUnreachableNotice), 0) << "one failure, one notice";
  Shots(app, "lumiko-home-registration-failed");
}

TEST_F(LumikoHome, ASaveThatTheServiceRefusesIsKeptAndNotSentAgainAtEachEntry) {
  App& app = StartInTheHall(kMobileA);
  ASSERT_FALSE(HasFatalFailure());
  auto& homes = Use<lumiko::HomeManage>();
  const auto unsent = [&] {
    return Use<host::LocalData>().LoadLocalData(fmt::format("HomeUnsentSave{}", UserId()));
  };
  const local::RequestFilter registration{"POST", "/house/mime2"};
  EnterOwnHome(app);
  homes.ChangeGameMode();
  const host::BlockPos block{7, 5, 9};
  app.Command(fmt::format("/setblock {} {} {} 56", block.x, block.y, block.z));
  // The service refuses a cover that is not the child's own, however often it is sent.
  Value options = Record{{"lastshotcut", true}, {"cover_file_id", 999999}};
  homes.SaveHome(&options);
  homes.ChangeGameMode();
  app.Until([&] { return std::ranges::count(app.notices, "更新家园区版本失败") > 0; });
  EXPECT_FALSE(unsent().IsNil()) << "the work is kept";

  // Away and back, twice: the home holds the block, and the refused save is not sent again.
  lumiko_->ClearRequests();
  for (int entry = 0; entry < 2; ++entry) {
    app.Key("escape");
    app.UntilPage("EscFramePage");
    app.Click("exitWorld");
    app.Until([] { return !Use<lumiko::SystemLumiko>().isHome && Use<host::Game>().IsStarted(); });
    DismissServerNotice(app);
    EnterOwnHome(app);
    EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(block), 56) << entry;
  }
  app.Advance(3s);
  EXPECT_EQ(lumiko_->Requests(registration).size(), 0U) << "sent again at an entry";
  EXPECT_EQ(std::ranges::count(app.notices, "更新家园区版本失败"), 1);

  // The child's next save goes in its place, and the service has it.
  Value again = Record{{"lastshotcut", true}};
  homes.SaveHome(&again);
  app.Until([&] { return unsent().IsNil(); });
  EXPECT_EQ(lumiko_->Sql("SELECT * FROM houses WHERE fileId IS NOT NULL").size(), 1U);
}

// The building bar of the own home chooses what the hand holds, by a press of its slot on a
// desktop and on a phone, which has no number keys, and marks the slot in the hand however it
// was chosen; the block chooser that E or the bar's bag button opens has every colour within
// reach, at the small screen too, where the building rewards' panel lies beside it.
TEST_F(LumikoHome, TheBuildingBarsSlotsChooseWhatTheHandHolds) {
  for (const bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "touch" : "desktop");
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, touch)));
    Use<gui::Screen>().Resize({1920, 1080});
    if (!touch) lumiko_.SignUp(kMobileA, kPassword);
    SignIn(app, kMobileA);
    EnterOwnHome(app);
    Use<lumiko::HomeManage>().ChangeGameMode();
    app.UntilPage("LumikoQuickSelectBar");
    const auto marked = [] {
      const auto bar = host::FindPage("LumikoQuickSelectBar");
      std::vector<std::int64_t> slots;
      if (!bar) return slots;
      const std::string held = lumiko::LumikoQuickSelectBar::GetIconUrl(12);
      for (const Value& slot : bar->GetValue("customBtnNodes").Items()) {
        if (slot["style"].TextOr().find(held) != std::string::npos)
          slots.push_back(slot["index"].ToInteger().value_or(0));
      }
      return slots;
    };
    EXPECT_EQ(marked(), std::vector<std::int64_t>{1});
    app.Click("quickItem3");
    EXPECT_EQ(Use<host::Inventory>().handIndex, 2U);
    app.Until([&] { return marked() == std::vector<std::int64_t>{3}; });
    if (!touch) {
      app.Key("5");
      EXPECT_EQ(Use<host::Inventory>().handIndex, 4U);
      app.Until([&] { return marked() == std::vector<std::int64_t>{5}; });
    }
    Shots(app, touch ? "lumiko-home-bar-chosen-touch" : "lumiko-home-bar-chosen");
    if (!touch) {
      Use<gui::Screen>().Resize({1024, 768});
      app.Key("e");
      app.UntilPage("Builder");
      app.Advance(100ms);
      app.Shot("lumiko-home-block-chooser-1024x768");
      // The first row's last colour, at the chooser's top right.
      app.Click(fmt::format("color_{}", 0xFAC));
      app.UntilClosed("Builder");
      EXPECT_EQ(Use<host::Inventory>().RightHand().blockData, 0xFAC);
      Use<gui::Screen>().Resize({1920, 1080});
    }
    // The bar's bag button opens the same chooser, a phone's way to it without a keyboard.
    app.Click("bagbtn");
    app.UntilPage("Builder");
    app.Advance(100ms);
    Shots(app, touch ? "lumiko-home-bag-touch" : "lumiko-home-bag");
    app.Click(fmt::format("color_{}", 0x4B4));
    app.UntilClosed("Builder");
    EXPECT_EQ(Use<host::Inventory>().RightHand().blockData, 0x4B4);
    app.Stop();
  }
}

// The block chooser is a dialog over the HUD, which it covers in part: a press beside it changes
// nothing there, and it closes by Esc, by a second E, by its X and by a choice.
TEST_F(LumikoHome, TheBlockChooserIsADialogOverTheHud) {
  for (const bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "touch" : "desktop");
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, touch)));
    Use<gui::Screen>().Resize(touch ? gui::Size{1024, 768} : gui::Size{1920, 1080});
    if (!touch) lumiko_.SignUp(kMobileA, kPassword);
    SignIn(app, kMobileA);
    EnterOwnHome(app);
    Use<lumiko::HomeManage>().ChangeGameMode();
    app.UntilPage("LumikoQuickSelectBar");
    app.Advance(500ms);
    const auto home = app.GetDriver().Find("ClickHome");
    ASSERT_TRUE(home);
    const gui::Point beside{home->rect.x + home->rect.width / 2,
                            home->rect.y + home->rect.height / 2};
    const auto open = [] { return host::FindPage("Builder") != nullptr; };

    app.Click("bagbtn");
    app.UntilPage("Builder");
    app.Advance(100ms);
    EXPECT_TRUE(host::FindPage("Builder")->Params().shade.has_value());
    EXPECT_FALSE(app.GetDriver().Find("ClickHome")) << "a HUD button beside the chooser";
    Use<gui::Screen>().Click(beside);
    app.Advance(500ms);
    EXPECT_TRUE(open());
    EXPECT_FALSE(host::FindPage("Homesocial_save") || host::FindPage("Homesocial_save_app"));
    EXPECT_TRUE(Use<host::GameMode>().IsEditor());
    Shots(app, touch ? "lumiko-home-chooser-shade-touch" : "lumiko-home-chooser-shade");
    app.Click("close");
    app.UntilClosed("Builder");

    if (!touch) {
      app.Key("e");
      app.UntilPage("Builder");
      app.Key("escape");
      app.UntilClosed("Builder");
      app.Advance(300ms);
      EXPECT_FALSE(host::FindPage("EscFramePage")) << "Esc closes the chooser alone";
      app.Key("e");
      app.UntilPage("Builder");
      app.Advance(100ms);
      app.Key("e");
      app.Advance(300ms);
      EXPECT_FALSE(open()) << "a second E";
    }
    // Closed, the HUD takes a press again.
    EXPECT_TRUE(app.GetDriver().Find("ClickHome"));
    app.Stop();
  }
}

// On a phone the edit keys, unfolded in the own home, make the home's windows that they reach over
// step aside, also those that open meanwhile, such as the news tab when the news that the visitor
// counter opened fold again; they come back when the keys fold, by their button or by play.
TEST_F(LumikoHome, TheHomesWindowsUnderTheUnfoldedEditKeysWaitAsideUntilTheyFold) {
  using Window = lumiko::MainUIButtons::Window;
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, true)));
  Use<gui::Screen>().Resize({1920, 1080});
  lumiko_.SignUp(kMobileA, kPassword);
  SignIn(app, kMobileA);
  EnterOwnHome(app);
  auto& hud = Use<lumiko::MainUIButtons>();
  auto& rewards = Use<lumiko::HomeRewards>();
  app.Until([&] { return hud.IsOpen(Window::homesocial_close_window_ui); });
  Use<lumiko::HomeManage>().ChangeGameMode();
  app.Until([] { return Use<host::GameMode>().IsEditor(); });
  app.UntilPage("HomeRewardsMain");

  // In the left corner, at full size, over the home's card and its news tab.
  app.Click("showBtn");
  app.Click("setFuncConditionBtnbutton");
  app.Until([&] { return !hud.IsOpen(Window::homesocial_close_window_ui); });
  EXPECT_FALSE(hud.IsOpen(Window::homesocial_avatar_window_ui));
  app.Click("visitor");
  app.Until([&] { return hud.IsOpen(Window::homesocial_open_window_ui); });
  app.Click("close_homesocial");
  app.Until([&] { return !hud.IsOpen(Window::homesocial_open_window_ui); });
  app.Advance(300ms);
  EXPECT_FALSE(hud.IsOpen(Window::homesocial_close_window_ui)) << "the news tab over the keys";
  app.Shot("lumiko-home-keys-news-folded-touch_1920x1080");
  app.Click("showBtn");
  app.Until([&] { return hud.IsOpen(Window::homesocial_close_window_ui); });
  EXPECT_TRUE(hud.IsOpen(Window::homesocial_avatar_window_ui));

  // In the right corner, at full size, over the home's bar, its button and the rewards, which
  // count on meanwhile; play brings them back, and the rewards go with building.
  app.Click("showBtn");
  app.Click("setFuncConditionBtnbutton");
  app.Click("changePositonBtnbutton");
  app.Until([&] { return !hud.IsOpen(Window::home_window) && !rewards.IsPanelOpen(); });
  EXPECT_FALSE(hud.IsOpen(Window::homesocial_category_right_window));
  EXPECT_TRUE(rewards.IsCounting());
  Use<lumiko::HomeManage>().ChangeGameMode();
  app.Until([] { return !Use<host::GameMode>().IsEditor(); });
  app.Until([&] { return hud.IsOpen(Window::home_window); });
  EXPECT_TRUE(hud.IsOpen(Window::homesocial_category_right_window));
  EXPECT_FALSE(rewards.IsPanelOpen());

  // Building again, the keys unfolded in the right corner before the rewards came: the panel
  // waits aside too, and comes when they fold.
  lumiko_->AddFault({.on = {"GET", "/house-hang/list"}, .kind = local::Fault::Kind::Hold});
  Use<lumiko::HomeManage>().ChangeGameMode();
  app.Until([] { return Use<host::GameMode>().IsEditor(); });
  app.Click("showBtn");
  app.Click("setFuncConditionBtnbutton");
  app.Until([&] { return !hud.IsOpen(Window::home_window); });
  lumiko_->ReleaseHeld();
  app.Until([&] { return rewards.IsCounting(); });
  app.Advance(300ms);
  EXPECT_FALSE(rewards.IsPanelOpen()) << "the rewards over the keys";
  app.Click("showBtn");
  app.Until([&] { return rewards.IsPanelOpen(); });

  // Left unfolded for the hall: none of the home's windows come there, and the home has them
  // again.
  app.Click("showBtn");
  app.Click("setFuncConditionBtnbutton");
  app.Until([&] { return !hud.IsOpen(Window::home_window); });
  PublishHall(lumiko_);
  app.Key("escape");
  app.UntilPage("EscFramePage");
  app.Click("exitWorld");
  app.Until([] { return !Use<lumiko::SystemLumiko>().isHome && Use<host::Game>().IsStarted(); });
  DismissServerNotice(app);
  app.Until([&] { return hud.IsOpen(Window::common_window); });
  app.Advance(500ms);
  EXPECT_FALSE(hud.IsOpen(Window::home_window));
  EXPECT_FALSE(hud.IsOpen(Window::homesocial_category_right_window));
  EXPECT_FALSE(rewards.IsPanelOpen());
  EnterOwnHome(app);
  app.Until([&] { return hud.IsOpen(Window::homesocial_category_right_window); });
  EXPECT_TRUE(hud.IsOpen(Window::home_window));
}

TEST(LumikoQuickSelectBar, SpritesAndStylesOfTheBar) {
  using lumiko::LumikoQuickSelectBar;
  EXPECT_EQ(LumikoQuickSelectBar::GetIconUrl(Value(2)),
            "lumiko/image/textures/bag/bag.png#1575 377 85 127");
  EXPECT_EQ(LumikoQuickSelectBar::GetIconUrl(Value("6")), LumikoQuickSelectBar::GetIconUrl(6));
  EXPECT_EQ(LumikoQuickSelectBar::GetIconUrl(Value(13)), "");
  EXPECT_EQ(LumikoQuickSelectBar::GetHTMLDivStyle("bagbtn"),
            "position: relative;left: 49;top: 37;width: 85;height: 127;"
            "background: url(lumiko/image/textures/bag/bag.png#1575 377 85 127);");
  EXPECT_EQ(LumikoQuickSelectBar::GetHTMLDivStyle("itemyellowbord"),
            "width: 154;height: 154;background: url(lumiko/image/textures/bag/bag.png#1575 221 154 "
            "154);");
  EXPECT_EQ(LumikoQuickSelectBar::GetHTMLDivStyle("nothing"), "");
}

TEST_F(LumikoHome, CommandIgnoresWhatIsNoHouseId) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  lumiko_.SignUp(kMobileA, kPassword);
  SignIn(app, kMobileA);
  lumiko_->ClearRequests();
  for (const char* text : {"abc", "0", "-5", ""}) {
    app.Command(fmt::format("/loadBrindleHouse {}", text));
  }
  app.Advance(1s);
  EXPECT_TRUE(lumiko_.RequestLines().empty());
  EXPECT_FALSE(Use<lumiko::HomeManage>().IsHome());
}

/// An archive whose first entry is that name, with a world configuration inside.
std::string Archive(const std::string& first) {
  zip::Writer archive;
  archive.Add(first, "x");
  archive.Add("home/worldconfig.txt", "format = 1\n");
  std::string path = "temp/crafted.zip";
  EXPECT_TRUE(archive.Save(path));
  return path;
}

TEST_F(LumikoHome, UnpackingTakesOnlyTheTopFolderAndRefusesArchivesThatLeaveTheHome) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  lumiko_.SignUp(kMobileA, kPassword);
  SignIn(app, kMobileA);
  auto& homes = Use<lumiko::HomeManage>();
  const std::string home = lumiko::HomeManage::HomeFolder();
  const fs::Path kept = fs::Path(home) / "keep" / "file.txt";
  ASSERT_TRUE(fs::WriteFile(kept, "mine"));

  // The first segment names the folder that is replaced, however deep the first entry lies.
  ASSERT_TRUE(fs::WriteFile(fs::Path(home) / "home" / "stale.txt", "old"));
  EXPECT_EQ(homes.UnZipWorldFile(Archive("home/deep/a.txt")), home + "home");
  EXPECT_TRUE(fs::Exists(fs::Path(home) / "home" / "deep" / "a.txt"));
  EXPECT_FALSE(fs::Exists(fs::Path(home) / "home" / "stale.txt"));
  EXPECT_TRUE(fs::Exists(kept));

  struct Case {
    const char* first;
  };
  for (const Case& bad : {Case{"../escape.txt"}, Case{"./x.txt"}, Case{"/abs.txt"},
                          Case{"home/../../escape.txt"}, Case{"home/../keep/"}}) {
    SCOPED_TRACE(bad.first);
    const std::string path = Archive(bad.first);
    EXPECT_FALSE(homes.UnZipWorldFile(path).has_value());
    EXPECT_FALSE(fs::Exists(path)) << "the archive is deleted";
    EXPECT_FALSE(fs::Exists(fs::Path(home).parent_path().parent_path() / "escape.txt"));
    EXPECT_TRUE(fs::Exists(kept));
    EXPECT_TRUE(fs::Exists(fs::Path(home) / "home" / "deep" / "a.txt"))
        << "a refused archive leaves the home that was unpacked before";
    app.UntilPage("MessageBox");
    EXPECT_TRUE(app.Shows("世界文件异常，请重新下载"));
  }
}

// A sister changes to her own account on the same machine, from inside her brother's home, while
// his save is still on its way: his work waits for him, hers goes into her home alone, and each
// finds only their own blocks.
TEST_F(LumikoHome, ASisterChangesAccountWhileHerBrothersSaveIsOnItsWay) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  TheBrotherInTheHallAndHisSisterToCome(app, lumiko_);
  const std::string brother = UserId();
  const auto unsent = [](const std::string& owner) {
    return Use<host::LocalData>().LoadLocalData(fmt::format("HomeUnsentSave{}", owner));
  };
  const auto blockAt = [](const host::BlockPos& at) {
    return Use<host::BlockEngine>().GetBlockId(at);
  };
  const local::RequestFilter archivePut{"PUT", "/house_world/"};
  EnterOwnHome(app);
  app.Click("ClickHome");
  app.Until([] { return Use<host::GameMode>().IsEditor(); });
  const host::BlockPos saved = PlaceWithTheMouse(app, 0.55);
  lumiko_->AddFault({.on = archivePut, .kind = local::Fault::Kind::Hold});
  app.Click("ClickHome");
  app.UntilPage("Homesocial_save");
  app.Click("save_confirm");
  app.Until([&] { return !lumiko_->Requests(archivePut).empty(); });
  // The upload's progress stands over the home, named as an upload; the child puts it aside and
  // builds on.
  EXPECT_TRUE(app.Shows("正在上传家园区世界, 请稍后..."));
  EXPECT_FALSE(app.Shows("正在下载世界"));
  Shots(app, "lumiko-home-upload-on-its-way");
  app.Click("cancel");
  app.Click("ClickHome");
  app.Until([] { return Use<host::GameMode>().IsEditor(); });
  const host::BlockPos after = PlaceWithTheMouse(app, 0.7);

  ChangeAccountTo(app, kMobileB, kPassword);
  CloseServerNotice(app);
  const std::string sister = UserId();
  ASSERT_NE(sister, brother);
  lumiko_->ReleaseHeld();
  lumiko_->ClearFaults();
  app.Advance(35s);
  EXPECT_FALSE(unsent(brother).IsNil()) << "his work waits for him";
  EnterOwnHome(app);
  EXPECT_EQ(blockAt(saved), 0);
  EXPECT_EQ(blockAt(after), 0);
  app.notices.clear();
  app.Click("ClickHome");
  app.Until([] { return Use<host::GameMode>().IsEditor(); });
  const host::BlockPos hers = PlaceWithTheMouse(app, 0.62);
  app.Click("ClickHome");
  app.UntilPage("Homesocial_save");
  app.Click("save_confirm");
  app.Until([&] { return std::ranges::count(app.notices, "家园世界上传成功") == 1; });
  app.Shot("sister-saved");

  ChangeAccountTo(app, kMobileA, kPassword);
  CloseServerNotice(app);
  app.Advance(35s);
  app.Until([&] { return unsent(brother).IsNil(); });
  EnterOwnHome(app);
  EXPECT_NE(blockAt(saved), 0);
  EXPECT_NE(blockAt(after), 0);
  EXPECT_EQ(blockAt(hers), 0);
  app.Shot("brother-again");
  EXPECT_TRUE(unsent(sister).IsNil());
  EXPECT_EQ(lumiko_->Sql("SELECT * FROM houses WHERE fileId IS NOT NULL").size(), 2U);

  // And on another machine, each home is as its owner left it: the service has both.
  App& other = PassAgeQuestion(Start(lumiko_.Settings()));
  SignIn(other, kMobileA);
  EnterOwnHome(other);
  EXPECT_NE(blockAt(saved), 0);
  EXPECT_NE(blockAt(after), 0);
  EXPECT_EQ(blockAt(hers), 0);
  Use<lumiko::LumikoServiceSession>().Logout();
  SignIn(other, kMobileB);
  EnterOwnHome(other);
  EXPECT_NE(blockAt(hers), 0);
  EXPECT_EQ(blockAt(saved), 0);
  EXPECT_EQ(blockAt(after), 0);
}

// The brother's registration is answered only after his sister has changed to her account and
// entered her own home: his home has it, and her home's card keeps her description and cover, nor
// is she told of his upload, nor of its failure when the service goes away under his next one.
TEST_F(LumikoHome, ASaveAnsweredAfterAChangeOfAccountLeavesTheNextOwnersHomeAsItIs) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  TheBrotherInTheHallAndHisSisterToCome(app, lumiko_);
  const local::RequestFilter registration{"POST", "/house/mime2"};
  EnterOwnHome(app);
  app.Click("ClickHome");
  app.Until([] { return Use<host::GameMode>().IsEditor(); });
  app.Command("/setblock 4 5 4 56");
  lumiko_->AddFault({.on = registration, .kind = local::Fault::Kind::Hold});
  app.Click("ClickHome");
  app.UntilPage("Homesocial_save");
  app.Type("save_description", "哥哥的家");
  app.Click("save_confirm");
  app.Until([&] { return !lumiko_->Requests(registration).empty(); });
  DismissServerNotice(app);
  if (host::FindPage("DownloadWorld")) app.Click("cancel");

  ChangeAccountTo(app, kMobileB, kPassword);
  CloseServerNotice(app);
  EnterOwnHome(app);
  const auto& social = Use<lumiko::HomeSocial>();
  app.Until([&] { return !social.my_homesocial_info.IsNil(); });
  const Value hers = social.my_homesocial_info["description"];
  lumiko_->ReleaseHeld();
  lumiko_->ClearFaults();
  app.notices.clear();
  app.Advance(3s);
  EXPECT_EQ(social.my_homesocial_info["description"], hers);
  EXPECT_THAT(app.notices, Not(Contains("家园世界上传成功"))) << "told of his home";
  EXPECT_EQ(lumiko_->Sql("SELECT description FROM houses WHERE description = '哥哥的家'").size(),
            1U)
      << "his save got in";

  // Nor is she told when his next registration goes unanswered: that save waits for him.
  ChangeAccountTo(app, kMobileA, kPassword);
  CloseServerNotice(app);
  const std::string brother = UserId();
  EnterOwnHome(app);
  Use<lumiko::HomeManage>().ChangeGameMode();
  app.Command("/setblock 6 5 6 56");
  lumiko_->AddFault({.on = registration, .kind = local::Fault::Kind::Hold});
  lumiko_->ClearRequests();
  Value options = Record{{"lastshotcut", true}};
  Use<lumiko::HomeManage>().SaveHome(&options);
  app.Until([&] { return !lumiko_->Requests(registration).empty(); });
  if (host::FindPage("DownloadWorld")) app.Click("cancel");
  ChangeAccountTo(app, kMobileB, kPassword);
  CloseServerNotice(app);
  app.notices.clear();
  lumiko_.Stop();
  app.Until([] { return net::PendingRequestCount() == 0; });
  app.Advance(1s);
  EXPECT_THAT(app.notices, Not(Contains("更新家园区版本失败"))) << "told of his home";
  Shots(app, "lumiko-home-save-failed-after-a-change-of-account");
  EXPECT_FALSE(
      Use<host::LocalData>().LoadLocalData(fmt::format("HomeUnsentSave{}", brother)).IsNil())
      << "his save forgotten";
  lumiko_.Restart();
}

// The brother's cover is answered only after his sister has changed to her account and entered her
// home: what she builds there and keeps on leaving it reaches her home on the service, which would
// refuse it with his cover.
TEST_F(LumikoHome, ACoverAnsweredAfterAChangeOfAccountIsNotTheNextOwnersCover) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  TheBrotherInTheHallAndHisSisterToCome(app, lumiko_);
  const local::RequestFilter cover{"POST", "/house/mime-img"};
  EnterOwnHome(app);
  app.Click("ClickHome");
  app.Until([] { return Use<host::GameMode>().IsEditor(); });
  app.Command("/setblock 4 5 4 56");
  lumiko_->AddFault({.on = cover, .kind = local::Fault::Kind::Hold});
  app.Click("ClickHome");
  app.UntilPage("Homesocial_save");
  app.Click("save_confirm");
  app.Until([&] { return !lumiko_->Requests(cover).empty(); });
  if (host::FindPage("DownloadWorld")) app.Click("cancel");

  ChangeAccountTo(app, kMobileB, kPassword);
  CloseServerNotice(app);
  const std::string sister = UserId();
  EnterOwnHome(app);
  lumiko_->ReleaseHeld();
  lumiko_->ClearFaults();
  app.Advance(2s);
  Use<lumiko::HomeManage>().ChangeGameMode();
  app.Command("/setblock 6 5 6 56");
  app.Key("escape");
  app.UntilPage("EscFramePage");
  app.Click("exitWorld");
  app.Until([] { return !Use<lumiko::SystemLumiko>().isHome && Use<host::Game>().IsStarted(); });
  app.Until([&] {
    return Use<host::LocalData>().LoadLocalData(fmt::format("HomeUnsentSave{}", sister)).IsNil();
  });
  EXPECT_EQ(lumiko_
                ->Sql("SELECT h.id FROM houses h JOIN users u ON u.id = h.userId WHERE "
                      "u.mobile = ? AND h.fileId IS NOT NULL",
                      {kMobileB})
                .size(),
            1U)
      << "her home has what she built";
}

// The brother sets off for his home and changes to his sister's account before the service has
// answered its record, or sent its world: his home is not entered under her, nor unpacked into
// her home's folder, and she goes into her own home after it.
TEST_F(LumikoHome, AnEntryAnsweredAfterAChangeOfAccountLeadsNobodyIntoTheFormerOwnersHome) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  TheBrotherInTheHallAndHisSisterToCome(app, lumiko_);
  const host::BlockPos his{4, 5, 4};
  EnterOwnHome(app);
  Use<lumiko::HomeManage>().ChangeGameMode();
  app.Command(fmt::format("/setblock {} {} {} 56", his.x, his.y, his.z));
  Value options = Record{{"lastshotcut", true}};
  Use<lumiko::HomeManage>().SaveHome(&options);
  app.Until("家园世界上传成功");
  app.Key("escape");
  app.UntilPage("EscFramePage");
  app.Click("exitWorld");
  app.Until([] { return !Use<lumiko::SystemLumiko>().isHome && Use<host::Game>().IsStarted(); });
  DismissServerNotice(app);

  struct Case {
    const char* held;
    local::RequestFilter on;
  };
  const Case cases[] = {
      {"its record", {"GET", "/house-info/my"}},
      {"its world", {"GET", "/house_world/"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.held);
    if (&each != &cases[0]) {
      ChangeAccountTo(app, kMobileA, kPassword);
      CloseServerNotice(app);
    }
    lumiko_->AddFault({.on = each.on, .kind = local::Fault::Kind::Hold});
    lumiko_->ClearRequests();
    app.Click("ClickSamllMap");
    app.UntilPage("SmallMap");
    app.Click("area_building");
    app.UntilPage("ToWhere");
    app.Click("to_where_go");
    app.Until([&] { return !lumiko_->Requests(each.on).empty(); });
    ChangeAccountTo(app, kMobileB, kPassword);
    CloseServerNotice(app);
    const std::string hall = Use<host::WorldCommon>().GetWorldDirectory();
    lumiko_->ReleaseHeld();
    lumiko_->ClearFaults();
    app.Advance(10s);
    EXPECT_EQ(Use<host::WorldCommon>().GetWorldDirectory(), hall) << "still in the hall";
    EXPECT_FALSE(fs::Exists(lumiko::HomeManage::HomeFolder())) << "his home in her folder";
    EXPECT_FALSE(Use<lumiko::SystemLumiko>().isHome) << "the hall taken for her home";
    EXPECT_FALSE(Use<lumiko::SystemLumiko>().loadedHouse) << "his home taken for hers";
  }

  EnterOwnHome(app);
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId(his), 0);
  EXPECT_FALSE(Use<host::GameMode>().IsEditor());
}

// The brother's home record is answered only after his sister has changed to her account and
// entered her own home: her home's bar keeps her name.
TEST_F(LumikoHome, AHomeRecordAnsweredAfterAChangeOfAccountIsNotTheNextOwnersHome) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  TheBrotherInTheHallAndHisSisterToCome(app, lumiko_);
  // The entry's lookup passes; the home bar's own, after it, waits.
  const local::RequestFilter lookup{"GET", "/house-info/my"};
  lumiko_->AddFault({.on = lookup, .kind = local::Fault::Kind::Hold, .skip = 1});
  lumiko_->ClearRequests();
  EnterOwnHome(app);
  app.Until([&] { return lumiko_->Requests(lookup).size() >= 2; });
  ChangeAccountTo(app, kMobileB, kPassword);
  CloseServerNotice(app);
  EnterOwnHome(app);
  app.Until("小雨的家园");
  lumiko_->ReleaseHeld();
  app.Advance(3s);
  EXPECT_EQ(Use<lumiko::HomeSocial>().my_homesocial_info["name"], Value("小雨的家园"));
  EXPECT_FALSE(app.Shows("小林的家园"));
  Shots(app, "lumiko-home-record-after-a-change-of-account");
}

// He sets off for his home and signs in again as himself before the service has answered its
// record: the new session starts in the hall, which is no home, and his home is his to enter.
TEST_F(LumikoHome, AnEntryAnsweredAfterSigningInAgainAsHimselfLeavesTheHallAsNoHome) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  SignUpIntoTheHall(app, lumiko_, {1920, 1080}, {kMobileA, kPassword, "小林"});
  const local::RequestFilter record{"GET", "/house-info/my"};
  lumiko_->AddFault({.on = record, .kind = local::Fault::Kind::Hold});
  lumiko_->ClearRequests();
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  app.Click("area_building");
  app.UntilPage("ToWhere");
  app.Click("to_where_go");
  app.Until([&] { return !lumiko_->Requests(record).empty(); });
  ChangeAccountTo(app, kMobileA, kPassword);
  CloseServerNotice(app);
  const std::string hall = Use<host::WorldCommon>().GetWorldDirectory();
  EXPECT_FALSE(Use<lumiko::SystemLumiko>().isHome) << "the hall taken for his home";
  lumiko_->ReleaseHeld();
  lumiko_->ClearFaults();
  app.Advance(10s);
  const bool inHome = Use<host::WorldCommon>().GetWorldDirectory() != hall;
  EXPECT_EQ(Use<lumiko::SystemLumiko>().isHome, inHome) << (inHome ? "in his home" : "in the hall");
  EnterOwnHome(app);
  EXPECT_TRUE(Use<lumiko::SystemLumiko>().isHome);
}

// A pupil sets off from another's card for his home and changes account before the service has
// answered: the next child is not led into that home, nor counted as its visitor, nor does the hall
// she enters become that home; she goes into her own home after it. The answer comes while she is
// on the start page, or once she is in the hall.
TEST_F(LumikoHome, AVisitAnsweredAfterAChangeOfAccountLeadsTheNextChildNowhere) {
  App& app = StartInTheHall(kMobileA);
  lumiko_->Sql("UPDATE users SET nickname = '小林' WHERE mobile = ?", {kMobileA});
  EnterOwnHome(app);
  const Value owner = LeaveTheHomeToTheNextChildren(app, lumiko_);
  RestartWithTheSisterInTheHall(app);

  struct Case {
    const char* shot;
    const char* next;
    /// Whether the answer comes while she is on the start page, before she enters the hall.
    bool atTheStart;
  };
  const Case cases[] = {{"at-the-start", kMobileC, true}, {"in-the-hall", kMobileB, false}};
  const local::RequestFilter visit{"GET", "/house-info/other"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    host::ApplyFilters("NewUserInfo.ShowPage", {"Profile", true, owner});
    app.UntilPage("NewUserInfo");
    app.Until("小林");
    app.Advance(1s);
    lumiko_->AddFault({.on = visit, .kind = local::Fault::Kind::Hold});
    lumiko_->ClearRequests();
    app.Click("go_house");
    app.Until([&] { return !lumiko_->Requests(visit).empty(); });
    host::ClosePage("NewUserInfo");
    app.Key("Escape");
    app.UntilPage("EscFramePage");
    app.Click("changeAccount");
    app.UntilPage("MainLogin");
    app.Click("password_page");
    app.UntilPage("MainLogin");
    app.Type("account", c.next);
    app.Type("password", kPassword);
    app.Click("login_password");
    app.UntilPage("StartLearning");
    if (c.atTheStart) {
      lumiko_->ReleaseHeld();
      lumiko_->ClearFaults();
      app.Advance(10s);
      EXPECT_FALSE(Use<host::Game>().IsStarted()) << "led into his home from the start page";
    }
    app.Click("start_learning");
    app.Until([] { return Use<host::Game>().IsStarted(); });
    CloseServerNotice(app);
    const std::string hall = Use<host::WorldCommon>().GetWorldDirectory();
    if (!c.atTheStart) {
      lumiko_->ReleaseHeld();
      lumiko_->ClearFaults();
    }
    app.Advance(10s);
    const auto& lumiko = Use<lumiko::SystemLumiko>();
    EXPECT_EQ(Use<host::WorldCommon>().GetWorldDirectory(), hall) << "still in the hall";
    EXPECT_FALSE(lumiko.IsUserHome()) << "the hall taken for his home";
    EXPECT_FALSE(lumiko.IsMyHome());
    EXPECT_TRUE(Use<lumiko::HomeSocial>().homesocial_info.IsNil()) << "his home's bars";
    EXPECT_EQ(lumiko_->Sql("SELECT COUNT(*) AS n FROM houseVisits")[0]["n"], Value(0))
        << "a visit counted for her";
    Shots(app, std::string("lumiko-home-visit-after-a-change-of-account-") + c.shot);

    EnterOwnHome(app);
    EXPECT_EQ(Use<lumiko::HomeManage>().getCurrHouseId(),
              Use<lumiko::HomeManage>().GetMineHouseId());
    EXPECT_FALSE(lumiko.IsUserHome());
    Use<lumiko::HomeManage>().ChangeGameMode();
    EXPECT_TRUE(Use<host::GameMode>().IsEditor()) << "she builds in her own home";
    Use<lumiko::HomeManage>().ChangeGameMode();
    app.Key("Escape");
    app.UntilPage("EscFramePage");
    app.Click("exitWorld");
    app.Until([&] { return !lumiko.isHome && Use<host::Game>().IsStarted(); });
    DismissServerNotice(app);
  }

  // Nor does the question of a random visit, pressed in the own home, come to the next child.
  EnterOwnHome(app);
  app.Until([] { return !Use<lumiko::HomeSocial>().my_homesocial_info.IsNil(); });
  app.Click("open_homesocial");
  app.Until("随机拜访");
  const local::RequestFilter random{"GET", "/house-visit/rand-visit"};
  lumiko_->AddFault({.on = random, .kind = local::Fault::Kind::Hold});
  app.Click("homesocial_random");
  app.Until([&] { return !lumiko_->Requests(random).empty(); });
  ChangeAccountTo(app, kMobileC, kPassword);
  CloseServerNotice(app);
  lumiko_->ReleaseHeld();
  lumiko_->ClearFaults();
  app.Advance(5s);
  EXPECT_FALSE(host::FindPage("Homesocial_pay_visit")) << "his question asked of her";
}

// A pupil sets off for another's home and signs out while its world is still coming down: whoever
// signs in next, he again or another child, starts in the hall, and the world that comes is not
// entered under her, as a visit nor as a world of no one's.
TEST_F(LumikoHome, AVisitedHomesWorldThatComesAfterASignOutIsNotEntered) {
  App& app = StartInTheHall(kMobileA);
  EnterOwnHome(app);
  const Value owner = LeaveTheHomeToTheNextChildren(app, lumiko_);
  RestartWithTheSisterInTheHall(app);

  struct Case {
    const char* who;
    const char* next;
  };
  const Case cases[] = {{"he again", kMobileB}, {"another child", kMobileC}};
  const local::RequestFilter world{"GET", "/house_world/"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    lumiko_->AddFault({.on = world, .kind = local::Fault::Kind::Hold});
    lumiko_->ClearRequests();
    ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld(owner.ToInteger()));
    app.Until([&] { return !lumiko_->Requests(world).empty(); });
    ChangeAccountTo(app, c.next, kPassword);
    CloseServerNotice(app);
    const std::string hall = Use<host::WorldCommon>().GetWorldDirectory();
    lumiko_->ReleaseHeld();
    lumiko_->ClearFaults();
    app.Advance(10s);
    EXPECT_EQ(Use<host::WorldCommon>().GetWorldDirectory(), hall) << "led into the home visited";
    EXPECT_FALSE(Use<lumiko::SystemLumiko>().IsUserHome());
    Shots(app,
          std::string("lumiko-home-visit-after-a-sign-out-") + (&c == cases ? "same" : "other"));
    // The next visit of hers goes as any other.
    ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld(owner.ToInteger()));
    app.Until([] {
      const auto& lumiko = Use<lumiko::SystemLumiko>();
      return lumiko.isUserHome && !lumiko.isLoadingUserHome;
    });
    EXPECT_NE(Use<host::WorldCommon>().GetWorldDirectory(), hall);
    EXPECT_FALSE(Use<host::GameMode>().IsEditor()) << "a visitor builds in another's home";
  }
}

// A pupil sets off for another's home and changes account while its world is still coming down;
// the next child goes into her own home, whose world comes after his. His world, come first, does
// not take away the page of her download, which stays until her home is there.
TEST_F(LumikoHome, AVisitsWorldThatComesLateLeavesTheNextChildsDownloadOnShow) {
  App& app = StartInTheHall(kMobileA);
  EnterOwnHome(app);
  const Value owner = LeaveTheHomeToTheNextChildren(app, lumiko_);
  SignIn(app, kMobileC);
  EnterOwnHome(app);
  OpenTheHomeAndSignOut(app);
  RestartWithTheSisterInTheHall(app);

  const local::RequestFilter world{"GET", "/house_world/"};
  lumiko_->AddFault({.on = world, .kind = local::Fault::Kind::Hold, .times = 2});
  lumiko_->ClearRequests();
  ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld(owner.ToInteger()));
  app.Until([&] { return lumiko_->Requests(world).size() == 1; });
  ChangeAccountTo(app, kMobileC, kPassword);
  CloseServerNotice(app);
  ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
  app.Until([&] { return lumiko_->Requests(world).size() == 2; });
  app.UntilPage("DownloadWorld");
  lumiko_->ReleaseHeld(1);
  app.Until([] { return net::PendingRequestCount() == 1; });
  app.Advance(300ms);
  EXPECT_TRUE(host::FindPage("DownloadWorld")) << "her download shown as done";
  Shots(app, "lumiko-home-download-after-a-late-visit");
  lumiko_->ReleaseHeld();
  lumiko_->ClearFaults();
  app.Until([] {
    const auto& lumiko = Use<lumiko::SystemLumiko>();
    return lumiko.isHome && !lumiko.isLoadingHome;
  });
  EXPECT_FALSE(host::FindPage("DownloadWorld"));
}

}  // namespace
}  // namespace tovimar::test
