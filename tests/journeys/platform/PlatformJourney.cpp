/*
 * Checks how the client behaves towards the platform and other apps: renewing tokens, reporting
 * events, finding hosted worlds, and showing messages and notices. Time is moved by Elapse, so
 * periods of seconds or hours need no real waiting. The event tests read what the platform
 * received, while the page tests read the screen and the store. Where several apps run, Use and
 * the world helpers act on the current one.
 */
#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/cellar/Server/Server.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/Filters.h"
#include "host/online/NetworkMain.h"
#include "host/world/Game.h"
#include "host/world/WorldCommon.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/support/app/Journey.h"
#include "tests/support/net/RawSocket.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

using namespace vudod;

class PlatformJourney : public Journey {
 protected:
  App& StartOnline(Environment::Table settings = {}) {
    settings.insert({{"http_env", "LOCAL"}, {"platform_url", platform_.Url()}});
    App& app = Start(std::move(settings));
    // Requests made at start-up are finished first, so they do not mix with the faults and events
    // of the test.
    WaitForNetwork();
    return app;
  }

  /// Signs in and enters a world of that user's project.
  void EnterProject() {
    SignIn(alice_);
    const ProjectId project = platform_->Publish("alice", "house", {{"revision.xml", "0"}});
    // The project is put into the store before the world is entered, so whatever runs on entering
    // can find it.
    Use<Store>().Set(keys::kCurrentEnterWorld, {.wvProjectId = project});
    EnterWorld(CreateWorld("house", project));
  }

  static WevoraServiceSession& Service() { return Use<WevoraServiceSession>(); }

  LocalPlatform platform_;
  Account alice_ = platform_.AddUser("alice");
};

TEST_F(PlatformJourney, AnExpiredTokenIsReplacedEveryTime) {
  StartOnline();
  SignIn(alice_);
  // The second round shows that a token which replaced an expired one can be replaced as well.
  for (int round = 0; round < 2; ++round) {
    platform_->ExpireTokens();
    Elapse(1h);
    EXPECT_TRUE(Await<Reply>([](auto done) { Service().Profile(done); }).Ok());
  }
}

TEST_F(PlatformJourney, AStayInAWorldIsOneGrowingPeriod) {
  App& app = StartOnline();
  EnterProject();
  Elapse(25s);
  app.Command("/mode game");
  Elapse(3s);
  Use<host::Game>().Exit();
  // These seconds give the events time to be sent. They come after the exit and are not counted:
  // the stay lasts 25 + 3 = 28 seconds, not 58.
  Elapse(30s);

  const List stay = platform_.Events("duration.world.stay");
  ASSERT_EQ(stay.size(), 4);
  for (const Value& packet : stay) {
    EXPECT_EQ(packet["traceId"], stay.front()["traceId"]);
    // Comparing addresses picks out the last packet. It alone may have an end time, and the shared
    // traceId marks all four as the same stay.
    EXPECT_EQ(packet["endAt"] != 0, &packet == &stay.back());
  }
  EXPECT_EQ(stay.back()["duration"], 28);
  EXPECT_EQ(platform_.Events("duration.world.edit").back()["duration"], 25);
  EXPECT_EQ(platform_.Events("duration.world.play").back()["duration"], 3);
  EXPECT_FALSE(Use<Store>().Get(keys::kCurrentWorld));
}

TEST_F(PlatformJourney, AClickOutlivesAnOutageAndARestart) {
  App& app = StartOnline();
  EnterProject();
  platform_.GoDown();
  host::ApplyFilters("user_behavior", {1, "click.world.npc"});
  // Lets the attempt to send fail before the app stops, so the event can only survive by having
  // been stored.
  WaitForNetwork();
  app.Stop();

  platform_->ClearFaults();
  EXPECT_TRUE(platform_.Events("click.world.npc").empty());
  app.Restart();
  Elapse(30s);
  // Exactly one, since sending again after the restart must neither lose the click nor repeat it.
  EXPECT_EQ(platform_.Events("click.world.npc").size(), 1);
}

TEST_F(PlatformJourney, AHostedWorldIsFoundOnceOnTheServerPageAndCanBeVisited) {
  // All three apps search on this one reserved port, so they can find each other.
  const ReservedPort reserved;
  const std::string lanPort = reserved.Text();
  App& owner = StartOnline({{"lan_port", lanPort}});
  EnterWorld(CreateWorld("house"));
  owner.Command("/startserver 127.0.0.1 0");
  // The server was started with port 0, which lets the system choose. The real number has to be
  // read while the owner's app is still the current one.
  const std::uint16_t worldPort = Use<host::NetworkMain>().GetServer().value().port;
  const std::string address = fmt::format("127.0.0.1:{}", worldPort);

  // This app hosts nothing, yet shares the search port. The list must still hold a single server.
  StartOnline({{"lan_port", lanPort}});
  App& visitor = StartOnline({{"lan_port", lanPort}});
  EnterWorld(CreateWorld("garden"));
  visitor.Click("online");
  visitor.Click("online.server");
  visitor.Until("正在搜索");
  // The answers come over the network while the page's clock runs, so a search may end first.
  for (int search = 0; search < 5 && !visitor.Shows(address); ++search) {
    if (search > 0) visitor.Click("search");
    visitor.Until([&] { return visitor.Shows(address) || visitor.Shows("没有找到服务器"); });
  }
  visitor.Until(address);
  ShotsAtBothSizes(visitor, "lan-servers");
  const std::vector<std::string> lines = text::Split(visitor.GetDriver().Text(), "\n");
  // Any port counts as a match, so a second entry for the same machine would be noticed too.
  EXPECT_EQ(std::ranges::count_if(
                lines, [](const std::string& line) { return text::Contains(line, "127.0.0.1:"); }),
            1)
      << visitor.GetDriver().Text();

  visitor.Click("加入");
  visitor.UntilClosed(Server::kPageName);
  // The visitor's own world is called garden, so the name house proves that the other world was
  // entered.
  visitor.Until([] { return Use<host::WorldCommon>().GetWorldTag("name") == "house"; });

  owner.Command("/stopserver");
  visitor.Click("online");
  visitor.Click("online.server");
  visitor.Until("没有找到服务器");
  visitor.Click("close");
  visitor.UntilClosed(Server::kPageName);

  owner.Activate();
  EXPECT_FALSE(Use<Store>().Get(keys::kUdpServerList));
}

TEST_F(PlatformJourney, MessagesQuestionsAndNoticesAreShown) {
  App& app = StartOnline();
  MsgBox& boxes = Use<MsgBox>();
  // The tags must appear as plain letters on the screen. The long timeout keeps the box open until
  // Close.
  boxes.Show("<b>第一个</b>", {.timeout = 1h, .width = 460});
  app.Until("<b>第一个</b>");
  ShotsAtBothSizes(app, "message");
  boxes.Close();
  host::ApplyFilters("ShowClientUpdaterNotice");
  app.Until("正在检查更新");
  ShotsAtBothSizes(app, "updater");
  boxes.Close();

  std::optional<host::DialogResult> result;
  boxes.Dialog({.content = "以只读模式打开？",
                .labels = {{host::DialogResult::No, "只读模式打开"}},
                .callback = [&](auto chosen) { result = chosen; },
                .styles = {{"No", Record{{"width", "200px"}}}}});
  app.Until("以只读模式打开？");
  ShotsAtBothSizes(app, "dialog");
  // The button is still found by its name No, although its label was replaced.
  app.Click("No");
  app.Until([&] { return result == host::DialogResult::No; });

  for (const auto type : {NoticeRequest::Template::Window, NoticeRequest::Template::Plain}) {
    // The word is set only by the script, so seeing it proves that the script ran and filled the
    // template.
    const auto page = boxes.ShowNotice(
        {.content = "<div>{{word}}</div>", .script = "word = '请注意'", .templateType = type});
    app.Until("请注意");
    app.Shot(fmt::format("notice-{}", static_cast<int>(type)));
    app.Click("close");
    app.UntilClosed(page->Name());
  }

  const Record updater{{"getLatestVersion", MakeFunction([] { return "2.0"; })}};
  host::ApplyFilters("cellar.client_update_dialog.show", {false, updater, "Tovimar"});
  app.Until("最新版本：2.0");
  ShotsAtBothSizes(app, "update");
  app.Click("前往下载");
  // The test app records the address it was asked to open, and it has to be the platform's.
  EXPECT_THAT(app.opened, testing::ElementsAre(platform_.Url()));
}

}  // namespace
}  // namespace tovimar::test
