#include <atomic>
#include <csignal>
#include <deque>
#include <optional>

#include "Mod/DivivurOravEroruvAra/Core/Server/PlayTokens.h"
#include "engine/data/PlayToken.h"
#include "engine/net/HttpServer.h"
#include "tests/journeys/server/ServerProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/server/ServerTest.h"
#include "tests/support/server/TestPlayer.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class OperatingTest : public RuntimeTest {
 protected:
  /// Asks the control server until it has that many servers alive.
  bool AwaitServers(std::size_t count) {
    TestPeer admin(control_.Text(), "501");
    return RunUntil([&] {
      admin.Send(Record{{"action", "AvailableServers"}});
      return admin.AwaitAction("AvailableServers").Items().size() == count;
    });
  }

  Value AskTheWay() {
    TestPeer client(control_.Text(), "403");
    client.Send(Record{{"id", 106}, {"worldId", "7"}});
    return client.AwaitPacket(106);
  }

  /// The example's configuration, linked to this control server, with the education service's key
  /// at `keyRoute`.
  std::string KeyAt(const std::string& keyRoute) const {
    return ExampleConfig("config.xml",
                         {{"9000", control_.Text()},
                          {"http://127.0.0.1:8290/api/game/online/play-token/key", keyRoute}});
  }

  /// Whether the server says that it has linked to the control server.
  bool Links(const ServerProcess& server) {
    return RunUntil([&] { return server.Errors().find("成功连接控制服务") != std::string::npos; });
  }

  /// Whether the server says, within a few of its tries, that it has the education service's key.
  bool TakesTheKey(const ServerProcess& server) {
    return RunUntil(
        [&] {
          return server.Errors().find("play tokens: lumiko signs with the key from") !=
                 std::string::npos;
        },
        4 * ruz::PlayTokens::kRetry);
  }

  std::string Example(std::string_view name, const std::string& workerPort = {}) {
    return ExampleConfig(name, {{"9000", control_.Text()}, {"9001", workerPort}});
  }

  const ReservedPort control_;
};

TEST_F(OperatingTest, TheExampleServesAloneAndStopsCleanly) {
  ServerProcess server(Example("config.xml"));
  ASSERT_TRUE(server.WaitUntilLinked()) << server.Errors();
  ASSERT_TRUE(AwaitServers(1));
  const Value way = AskTheWay();
  EXPECT_EQ(way["port"].TextOr(), control_.Text());
  EXPECT_EQ(way["threadName"], Value("WorkerThread1"));

  ServerProcess second(Example("config.xml"));
  EXPECT_EQ(second.Wait(), 1);
  EXPECT_THAT(second.Errors(), AllOf(HasSubstr("cannot listen"), Not(HasSubstr("服务器启动: "))));

  const TestPeer stillThere(control_.Text(), "403");
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0) << server.Errors();
}

// The client knows only docs/protocol.md, so the two cannot drift apart.
TEST_F(OperatingTest, AClientWrittenFromTheDocumentPlaysItsExampleSession) {
  ServerProcess server(Example("config.xml"));
  ASSERT_TRUE(server.WaitUntilLinked()) << server.Errors();
  ASSERT_TRUE(AwaitServers(1));
  const Finished client =
      RunProgram({"python3", (SourceFolder() / "tests/journeys/server/protocol_client.py").string(),
                  "127.0.0.1", control_.Text()});
  EXPECT_EQ(client.output, "ok\n") << client.errors;
  EXPECT_EQ(client.status, 0);
}

TEST_F(OperatingTest, WhenNoDescriptorIsLeftANewConnectionIsRefusedAtOnceAndLogged) {
  constexpr int kDescriptors = 128;
  ServerProcess server(Example("config.xml"), {}, kDescriptors);
  ASSERT_TRUE(server.WaitUntilLinked()) << server.Errors();
  // The sanitizers check the type of a closed connection's error the first time with a pipe of
  // their own, which they could not open later.
  const std::string ping = std::string("\xA2gl\xCD\x01\x93") + "\x81\xA3url\xA4ping";
  std::optional<RawSocket> first(std::in_place, control_.Number());
  first->SendFrame(ping);
  EXPECT_TRUE(AwaitServers(1));
  first.reset();
  EXPECT_TRUE(AwaitServers(1));

  std::deque<RawSocket> sockets;
  for (int i = 0; i < kDescriptors; ++i) sockets.emplace_back(control_.Number());
  EXPECT_TRUE(server.WaitForText("descriptors are in use")) << server.Errors();
  RawSocket refused(control_.Number());
  EXPECT_TRUE(RunUntil([&] { return refused.IsClosedByPeer(); }, 2s));

  // Once the server has seen the others go, it has descriptors again: a new caller
  // who asks the way is answered.
  sockets.clear();
  const auto isServed = [&] {
    RawSocket probe(control_.Number());
    probe.SendFrame(ping);
    probe.SendFrame(std::string("\xA2gl\xCD\x01\x93") +
                    "\x82\xA2id\x6A\xA7worldId\xA1"
                    "7");
    (void)RunUntil([&] { return !probe.Received().empty() || probe.IsClosedByPeer(); });
    return !probe.Received().empty();
  };
  EXPECT_TRUE(RunUntil(isServed));
  EXPECT_EQ(AskTheWay()["worldId"], Value("7")) << server.Errors();
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0) << server.Errors();
}

TEST_F(OperatingTest, AKilledWorkerIsDroppedAndARestartedControlServerGetsTheOtherBack) {
  const ReservedPort firstPort, secondPort;
  std::optional<ServerProcess> control(std::in_place, Example("control.xml"));
  ASSERT_TRUE(control->WaitUntilLinked()) << control->Errors();
  EXPECT_TRUE(AskTheWay()["ip"].IsNil());

  ServerProcess first(Example("worker.xml", firstPort.Text()));
  ServerProcess second(Example("worker.xml", secondPort.Text()));
  ASSERT_TRUE(first.WaitUntilLinked() && second.WaitUntilLinked());
  ASSERT_TRUE(AwaitServers(3));

  first.Signal(SIGKILL);
  ASSERT_TRUE(AwaitServers(2));
  EXPECT_EQ(AskTheWay()["port"].TextOr(), secondPort.Text());

  control.emplace(Example("control.xml"));
  ASSERT_TRUE(control->WaitUntilLinked()) << control->Errors();
  ASSERT_TRUE(AwaitServers(2));
  EXPECT_EQ(AskTheWay()["port"].TextOr(), secondPort.Text());
}

// Keys that are named must be had: until they are, nobody plays unchecked, and nobody plays.
TEST_F(OperatingTest, APlayTokenKeyThatCannotBeFetchedYetRefusesEveryLoginUntilItComes) {
  TempFolder keys;
  const play_token::Signer lumiko = *play_token::Signer::OpenOrCreate(keys.Path(), "lumiko");
  bool up = false;
  const auto route = *net::HttpServer::Start({}, [&](const net::HttpExchange& exchange) {
    exchange.Respond(up ? net::HttpResponse::Text(200, lumiko.PublicKeyPem())
                        : net::HttpResponse::Text(503, "down for now"));
  });
  ServerProcess server(KeyAt(route->Url("/key")));
  ASSERT_TRUE(Links(server)) << server.Errors();
  EXPECT_THAT(server.Errors(), HasSubstr("play tokens: no key for lumiko yet: "));
  EXPECT_THAT(server.Errors(), Not(HasSubstr("player ids are unchecked")));

  const auto logIn = [&](const std::string& token) {
    TestPlayer player(control_.Text(), "WorkerThread1");
    return player.Login("Teacher", {{"password", token}});
  };
  const std::string early = lumiko.Sign("42", "Ann", false, std::chrono::system_clock::now());
  for (const std::string& token : {early, std::string("whatever")}) {
    const Value refused = logIn(token);
    EXPECT_EQ(refused["result"], "failed") << token;
    EXPECT_TRUE(refused["entityId"].IsNil()) << token;
  }
  EXPECT_EQ(logIn(early)["errmsg"],
            "the server cannot check lumiko's play tokens yet: its key is unavailable");
  EXPECT_THAT(server.Errors(), HasSubstr("玩家登录被拒绝: the server cannot check"));

  up = true;
  ASSERT_TRUE(TakesTheKey(server)) << server.Errors();
  const Value admitted = logIn(lumiko.Sign("42", "Ann", false, std::chrono::system_clock::now()));
  EXPECT_EQ(admitted["result"], "ok") << admitted["errmsg"].TextOr();
  EXPECT_EQ(admitted["identity"], "checked");
  EXPECT_EQ(admitted["username"], "Ann");
  EXPECT_THAT(server.Errors(), Not(HasSubstr(early.substr(early.rfind('.')))));
}

// The education service may be down when the server starts, its port refusing every connection;
// once it is up again, the key comes at the next try.
TEST_F(OperatingTest, APlayTokenKeyWhoseServiceRefusesConnectionsAtStartComesOnceItIsUp) {
  TempFolder keys;
  const play_token::Signer lumiko = *play_token::Signer::OpenOrCreate(keys.Path(), "lumiko");
  const ReservedPort servicePort;
  ServerProcess server(KeyAt(fmt::format("http://127.0.0.1:{}/key", servicePort.Text())));
  ASSERT_TRUE(Links(server)) << server.Errors();
  EXPECT_THAT(server.Errors(), HasSubstr("play tokens: no key for lumiko yet: "));
  // Tried again meanwhile, and refused again.
  (void)RunUntil([] { return false; }, ruz::PlayTokens::kRetry + 2s);
  const auto route = *net::HttpServer::Start(
      {.port = servicePort.Number()}, [&](const net::HttpExchange& exchange) {
        exchange.Respond(net::HttpResponse::Text(200, lumiko.PublicKeyPem()));
      });
  ASSERT_TRUE(TakesTheKey(server)) << server.Errors();
}

// The service may come back between two tries of its key, after its players have their fresh
// tokens: a login with one has the key tried again soon, and is admitted rather than refused
// until the next try. Their client would take the refusal as final and leave the world.
TEST_F(OperatingTest, ALoginThatComesOnceTheServiceIsBackHasItsKeyTriedAtOnce) {
  TempFolder keys;
  const play_token::Signer lumiko = *play_token::Signer::OpenOrCreate(keys.Path(), "lumiko");
  const ReservedPort servicePort;
  ServerProcess server(KeyAt(fmt::format("http://127.0.0.1:{}/key", servicePort.Text())));
  ASSERT_TRUE(Links(server)) << server.Errors();
  ASSERT_THAT(server.Errors(), HasSubstr("play tokens: no key for lumiko yet: "));
  const auto route = *net::HttpServer::Start(
      {.port = servicePort.Number()}, [&](const net::HttpExchange& exchange) {
        exchange.Respond(net::HttpResponse::Text(200, lumiko.PublicKeyPem()));
      });
  // Those that come with it wait for the same try, and are judged by the key that came: a token
  // that another key signed, or one that has expired, is refused as it would have been.
  TempFolder otherKeys;
  const play_token::Signer forger = *play_token::Signer::OpenOrCreate(otherKeys.Path(), "lumiko");
  const auto now = std::chrono::system_clock::now();
  std::deque<TestPlayer> strangers;
  for (const std::string& token :
       {forger.Sign("42", "Ann", false, now), lumiko.Sign("42", "Ann", false, now - 1h)}) {
    strangers.emplace_back(control_.Text(), "WorkerThread2")
        .SendPacket(packet::kLogin, {{"username", "Ann"}, {"worldId", "7"}, {"password", token}});
  }
  TestPlayer player(control_.Text(), "WorkerThread1");
  const Value admitted = player.Login(
      "Ann", {{"password", lumiko.Sign("42", "Ann", false, std::chrono::system_clock::now())}});
  EXPECT_EQ(admitted["result"], "ok") << admitted["errmsg"].TextOr();
  EXPECT_EQ(admitted["identity"], "checked");
  for (TestPlayer& stranger : strangers) {
    const Value refused = stranger.AwaitPacket(packet::kLogin);
    EXPECT_EQ(refused["result"], "failed");
    EXPECT_THAT(refused["errmsg"].TextOr(), Not(HasSubstr("yet")));
  }
}

// A try of the key may be under way when a player comes with a fresh token: it began before the
// service came back, and fails however the service is now. The login was answered after that try,
// and refused for good; it is answered after a try that began once it came.
TEST_F(OperatingTest, ALoginThatComesDuringASlowTryOfTheKeyIsAnsweredAfterTheNextOne) {
  TempFolder keys;
  const play_token::Signer lumiko = *play_token::Signer::OpenOrCreate(keys.Path(), "lumiko");
  int asked = 0;
  bool isBack = false;
  std::optional<net::HttpExchange> slow;
  const auto route = *net::HttpServer::Start({}, [&](const net::HttpExchange& exchange) {
    // The one at the start fails at once; the next hangs until it is answered below.
    if (++asked == 2) return slow.emplace(exchange), void();
    exchange.Respond(isBack ? net::HttpResponse::Text(200, lumiko.PublicKeyPem())
                            : net::HttpResponse::Text(503, "down for now"));
  });
  ServerProcess server(KeyAt(route->Url("/key")));
  ASSERT_TRUE(RunUntil([&] { return slow.has_value(); }, 2 * ruz::PlayTokens::kRetry))
      << server.Errors();
  isBack = true;
  TestPlayer player(control_.Text(), "WorkerThread1");
  player.SendPacket(
      packet::kLogin,
      {{"username", "Ann"},
       {"worldId", "7"},
       {"password", lumiko.Sign("42", "Ann", false, std::chrono::system_clock::now())}});
  (void)RunUntil([] { return false; }, 500ms);
  slow->Respond(net::HttpResponse::Text(503, "down for now"));
  const Value answer = player.AwaitPacket(packet::kLogin);
  EXPECT_EQ(answer["result"], "ok") << answer["errmsg"].TextOr();
}

// Links that come one after another, each with a login that waits for the key, have it fetched no
// more than once a second between them; and a server stopped under waiting logins ends at once,
// each of them answered once at most.
TEST_F(OperatingTest, LinksWaitingForTheKeyHaveItFetchedOnceASecondAndAServerStopsUnderThem) {
  TempFolder keys;
  const play_token::Signer forger = *play_token::Signer::OpenOrCreate(keys.Path(), "lumiko");
  std::atomic<int> fetches = 0;
  const auto route = *net::HttpServer::Start({}, [&](const net::HttpExchange& exchange) {
    ++fetches;
    exchange.Respond(net::HttpResponse::Text(503, "down for now"));
  });
  ServerProcess server(KeyAt(route->Url("/key")));
  ASSERT_TRUE(Links(server)) << server.Errors();
  const auto logIn = [&](TestPlayer& link) {
    link.SendPacket(
        packet::kLogin,
        {{"username", "Ann"},
         {"worldId", "7"},
         {"password", forger.Sign("42", "Ann", false, std::chrono::system_clock::now())}});
  };
  const auto links = [&] {
    std::deque<TestPlayer> made;
    for (int i = 0; i < 20; ++i) {
      logIn(made.emplace_back(control_.Text(), i % 2 ? "WorkerThread1" : "WorkerThread2"));
    }
    return made;
  };
  const int before = fetches;
  const auto began = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - began < 6s) {
    std::deque<TestPlayer> round = links();
    for (TestPlayer& link : round) EXPECT_EQ(link.AwaitPacket(packet::kLogin)["result"], "failed");
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began);
  EXPECT_LE(fetches - before, seconds.count() + 2) << "in " << seconds.count() << " s";

  std::deque<TestPlayer> waiting = links();
  ASSERT_TRUE(RunUntil([&] { return fetches > 0; }));
  server.Signal(SIGTERM);
  const auto stopping = std::chrono::steady_clock::now();
  EXPECT_EQ(server.Wait(), 0) << server.Errors();
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, 3s);
  for (TestPlayer& link : waiting) {
    EXPECT_TRUE(RunUntil([&] { return link.IsClosed(); }, 2s));
    EXPECT_LE(std::ranges::count_if(link.inbox,
                                    [](const Value& msg) { return msg["id"] == packet::kLogin; }),
              1);
  }
}

// The education service started anew without its data folder signs with a key of its own making:
// the server kept the one that it had read, and refused every player until it was restarted. It
// reads the key again for a token that fails its signature, and the login waits for that; a forged
// token has it read no more than once a second, and is refused still.
TEST_F(OperatingTest, AServiceThatSignsWithANewKeyIsFollowedWithoutARestartOfTheServer) {
  TempFolder first, second, third;
  const play_token::Signer before = *play_token::Signer::OpenOrCreate(first.Path(), "lumiko");
  const play_token::Signer after = *play_token::Signer::OpenOrCreate(second.Path(), "lumiko");
  const play_token::Signer forger = *play_token::Signer::OpenOrCreate(third.Path(), "lumiko");
  std::atomic<const play_token::Signer*> serving = &before;
  std::atomic<int> fetches = 0, status = 200;
  std::atomic<std::size_t> cut = 0;
  const auto route = *net::HttpServer::Start({}, [&](const net::HttpExchange& exchange) {
    ++fetches;
    std::string pem = serving.load()->PublicKeyPem();
    exchange.Respond(net::HttpResponse::Text(status, pem.substr(0, pem.size() - cut)));
  });
  ServerProcess server(KeyAt(route->Url("/key")));
  ASSERT_TRUE(Links(server)) << server.Errors();
  ASSERT_TRUE(TakesTheKey(server)) << server.Errors();
  const auto logIn = [&](const play_token::Signer& signer, std::string_view thread) {
    TestPlayer player(control_.Text(), std::string(thread));
    return player.Login(
        "Ann", {{"password", signer.Sign("42", "Ann", false, std::chrono::system_clock::now())}});
  };
  EXPECT_EQ(logIn(before, "WorkerThread1")["result"], "ok");

  serving = &after;
  const Value admitted = logIn(after, "WorkerThread2");
  EXPECT_EQ(admitted["result"], "ok") << admitted["errmsg"].TextOr() << server.Errors();
  EXPECT_EQ(admitted["identity"], "checked");
  // The key that went admits no more, and a forger's never did.
  for (const play_token::Signer* signer : {&before, &forger}) {
    const Value refused = logIn(*signer, "WorkerThread1");
    EXPECT_EQ(refused["result"], "failed");
    EXPECT_EQ(refused["errmsg"], "the play token's signature is not lumiko's");
  }
  // A forger cannot have the key dropped by asking for it again while the service is away, or
  // while its key is half written: the key that came stays, and its players come in.
  for (const auto& [answered, lost] : {std::pair{503, 0}, std::pair{200, 40}}) {
    status = answered;
    cut = lost;
    const int asked = fetches;
    EXPECT_EQ(logIn(forger, "WorkerThread1")["errmsg"],
              "the play token's signature is not lumiko's");
    EXPECT_GT(fetches, asked);
    EXPECT_EQ(logIn(after, "WorkerThread2")["result"], "ok") << answered << server.Errors();
  }
  status = 200;
  cut = 0;

  const int fetched = fetches;
  const auto began = std::chrono::steady_clock::now();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(logIn(forger, "WorkerThread2")["result"], "failed");
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began);
  EXPECT_LE(fetches - fetched, seconds.count() + 2) << "in " << seconds.count() << " s";
}

// A typo in the file's name, or a slip in its text, would otherwise leave a server open to every
// address that takes every name at its word. Only a default config.xml that is not there at all
// means the defaults; an empty name below is that default.
TEST_F(OperatingTest, AConfigurationThatCannotBeReadStopsTheServer) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {Example("config.xml"), "sever.xml"},
      {"<RorudodIradUvudod><Server", "server.xml"},
      {"<RorudodIradUvudod><Server", ""}};
  for (const auto& [config, named] : cases) {
    ServerProcess server(config, {}, {}, "data", named);
    EXPECT_EQ(server.Wait(), 1) << named;
    // Neither started nor stopped for a port that another has taken.
    EXPECT_THAT(server.Errors(), AllOf(HasSubstr("failed loading tovimar server config file"),
                                       Not(HasSubstr("服务器启动"))))
        << named;
  }
}

TEST_F(OperatingTest, ACloudServiceThatIsDownEndsTheProcess) {
  const ReservedPort down;
  ServerProcess server(Example("config.xml"),
                       {{"RUZ_USE_CLOUD_CONFIG", "true"},
                        {"RUZ_CLOUD_CONFIG_URL", "http://127.0.0.1:" + down.Text()},
                        {"RUZ_CLOUD_CONFIG_ID", "1"},
                        {"RUZ_CLOUD_CONFIG_TOKEN", "t"}});
  EXPECT_EQ(server.Wait(), 1);
  EXPECT_THAT(server.Output(), HasSubstr("Get Brindlemoor RUZ's Cloud Config Error!"));
}

// The configuration that the cloud service gives is logged whole, as at the start, but for the
// cluster's secret from the file, which would let whoever reads the log report as one of its
// servers; at the start and at each update alike.
TEST_F(OperatingTest, TheCloudConfigurationIsLoggedWithoutTheClustersSecret) {
  const auto cloud = *net::HttpServer::Start({}, [](const net::HttpExchange& exchange) {
    exchange.Respond(
        net::HttpResponse::Json(200, Record{{"data", Record{{"world_area_size", 64},
                                                            {"world_min_client_count", 1},
                                                            {"world_max_client_count", 10},
                                                            {"player_send_packet_frequency", 0},
                                                            {"player_min_alive_time", 1000},
                                                            {"player_alive_duration", 9000}}}}));
  });
  ServerProcess server(Example("config.xml"), {{"RUZ_USE_CLOUD_CONFIG", "true"},
                                               {"RUZ_CLOUD_CONFIG_URL", cloud->Url("/config")},
                                               {"RUZ_CLOUD_CONFIG_ID", "1"},
                                               {"RUZ_CLOUD_CONFIG_TOKEN", "t"}});
  ASSERT_TRUE(Links(server)) << server.Errors();
  EXPECT_THAT(server.Output(), HasSubstr("Get Brindlemoor RUZ's Cloud Config Success!"));
  EXPECT_THAT(server.Errors(), Not(HasSubstr(kClusterSecret)));

  TestPeer admin(control_.Text(), "501");
  admin.Send(Record{{"action", "UpdateConfig"}});
  EXPECT_EQ(admin.AwaitAction("UpdateConfig"), Value(true));
  EXPECT_THAT(server.Errors(), Not(HasSubstr(kClusterSecret)));
}

}  // namespace
}  // namespace tovimar::test
