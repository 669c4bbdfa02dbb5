/*
 * Opens, forks, downloads and plays worlds through typed commands and the explorer's pages, mostly
 * with alice as the owner of the uploaded `house_` and bob as the one who visits it. The tests
 * tell worlds apart by the path of the open one and revisions by the block at the mark, 10 at
 * first and 211 after alice's change. Several apps can run in one test, so code that uses `Use`
 * directly activates its app first. Platform faults and `GoDown` show which steps need the
 * network.
 */
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/TypedProjectId.h"
#include "Mod/VudodUrove/render/CubeMap.h"
#include "Mod/VuvuzuzuRer/components/MainPage.h"
#include "Mod/VuvuzuzuRer/components/Toast/Toast.h"
#include "engine/fs/Search.h"
#include "engine/gui/Image.h"
#include "host/code/CodeGlobals.h"
#include "host/core/Filters.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/journeys/worlds/WorldJourney.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

std::string OpenWorld() { return Use<host::WorldCommon>().GetWorldPath(); }

/// Runs a command and gives the message of the text event that it leads to.
std::string AwaitEvent(App& app, std::string_view event, std::string_view command) {
  // The app is activated before its events are looked up, and the listener is in place before the
  // command runs, so an event sent at once is not missed.
  app.Activate();
  // Optional, so that an event with an empty message still ends the wait. It is declared before
  // the subscription and outlives it.
  std::optional<std::string> heard;
  const Subscription listening = Use<host::CodeGlobals>().RegisterTextEvent(
      event, [&](const Value& message) { heard = message.TextOr(); });
  app.Command(command);
  app.Until([&] { return heard.has_value(); });
  return *heard;
}

TEST(TypedProjectId, IsReadInEachSpelling) {
  // A bare number counts up to 99998; larger ids need a small `p` in front. Other letters before
  // or after the digits spoil it. In a longer text the first project address wins, so 4567 is
  // taken and 8 ignored.
  const std::pair<const char*, std::optional<vudod::ProjectId>> cases[] = {
      {"123", 123},
      {"0", 0},
      {"99998", 99998},
      {"99999", {}},
      {"123456", {}},
      {"p123456", 123456},
      {"P123", {}},
      {"p123a", {}},
      {"http://x/pbl/project/789/", 789},
      {"see /pbl/project/4567/ and /pbl/project/8/", 4567},
      {"", {}},
      {"abc", {}}};
  for (const auto& [typed, id] : cases) EXPECT_EQ(vudod::GetProjectId(typed), id) << typed;
}

TEST_F(WorldJourney, AnExplorerToastOutlivesTheTimerOfTheOneItReplaced) {
  App& app = StartSignedIn(alice_);
  // A closed page gives an empty text, so one comparison covers both the message and the closing.
  const auto shown = [] {
    const auto page = host::FindPage(explorer::Toast::kPageName);
    return page ? page->GetValue("msg").TextOr() : "";
  };
  Use<explorer::Toast>().ShowPage("first", 1s);
  // The first toast would end at 1000 ms. The second opens at 600 and is looked at at 1200, after
  // the first timer has run out. Its own ends at 1600, so at 1800 nothing is left.
  app.Advance(600ms);
  Use<explorer::Toast>().ShowPage("second", 1s);
  app.Advance(600ms);
  EXPECT_EQ(shown(), "second");
  app.Advance(600ms);
  EXPECT_EQ(shown(), "");
}

TEST_F(WorldJourney, AProjectIsEnteredFromEitherHostThenFromDiskAndAsksAboutANewRevision) {
  App& alice = StartAliceInUploadedWorld();
  const std::string load = fmt::format("/loadworld -s {}", house_);
  App& bob = StartSignedIn(bob_);
  // With the archive address failing, the project has to come from the other host, which the
  // single `/download?ref=` request proves.
  platform_->AddFault({.on = {"GET", ".zip"}, .status = 404});
  UntilEntered(bob, [&] { bob.Command(load); });
  EXPECT_EQ(platform_.Count("GET", "/download?ref="), 1);
  EXPECT_EQ(BlockAtMark(bob), 10);

  // Alice uploads a second revision while bob still has the first on disk, so the same command now
  // asks him which one he wants.
  PlaceMark(alice, 211);
  Upload(alice);
  bob.Command(load);
  bob.UntilPage("ProjectIdEnter");
  bob.Shot("worlds-choose-revision");
  UntilEntered(bob, [&] { bob.Click("local"); });
  // Choosing the local copy must leave it as it is, so the old block is still there and the
  // question comes up again next time.
  EXPECT_EQ(BlockAtMark(bob), 10);
  bob.Command(load);
  UntilEntered(bob, [&] { bob.Click("remote"); });
  EXPECT_EQ(BlockAtMark(bob), 211);

  // With the platform down the world can only come from disk. Block 211 shows that the remote
  // choice has replaced the stored copy.
  platform_.GoDown();
  bob.Restart();
  bob.Click("offline");
  UntilEntered(bob, [&] { bob.Command(load); });
  EXPECT_EQ(BlockAtMark(bob), 211);
}

TEST_F(WorldJourney, APrivateOrMissingProjectIsRefusedWithANotice) {
  StartAliceInUploadedWorld();
  // Set after the upload, so bob's first command meets a project that exists but is closed to him,
  // while 4242 does not exist at all.
  platform_->Sql("UPDATE projects SET visibility = 1");
  App& bob = StartSignedIn(bob_);
  bob.Command(fmt::format("/pipe p{}", house_));
  UntilNotice(bob, "您未获得该项目的访问权限");
  bob.Command("/loadworld 4242");
  UntilNotice(bob, "加载世界失败，无法在服务器找到该资源");
  bob.Command("/loadreadonlyworld 4242");
  UntilNotice(bob, "未找到对应项目信息（项目ID：4242）（URL长度：0）（ERR：404）");
  // This command takes only the user's own worlds, and the house belongs to alice.
  bob.Command(fmt::format("/loadpersonalworld {}", house_));
  bob.Until("非您的个人世界");
}

TEST_F(WorldJourney, GoingBackSkipsAReloadAndAnEventWaitsForItsWorld) {
  StartAliceInUploadedWorld();
  App& bob = StartSignedIn(bob_);
  CreateWorld(bob, "tent");
  bob.Command(fmt::format("/loadworld {}", house_));
  bob.Until("即将离开【tent】进入【house】");
  UntilEntered(bob, [&] { bob.Click("Yes"); });
  // The reload must not count as a step of its own, or going back would lead to the house again
  // and not to the tent.
  UntilEntered(bob, [&] { bob.Command("/reload"); });
  bob.Command("/loadworld back");
  UntilEntered(bob, [&] { bob.Click("Yes"); });
  EXPECT_THAT(OpenWorld(), EndsWith("/tent/"));

  // The doubled braces are escapes of `fmt`, so the message sent is `{n=1}`. With `-inplace` no
  // question has to be answered.
  const std::string inPlace =
      fmt::format("/loadworld -inplace {} | /sendevent globalBell {{n=1}}", house_);
  EXPECT_EQ(AwaitEvent(bob, "globalBell", inPlace), "{n=1}");
  // The house is already open when the event has been heard, so the part after the bar waited for
  // its world.
  EXPECT_THAT(OpenWorld(), EndsWith(".zip"));
}

TEST_F(WorldJourney, AnEventWithAQuoteIsDroppedButItsWorldIsLoaded) {
  StartAliceInUploadedWorld();
  App& bob = StartSignedIn(bob_);
  CreateWorld(bob, "tent");
  bool heard = false;
  bob.Activate();
  const Subscription listening =
      Use<host::CodeGlobals>().RegisterTextEvent("globalA", [&](const Value&) { heard = true; });
  UntilEntered(bob, [&] {
    bob.Command(fmt::format("/loadworld -inplace {} | /sendevent globalA {{a=\"b\"}}", house_));
  });
  EXPECT_THAT(OpenWorld(), EndsWith(".zip"));
  // An event could still come late, so some time passes before its absence is tested.
  bob.Advance(std::chrono::seconds(2));
  EXPECT_FALSE(heard);
}

TEST_F(WorldJourney, AnOfflinePackageIsFetchedOnceAndOpensWithoutThePlatform) {
  StartAliceInUploadedWorld();
  App& bob = StartSignedIn(bob_);
  // The finishing event comes both times with the project's id as its message, but the archive is
  // fetched only in the first round.
  for (int time = 0; time < 2; ++time) {
    EXPECT_EQ(
        AwaitEvent(bob, "download_offline_world_finish", fmt::format("/loadworld -d {}", house_)),
        std::to_string(house_));
  }
  EXPECT_EQ(platform_.Count("GET", ".zip"), 1);

  platform_.GoDown();
  bob.Restart();
  bob.Click("offline");
  // The record of the project stays, but not its archive.
  const std::filesystem::path downloads = bob.data / host::kDownloadsFolder;
  // Moving the folder away makes the package fail to open. Moving it back lets the same command
  // succeed, so the missing file was the only cause.
  std::filesystem::rename(downloads, bob.data / "aside");
  bob.Command(fmt::format("/loadworld -e {}", house_));
  bob.Until("无效的世界文件");
  bob.Click("OK");
  std::filesystem::rename(bob.data / "aside", downloads);
  UntilEntered(bob, [&] { bob.Command(fmt::format("/loadworld -e {}", house_)); });
  EXPECT_EQ(BlockAtMark(bob), 10);
}

TEST_F(WorldJourney, AForkNamesItsOriginAndCannotLeaveTheWorldsFolder) {
  StartAliceInUploadedWorld();
  App& bob = StartSignedIn(bob_);
  const std::string folder =
      AwaitEvent(bob, "createworld_callback",
                 fmt::format(R"(/createworld -name "w" -parentProjectId 888 -fork {})", house_));
  EXPECT_EQ(folder, "worlds/ViduvaVover/w/");
  const std::string tag = ReadFile(Folder(bob, "w") / "tag.xml");
  // The fork lists its origin in `fromProjects`, apart from the parent given on the command line,
  // and must not take over the origin's own project id.
  EXPECT_THAT(tag, HasSubstr(fmt::format("fromProjects=\"{}\"", house_)));
  EXPECT_THAT(tag, HasSubstr("parentProjectId=\"888\""));
  EXPECT_THAT(tag, Not(HasSubstr(fmt::format("wvProjectId=\"{}\"", house_))));
  EXPECT_THAT(AwaitEvent(bob, "createworld_callback", R"(/createworld -name "fresh")"),
              EndsWith("/fresh/"));

  // Here the command itself is refused, whereas `/loadworld -fork` reports a bad name by a notice.
  EXPECT_FALSE(bob.GetDriver().Command(R"(/createworld -name "../out")"));
  bob.Command(fmt::format("/loadworld -s -fork {} ../out", house_));
  UntilNotice(bob, "不能用作世界的名字");
  UntilEntered(bob, [&] {
    // The rest of the line is the name, space included, and `-replacename` also puts it into the
    // tag of the world.
    bob.Command(fmt::format("/loadworld -s -fork -replacename {} 我的 房子", house_));
  });
  EXPECT_EQ(Use<host::WorldCommon>().GetWorldTag("name"), "我的 房子");

  bool generated = false;
  ASSERT_TRUE(vudod::CubeMapRender::Generate(
      [&](const Result<>& done) { generated = static_cast<bool>(done); }));
  const auto faces = Folder(bob, "我的 房子") / "CubeMap";
  // The last face and the callback are due between 3400 and 3500 ms after the start. The two steps
  // look just before and just after that.
  bob.Advance(std::chrono::milliseconds(3400));
  EXPECT_TRUE(std::filesystem::exists(faces / "face4.jpg"));
  EXPECT_FALSE(std::filesystem::exists(faces / "face5.jpg") || generated);
  bob.Advance(std::chrono::milliseconds(100));
  EXPECT_TRUE(generated);
  EXPECT_EQ(gui::Image::Load(faces / "face5.jpg")->Width(), 600);

  const auto square = faces / "square.jpg";
  vudod::CubeMapRender::RenderCubeMapImage(square);
  // The single picture takes between 150 and 200 ms, so it is looked for on both sides of its end.
  bob.Advance(std::chrono::milliseconds(150));
  EXPECT_FALSE(std::filesystem::exists(square));
  bob.Advance(std::chrono::milliseconds(50));
  EXPECT_TRUE(std::filesystem::exists(square));
}

TEST_F(WorldJourney, TheExplorerListsSearchesDownloadsAndEndsInTheGameOverPage) {
  // Eleven sheds and alice's house make twelve works: the first page shows 10 rows and `load_more`
  // brings the other 2.
  for (int i = 0; i < 11; ++i)
    platform_->Publish("bobby", fmt::format("shed{}", i), {{"revision.xml", "1"}});
  StartAliceInUploadedWorld();
  App& bob = StartSignedIn(bob_);
  // Looks the page up on each call and uses it without a check, so the explorer must be open.
  const auto rows = [] {
    return host::FindPage("Mod.VuvuzuzuRer.MainPage")->GetValue("worksTree").Items().size();
  };
  bob.Click("explore");
  bob.Until([&] { return rows() == 10; });
  bob.Click("最新");
  WaitForNetwork();
  bob.Shot("explorer-main");
  bob.Click("load_more");
  bob.Until([&] { return rows() == 12; });
  bob.Click("sort");
  bob.Shot("explorer-sort");
  bob.Click("score");
  bob.Until("排序：热门");
  WaitForNetwork();
  bob.Click("编程");
  bob.Until("这里还没有作品");

  bob.Type("search_value", "house");
  bob.Key("enter");
  bob.Click(fmt::format("mark_{}", house_));
  bob.Until("收藏成功");
  // 下载 keeps the world for offline use, as `/loadworld -d` does, and stays on the page.
  platform_->AddFault({.on = {"GET", ".zip"}, .kind = local::Fault::Kind::Hold});
  bob.Click(fmt::format("download_{}", house_));
  bob.Until(fmt::format("【项目ID:{}】 house 作者：alice", house_));
  platform_->ReleaseHeld();
  bob.Until("下载成功");
  // Waits for the flag in the row itself, apart from the notice. A list without the row counts as
  // not ready yet.
  bob.Until([&] {
    for (const Value& row :
         host::FindPage("Mod.VuvuzuzuRer.MainPage")->GetValue("worksTree").Items())
      if (row["id"] == Value(house_)) return row["downloaded"].IsTruthy();
    return false;
  });
  EXPECT_THAT(ReadFile(bob.data / "local_data/projects.json"), HasSubstr("archiveUrl"));
  ShotsAtBothSizes(bob, "explorer-downloaded");
  const auto kept = fs::Search(bob.data / host::kDownloadsFolder, {.folders = false});
  ASSERT_TRUE(kept);
  // Stops the test here if nothing was kept, because `front` needs an element.
  ASSERT_EQ(kept->size(), 1u);
  EXPECT_TRUE(kept->front().name.ends_with(".pkg")) << kept->front().name;
  UntilEntered(bob, [&] { bob.Click(fmt::format("play_{}", house_)); });
  EXPECT_EQ(BlockAtMark(bob), 10);
  EXPECT_EQ(fs::Search(bob.data / host::kDownloadsFolder, {.folders = false})->size(), 1u)
      << "进入 opens the package that 下载 kept";
  EXPECT_THAT(OpenWorld(), HasSubstr(std::string(host::kDownloadsFolder) + "/"));

  bob.Command("/sendevent dead");
  // The second event meets a game that is already over, and replaying must still work after it.
  bob.Command("/sendevent dead");
  bob.Shot("explorer-game-over");
  bob.Click("replay");
  UntilEntered(bob, [&] { bob.Click("Yes"); });
  bob.Command("/sendevent dead");
  bob.Click("go_back");
  bob.Until("探索作品");

  // A world that the explorer did not start ends no game of its own.
  const auto barn = platform_->Publish(
      "alice", "barn",
      {{"revision.xml", "1"},
       {"worldconfig.txt", "format = 1\n"},
       {"tag.xml", R"(<kx:vask><kx:world name="barn" world_generator="flat"/></kx:vask>)"}});
  bob.Command(fmt::format("/loadworld {}", barn));
  UntilEntered(bob, [&] { bob.Click("Yes"); });
  bob.Command("/sendevent dead");
  // Leaves time for the page to open before its absence is tested.
  bob.Advance(1s);
  EXPECT_EQ(host::FindPage("Mod.VuvuzuzuRer.GameProcess.GameOver"), nullptr);
}

TEST_F(WorldJourney, TheExplorerTellsItsOpenerEachTimeItClosesAgain) {
  App& bob = StartSignedIn(bob_);
  int closed = 0;
  // Returns only when the page has closed again, so the count can be read right after the call.
  const auto openAndLeave = [&](const Value& callback) {
    bob.Activate();
    host::ApplyFilters("cellar.explorer.show", {callback});
    bob.UntilPage(explorer::MainPage::kPageName);
    bob.Click("go_back");
    bob.UntilClosed(explorer::MainPage::kPageName);
  };
  openAndLeave(MakeFunction([&] { ++closed; }));
  EXPECT_EQ(closed, 1);
  // An opening without a callback keeps the earlier one.
  openAndLeave(Value());
  EXPECT_EQ(closed, 2);
}

}  // namespace
}  // namespace tovimar::test
