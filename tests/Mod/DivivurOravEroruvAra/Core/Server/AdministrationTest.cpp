/*
 * Tests how a running server answers administrators and how it takes its configuration from a
 * cloud service. One fixture starts a server with known worlds and questions it through peers, by
 * "action" queries or by "cmd" commands. The other points the server's environment at a small HTTP
 * service whose answer each test can change. Much of the work is asynchronous, so the tests wait
 * for a reply or settle the runtime before they check anything.
 */
#include <mutex>

#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/RorudodIradUvudod.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"
#include "engine/net/HttpServer.h"
#include "engine/runtime/Time.h"
#include "tests/support/server/ServerTest.h"

namespace tovimar::ruz {
namespace {

using test::TestPeer;
using testing::HasSubstr;
using testing::Not;

// Puts the query's name under the given field, "action" or "cmd", and waits for the reply whose
// action has the same name. Both protocols can thus be asked with one helper; msg carries further
// arguments, such as serverKey.
Value Ask(TestPeer& peer, std::string_view field, std::string_view query, Record msg = {}) {
  msg.Set(field, query);
  peer.Send(msg);
  return peer.AwaitAction(query);
}

class AdministrationTest : public test::ServerTest {
 protected:
  AdministrationTest() {
    StartServer({}, fmt::format(R"(<PublicFile filename="{}"/><PublicFile filename="{}"/>)",
                                files::kOtherClientHandler, files::kWebAdminHandler));
    WorkerServer& worker = Use<WorkerServer>();
    // The client counts 0, 1 and 2 add up to 3, the total awaited below. The empty world is there
    // to show which answers count it and which leave it out.
    for (const auto& [key, clients] : {std::pair{"empty", 0}, {"one", 1}, {"two", 2}}) {
      worker.SendWorldInfo(
          {.clientCount = clients, .threadName = "WorkerThread1", .worldKey = key});
    }
    worker.UpdatePlayerPool({.worldKey = "one", .players = List{"ann"}});
    // The reports take time to come back in the server list, so no test may start before the total
    // is seen there.
    EXPECT_TRUE(RunUntil([&] { return worker.GetServerList().At(0)["totalClientCount"] == 3; }));
  }
};

TEST_F(AdministrationTest, QueriesAreAnsweredWithGeneralPackets) {
  TestPeer admin(port_, "501");
  // An unknown action gets no reply: the first packet 110 to arrive must already be the answer to
  // the second query. That answer names only "two", leaving out the world with a single client.
  admin.Send(Record{{"action", "Nonsense"}});
  admin.Send(Record{{"action", "WorldsPeoNum"}});
  EXPECT_EQ(admin.AwaitPacket(110)["data"], Value(Record{{"two", 2}}));
  EXPECT_EQ(Ask(admin, "action", "PlayerPool"), Value(Record{{"one", List{"ann"}}}));
  EXPECT_EQ(Ask(admin, "action", "Worlds").Fields().size(), 3u);
  // The empty world is counted here, giving 3, whereas the web command Statistics reports 2
  // worlds.
  EXPECT_EQ(Ask(admin, "action", "WorkerServerStatistics"),
            Value(Record{{"totalWorldCount", 3}, {"totalClientCount", 3}}));
  EXPECT_EQ(Ask(admin, "action", "Servers")["~1"], Ask(admin, "action", "AvailableServers").At(0));
  EXPECT_EQ(Ask(admin, "action", "UpdateConfig"), Value(true));
  // With the Server section emptied, the same query that succeeded just before has to report
  // failure.
  Use<Config>().SetSection("Server", Record());
  EXPECT_EQ(Ask(admin, "action", "UpdateConfig"), Value(false));
}

TEST_F(AdministrationTest, WebCommandsAreAnsweredWithPlainRecords) {
  TestPeer admin(port_, "502");
  admin.Send(Record{{"cmd", "Statistics"}});
  const Record statistics{{"totalClientCount", 3},
                          {"totalWorldCount", 2},
                          {"totalServerCount", 1},
                          {"worldClientCounts", Record{{"one", 1}, {"two", 2}}},
                          {"serverClientCounts", Record{{"~1", 3}}},
                          {"updatedAt", UnixTime()}};
  // Takes whatever message comes first and compares it whole, so an additional field such as a
  // packet id would fail the test.
  EXPECT_EQ(admin.Await([](const Value&) { return true; }),
            Value(Record{{"action", "Statistics"}, {"data", statistics}}));
  EXPECT_EQ(Ask(admin, "cmd", "ServerWorlds", {{"serverKey", "~1"}})["two"]["clientCount"],
            Value(2));
  // Without a serverKey the answer is an empty record, not an error.
  EXPECT_EQ(Ask(admin, "cmd", "ServerWorlds"), Value(Record()));
  EXPECT_EQ(Ask(admin, "cmd", "UpdateConfig")["totalWorldCount"], Value(3));
}

TEST_F(AdministrationTest, AStrangerIsShownTheDoor) {
  // No link stands behind this peer, so it has no trusted address.
  for (int i = 0; i < 2; ++i) {
    // The message goes straight to the handler under a made-up id. The refusal must be logged, and
    // no reply may be attempted, which would log "unable to send".
    GetRuntime().Deliver("main", files::kOtherClientHandler,
                         {Record{{"action", "PlayerPool"}}, "~far"});
  }
  Settle();
  EXPECT_THAT(log_.Text(),
              AllOf(HasSubstr("queries from ~far are refused"), Not(HasSubstr("unable to send"))));
}

/// Runs in a runtime of its own, since the states that ask it are blocked meanwhile.
class CloudService {
 public:
  // The HTTP server is started inside the Cloud state, which also fills in url_. Settling before
  // the constructor returns makes sure that Url() has its value when the fixture reads it.
  explicit CloudService(const Environment& environment) : runtime_(environment) {
    runtime_.StartState("Cloud").Post([this] {
      auto server =
          *net::HttpServer::Start({}, [this](const net::HttpExchange& asked) { Serve(asked); });
      url_ = Provide<net::HttpServer>(std::move(server)).Url("/config");
    });
    runtime_.Settle();
  }

  const std::string& Url() const { return url_; }
  // Sets the reply to every later request until it is called again. The data is wrapped in a
  // "data" field; the lock is needed because Serve() reads answer_ while handling a request.
  void Answer(int status, const Value& data) {
    const std::scoped_lock lock(mutex_);
    answer_ = net::HttpResponse::Json(status, Record{{"data", data}});
  }
  std::vector<std::string> Requests() {
    const std::scoped_lock lock(mutex_);
    return requests_;
  }

 private:
  // Notes the method and body before replying, so a request is already listed in Requests() by the
  // time its sender has the answer.
  void Serve(const net::HttpExchange& asked) {
    const std::scoped_lock lock(mutex_);
    requests_.push_back(asked.Request().method + ' ' + asked.Request().body);
    asked.Respond(answer_);
  }

  std::mutex mutex_;
  net::HttpResponse answer_;
  std::vector<std::string> requests_;
  std::string url_;
  // Declared last and therefore destroyed first, while the mutex and the fields that Serve() uses
  // still exist.
  Runtime runtime_;
};

class CloudConfigTest : public test::ServerTest {
 protected:
  CloudConfigTest() {
    // cloud_ is a member and so is complete before this body runs, which is why its URL can be
    // used here.
    environment_.variables = {{"RUZ_USE_CLOUD_CONFIG", "true"},
                              {"RUZ_CLOUD_CONFIG_URL", cloud_.Url()},
                              {"RUZ_CLOUD_CONFIG_ID", "3"},
                              {"RUZ_CLOUD_CONFIG_TOKEN", "s3cret&"}};
    cloud_.Answer(200, Settings());
  }

  // A full set of acceptable settings, with the given changes laid over it. Durations are in
  // milliseconds: player_alive_duration 9000 is read back as 9s.
  static Record Settings(const Record& changes = {}) {
    Record data{{"world_area_size", 64},
                {"world_min_client_count", 1},
                {"world_max_client_count", 10},
                {"player_send_packet_frequency", 0},
                {"player_min_alive_time", 1000},
                {"player_alive_duration", 9000},
                {"net_debug", true},
                {"is_delay_del_world", 1}};
    data.Merge(changes);
    return data;
  }

  CloudService cloud_{environment_};
};

TEST_F(CloudConfigTest, TheAnswerReplacesWholeSectionsAndAnUpdateReachesEveryState) {
  StartServer({}, R"(<World IsEditable="true"/><PublicFile filename="other"/>)");
  const Config& config = Use<Config>();
  // The "&" within the token must arrive as %26, or it would end the field in the form-encoded
  // body.
  EXPECT_EQ(cloud_.Requests(), std::vector<std::string>(2, "POST id=3&token=s3cret%26"));
  EXPECT_EQ(config.World().areaSize, 64);
  // The file said IsEditable="true", but the cloud's World section replaces the file's as a whole
  // instead of being merged into it, so the value is gone.
  EXPECT_FALSE(config.World().IsEditable);
  EXPECT_EQ(config.Player().aliveDuration, 9s);
  EXPECT_TRUE(config.Brindlemoor().IsDelayDelWorld);
  // The answer has no delay_del_world_time, so the default applies. Further down an explicit 0 has
  // to stay 0s and not be taken for a missing value.
  EXPECT_EQ(config.Brindlemoor().DelayDelWorldTime, 120s);
  // Although the answer says net_debug is true, the channel stays off.
  EXPECT_FALSE(Use<RUZ>().NetDebug.IsEnabled() || Use<RUZ>().PlayerLoginLogoutDebug.IsEnabled());

  TestPeer admin(port_, "501");
  cloud_.Answer(200, Settings({{"world_max_client_count", 11}, {"delay_del_world_time", 0}}));
  EXPECT_EQ(Ask(admin, "action", "UpdateConfig"), Value(true));
  EXPECT_EQ(config.Brindlemoor().DelayDelWorldTime, 0s);
  // Reads the configuration from inside the worker state, since the update was requested through
  // another one. Settle() lets this check run before the cloud's answer changes.
  GetRuntime().FindState("WorkerThread1")->Post([] {
    EXPECT_EQ(Use<Config>().World().maxClientCount, 11);
  });
  Settle();

  // Three unusable answers: an error status with good data, a success without data, and a duration
  // that is no number. The data would bring maxClientCount back to 10, so the 11 kept from the
  // last good update shows that nothing was applied even in part.
  for (const auto& [status, data] : std::vector<std::pair<int, Value>>{
           {500, Settings()}, {200, {}}, {200, Settings({{"player_alive_duration", "long"}})}}) {
    cloud_.Answer(status, data);
    EXPECT_EQ(Ask(admin, "action", "UpdateConfig"), Value(false));
    EXPECT_EQ(config.World().maxClientCount, 11);
  }
  // A failed update leaves the server running, unlike a failed load at the start, which ends with
  // status 1.
  EXPECT_EQ(GetRuntime().ExitStatus(), std::nullopt);
  EXPECT_THAT(log_.Text(), Not(HasSubstr("s3cret")));
}

TEST_F(CloudConfigTest, AServerThatNeedsItAndCannotHaveItNeverListens) {
  // Kept as a copy so that each case spoils exactly one variable of a complete set.
  const Environment::Table complete = environment_.variables;
  for (const auto& [variable, value, starts] :
       std::vector<std::tuple<std::string, std::string, bool>>{
           {"RUZ_USE_CLOUD_CONFIG", "True", true},
           {"RUZ_CLOUD_CONFIG_TOKEN", "", false},
           {"RUZ_CLOUD_CONFIG_URL", "", false}}) {
    environment_.variables = complete;
    environment_.variables[variable] = value;
    Configure(test::ServerConfig(port_, port_));
    Use<RorudodIradUvudod>().Start();
    EXPECT_EQ(net::Transport::Current().ListeningPort().has_value(), starts) << variable;
    EXPECT_EQ(GetRuntime().ExitStatus(), starts ? std::nullopt : std::optional(1));
  }
  EXPECT_TRUE(cloud_.Requests().empty());
}

}  // namespace
}  // namespace tovimar::ruz
