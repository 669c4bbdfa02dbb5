#include "Mod/VudodUrove/cellar/ClientUpdateDialog/ClientUpdateDialog.h"
#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/cellar/MemberManager/MemberManager.h"
#include "Mod/VudodUrove/cellar/WorldExitDialog/WorldExitDialog.h"
#include "Mod/VudodUrove/command/Command.h"
#include "Mod/VudodUrove/database/EventTrackingDatabase.h"
#include "Mod/VudodUrove/service/Cef3Manager.h"
#include "Mod/VudodUrove/service/EventTracking.h"
#include "Mod/VudodUrove/service/ZEMServerService.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpServer.h"
#include "host/core/CommandManager.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/core/Options.h"
#include "host/online/WebServer.h"
#include "host/ui/MainLogin.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/ui/WindowTitle.h"
#include "tests/support/net/RawSocket.h"
#include "tests/support/vudod/VudodTest.h"

namespace tovimar::vudod {
namespace {

using host::ApplyFilters;
using local::Fault;
using test::Elapse;
using test::WaitForNetwork;
using testing::ElementsAre;
using EventType = EventTrackingService::EventType;
using ModTest = test::VudodTest;

constexpr char kClick[] = "click.world.npc";
constexpr char kStay[] = "duration.world.stay";

class TrackingTest : public test::VudodTest {
 protected:
  void SetUp() override {
    VudodTest::SetUp();
    userId_ = SignUp().id;
    GetStore().Set(keys::kCurrentEnterWorld, {.wvProjectId = 7});
    SetServerTime(1000);
  }

  static EventTrackingService& Tracking() { return Use<EventTrackingService>(); }
  static void SetServerTime(std::int64_t time) { GetStore().Set(keys::kCurrentServerTime, time); }
  std::optional<Record> Queued(const char* action) const {
    return Use<EventTrackingDatabase>().GetPacket(userId_, action);
  }

  UserId userId_ = 0;
};

TEST_F(TrackingTest, RecordsOnlyKnownActionsInAProject) {
  for (const char* unknown : {"click.world", "click.world.block.create", "click.world.npcs"}) {
    EXPECT_FALSE(Tracking().Send(EventType::Click, unknown)) << unknown;
  }
  EXPECT_FALSE(Tracking().Send(EventType::Duration, kStay));
  EXPECT_FALSE(Tracking().Send(EventType::Duration, kStay, Record{{"ended", true}}));

  Tracking().Click("click.world.npc.more", {{"blockCount", 3}, {"started", true}});
  EXPECT_TRUE(Queued(kClick));
  WaitForNetwork();
  EXPECT_FALSE(Queued(kClick));
  const Value sent = platform_.Events(kClick).at(0);
  EXPECT_TRUE(sent["projectId"] == 7 && sent["currentAt"] == 1000 && sent["blockCount"] == 3);
  EXPECT_TRUE(sent["started"].IsNil());

  GetStore().Set(keys::kCurrentEnterWorld, {});
  EXPECT_FALSE(Tracking().Send(EventType::Click, kClick));
  EXPECT_TRUE(Tracking().Send(EventType::Click, kClick, {}, true));
}

TEST_F(TrackingTest, FailedClicksAreMergedAndSentAgain) {
  platform_->AddFault({.on = {"POST", "/events/send"}, .times = 3});
  const Record first = *Tracking().Send(EventType::Click, kClick);
  SetServerTime(1005);
  Tracking().Click(kClick);
  Tracking().Click("click.world.edit");
  Elapse(30s);

  const List sent = platform_.Events(kClick);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0]["traceId"] == first["traceId"] && sent[0]["currentAt"] == 1005);
  EXPECT_EQ(platform_.Events("click.world.edit").size(), 1);
}

TEST_F(TrackingTest, AnAnswerDoesNotRemoveANewerPacket) {
  Tracking().StartPeriod(kStay);
  SetServerTime(1005);
  Tracking().EndPeriod(kStay);
  Tracking().StartPeriod(kStay);
  WaitForNetwork();
  EXPECT_TRUE(IsOpenPacket(Queued(kStay).value()));
}

TEST_F(TrackingTest, APeriodOfAnotherWorldOrRunIsDropped) {
  Tracking().StartPeriod(kStay);
  Elapse(10s);
  EXPECT_TRUE(Queued(kStay));
  Tracking().SaveToDisk();
  GetStore().Set(keys::kCurrentEnterWorld, {.wvProjectId = 8});
  Elapse(10s);
  EXPECT_FALSE(Queued(kStay));

  RestartMods();
  EXPECT_FALSE(Queued(kStay));
}

TEST_F(ModTest, CountsBlocksAndPassesTheCategoryOn) {
  for (const char* action : {"create", "create:62", "destroy", ":", "DeleteSelection"}) {
    EXPECT_EQ(ApplyFilters("user_event_stat", {"block", action, 1}), "block");
  }
  EXPECT_TRUE(ApplyFilters("user_event_stat").IsNil());
  EXPECT_EQ(ApplyFilters("store_get", {"world/blockCount"}), 1);
}

TEST_F(ModTest, TheMenuHelpListsTheProjectEntriesOnceAndTheHostKeepsItsOwn) {
  Use<VudodUroveCommand>().Init();
  const std::string help = Use<host::CommandManager>().Commands().at("menu")->desc;
  const auto count = [&](std::string_view line) {
    return (help.size() - text::ReplaceAll(help, line, "").size()) / line.size();
  };
  EXPECT_EQ(count("/menu project.share\n"), 1u);
  EXPECT_EQ(count("/menu project.apply\n"), 1u);
  EXPECT_EQ(count("project.member"), 0u);
  EXPECT_TRUE(ApplyFilters("menu_command", {false, "menu", "project.member"}).IsTruthy());
  EXPECT_TRUE(host::FindPage(MemberManager::kPageName));
  EXPECT_FALSE(ApplyFilters("menu_command", {false, "menu", "file.worldrevision"}).IsTruthy());
}

TEST_F(ModTest, AModeChangeIsTrackedOnlyInALoadedWorld) {
  std::vector<std::string> seen;
  const auto listening = Use<host::Filters>().AddFilter("user_behavior", [&](Args args) {
    seen.push_back(args[1].TextOr() + (args[2]["ended"].IsTruthy() ? " ends" : ""));
  });
  ApplyFilters("set_mode", {"game"});
  test::EnterWorld(test::CreateWorld("house"));
  EXPECT_THAT(seen, ElementsAre("click.world.edit", "duration.world.edit"));

  seen.clear();
  Use<host::GameMode>().SetMode(host::GameMode::kGame);
  EXPECT_THAT(seen,
              ElementsAre("click.world.play", "duration.world.edit ends", "duration.world.play"));
}

TEST_F(ModTest, QueriesTellNilFromFalseFromEmpty) {
  const std::pair<const char*, Value> signedOut[] = {
      {"is_signed_in", false},
      {"get_user_id", 0},
      {"get_user_type", {}},
      {"current_world", {}},
      {"store_get", false},
      {"get_socket_url", platform_.Url()},
      {"get_core_api_url", platform_.Url("/core/v0")},
      {"download_remote_world_show_bbs", false},
      {"service.session.get_user_where", false},
      {"service.session.is_real_name", {}},
      {"service.session.get_rice", {}},
      {"database.sessions_data.get_session_by_username", false},
      {"database.sessions_data.save_session", false},
  };
  for (const auto& [name, answer] : signedOut)
    EXPECT_EQ(ApplyFilters(name, {true}), answer) << name;

  SignUp("alice");
  EXPECT_EQ(ApplyFilters("get_user_type"), Value(Record{{"plain", true}}));
  EXPECT_EQ(ApplyFilters("service.session.get_user_where"), "");
  Value session = ApplyFilters("database.sessions_data.get_session_by_username", {"Alice"});
  session.Set("where", "HOME");
  EXPECT_TRUE(ApplyFilters("database.sessions_data.save_session", {session}).IsNil());
  EXPECT_EQ(ApplyFilters("service.session.get_user_where"), "HOME");
}

TEST_F(ModTest, ServicesAnswerThroughTheCallersFunctions) {
  SignUp();
  List answer;
  const Value collect = MakeFunction([&](Args args) { answer = args.ToList(); });
  const auto ask = [&](const char* filter, Args args) {
    answer = {"unanswered"};
    ApplyFilters(filter, args);
    WaitForNetwork();
    return answer;
  };
  EXPECT_EQ(ask("get_my_orgs_and_schools", {collect}), (List{Record(), List()}));
  const Value province = ask("get_school_region", {"province", Value(), collect}).at(0).At(0);
  EXPECT_EQ(
      ask("get_school_region", {"city", province["id"].TextOr(), collect}).at(0).At(0)["parentId"],
      province["id"]);
  EXPECT_EQ(ask("api.wevora.dragon_boat.rice", {5, collect}).at(1), 200);
  EXPECT_EQ(ask("api.wevora.dragon_boat.rice", {"5", collect, collect}), List{"unanswered"});
  EXPECT_EQ(ask("qiniu_upload_file", {"bad", "key", "a.jpg", "x", collect}).at(1), 401);
  EXPECT_EQ(ask("logout", {Value(), collect}), List{});
  EXPECT_EQ(ask("api.wevora.dragon_boat.process", {Value(), collect}).at(1), 401);
}

TEST_F(ModTest, ShowsTheUpdatersProgressAndResult) {
  ApplyFilters("ShowClientUpdaterNotice");
  EXPECT_EQ(host::FindPage(MsgBox::kPageName)->GetText("msg"), "正在检查更新， 请稍候...");
  ApplyFilters("HideClientUpdaterNotice");
  EXPECT_EQ(host::FindPage(MsgBox::kPageName), nullptr);

  const Record updater{{"getLatestVersion", MakeFunction([] { return "2.0&x=1"; })},
                       {"getCurVersion", MakeFunction([] { return "1.0"; })}};
  EXPECT_EQ(ApplyFilters("cellar.client_update_dialog.show", {false, updater, "Tovimar"}), true);
  EXPECT_EQ(host::FindPage(ClientUpdateDialog::kPageName)->Values(),
            (Record{{"latestVersion", "2.0&x=1"}, {"curVersion", "1.0"}, {"curGame", "Tovimar"}}));
}

TEST_F(ModTest, TheExitDialogIsTheModsOnceAWorldIsEntered) {
  const Record offered{{"callback", MakeFunction([] {})}};
  EXPECT_TRUE(ApplyFilters("ShowExitDialog", {Record()}).IsNil());
  // Until then the host asks its own question, or nobody could leave.
  EXPECT_TRUE(ApplyFilters("ShowExitDialog", {offered}).IsTruthy());
  EXPECT_EQ(host::FindPage(WorldExitDialog::kPageName), nullptr);

  test::EnterWorld(test::CreateWorld("house"));
  EXPECT_TRUE(ApplyFilters("ShowExitDialog", {offered}).IsNil());
  EXPECT_NE(host::FindPage(WorldExitDialog::kPageName), nullptr);
}

TEST_F(ModTest, AForcedOfflineExitSkipsTheContinuation) {
  int continued = 0;
  const Value continuation = MakeFunction([&] { ++continued; });
  ApplyFilters("on_exit", {false, false, continuation});
  EXPECT_FALSE(GetRuntime().ExitStatus());
  Use<host::Options>().isForceOffline = true;
  ApplyFilters("on_exit", {false, false, continuation});
  Settle();
  EXPECT_TRUE(GetRuntime().ExitStatus());
  EXPECT_EQ(continued, 1);
}

TEST_F(ModTest, StartUpFollowsTheSettings) {
  const auto switches = [this] {
    Advance(1s);
    return std::array{Use<host::Options>().isAbSdk, Use<host::MainLogin>().state.isUpdaterStarted,
                      Use<Cef3Manager>().IsLoaded()};
  };
  EXPECT_THAT(switches(), testing::Each(false));
  environment_.settings.insert({{"http_env", "STAGE"}, {"localVersion", "SCHOOL"}});
  environment_.platform = "win32";
  RestartMods();
  EXPECT_THAT(switches(), testing::Each(true));
}

TEST_F(ModTest, OffersTheTeachingWorldOnceARunOutsideTheGuideWorlds) {
  const test::Account alice = platform_.AddUser("alice");
  const ProjectId teaching = platform_->Publish("alice", "teaching", {{"revision.xml", "1"}});
  environment_.settings["beginner_world_id"] = std::to_string(teaching);
  RestartMods();
  test::SignIn(alice);
  const auto question = [] {
    const auto box = host::FindPage(host::MessageBox::kPageName);
    return box ? box->GetValue("text").TextOr() : "";
  };
  const auto loadAndWait = [&](const std::string& path) {
    test::EnterWorld(path);
    Advance(5s);
    WaitForNetwork();
  };

  loadAndWait(test::CreateWorld("campus", 40513));
  EXPECT_EQ(question(), "");
  loadAndWait(test::CreateWorld("house"));
  EXPECT_EQ(question(), "是否进入新手教学？");
  host::FindPage(host::MessageBox::kPageName)
      ->Invoke("choose", {ToValue(host::DialogResult::Cancel)});
  Settle();
  loadAndWait(test::CreateWorld("shed"));
  EXPECT_EQ(question(), "");
}

class WebServerTest : public test::VudodTest {
 protected:
  WebServerTest() {
    do {
      port_.emplace();
    } while (!host::WebServer().Start(port_->Number() + 1));
  }

  /// Runs another program on the web server's first port, and asks for the web server.
  std::optional<std::string> StartBeside(const Value& answerOfOther) {
    environment_.settings["web_server_port"] = port_->Text();
    RestartMods();
    const auto other = net::HttpServer::Start({.port = port_->Number()}, [&](const auto& exchange) {
      exchange.Respond(net::HttpResponse::Json(200, answerOfOther));
    });
    return test::Await<std::optional<std::string>>([](auto done) {
      ZEMServerService::CheckDefaultServerStarted(done);
      Elapse(5s);
    });
  }

  /// The port after it is free too.
  std::optional<test::ReservedPort> port_;
};

TEST_F(WebServerTest, TakesTheNextPortAfterAnotherInstance) {
  const auto site = StartBeside(Record{{"pid", host::WebServer::ProcessId() + 1}});
  ASSERT_EQ(site, fmt::format("http://127.0.0.1:{}/", port_->Number() + 1));
  EXPECT_EQ(Use<host::WindowTitle>().GetSuffix(), fmt::format(" port:{}", port_->Number() + 1));
  const auto answer = test::Await<net::HttpResponse>(
      [&](auto done) { net::Fetch({.url = *site + "ajax/console?action=getpid"}, done); });
  EXPECT_EQ(answer.Data()["pid"], host::WebServer::ProcessId());
}

TEST_F(WebServerTest, GivesUpWhenAStrangerHoldsThePort) {
  EXPECT_EQ(StartBeside("hello"), std::nullopt);
  EXPECT_THAT(notices_, ElementsAre("只能同时启动一个Server"));
}

}  // namespace
}  // namespace tovimar::vudod
