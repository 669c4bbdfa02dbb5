#include "Mod/DivivurOravEroruvAra/Core/Client/CommandText.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "engine/runtime/Timer.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/Filters.h"
#include "tests/Mod/DivivurOravEroruvAra/Core/Client/ClientTest.h"

namespace tovimar::test {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

TEST(CommandText, OptionsEndAtTheFirstWordThatIsNone) {
  const auto [options, rest] = ruz::ParseOptions(" -on -off=false -n=64 -ip= -12 -a.b -x -later");
  EXPECT_EQ(Value(options),
            Value(Record{
                {"on", true}, {"off", false}, {"n", "64"}, {"ip", ""}, {"12", true}, {"a", ".b"}}));
  EXPECT_EQ(rest, "-x -later");
}

TEST_F(ClientTest, TheLoginCarriesTheOptionsAndThePasswordIsNeverLogged) {
  Join("-password=hunter2 -areaSize=64 -isSyncCmd=false 0 room");
  const Value login = Take(100).at(0);
  EXPECT_EQ(login["password"], "hunter2");
  EXPECT_EQ(login["worldId"], "7");
  EXPECT_EQ(login["worldName"], "room");
  EXPECT_EQ(login["worldType"], "World");
  EXPECT_EQ(login["options"], Value(Record{{"isSyncBlock", false},
                                           {"isSyncForceBlock", true},
                                           {"isSyncCmd", false},
                                           {"areaSize", 64}}));
  EXPECT_THAT(log_.Text(), AllOf(HasSubstr("-password=***"), Not(HasSubstr("hunter2"))));
}

// The player leaves the world in hand only once the host has the next one: a world that does not
// load keeps him there, logged in.
TEST_F(ClientTest, AConnectElsewhereLogsOutOnlyOnceTheNextWorldHasCome) {
  Join();
  const std::string next = CreateWorld("next", 8);
  std::string found = "/no/such/world";
  const auto loading =
      Use<host::Filters>().AddFilter("cmd_loadworld", [&](Args) { return Value(found); });
  const auto logouts = [&] {
    return std::ranges::count_if(inbox_, [](const Value& sent) { return sent["id"] == 101; });
  };
  host::GameLogic::RunCommand("/ruz connect 8");
  Flush();
  EXPECT_EQ(logouts(), 0);
  EXPECT_TRUE(Client().GetWorld()->IsLogin());
  EXPECT_EQ(Client().GetOptions()["worldId"], "7") << "the options of the world in hand";

  found = next;
  host::GameLogic::RunCommand("/ruz connect 8");
  EXPECT_TRUE(RunUntil([&] { return logouts() == 1; }));
}

TEST_F(ClientTest, ConnectingToTheSameWorldKeepsItAndItsAddress) {
  Join();
  const auto* world = Client().GetWorld();
  host::GameLogic::RunCommand("/ruz connect 7");
  EXPECT_EQ(Client().GetWorld(), world);
  EXPECT_EQ(Client().GetOptions()["port"], port_.Text());
}

// When two copies of a world become one, the server of the other sends its players over.
TEST_F(ClientTest, TheServerSendsThePlayerToTheCopyThatStays) {
  Join();
  const auto* world = Client().GetWorld();
  Post({{"id", 106},
        {"worldId", "7"},
        {"worldKey", "kept"},
        {"ip", "127.0.0.1"},
        {"port", port_.Text()}});
  ASSERT_TRUE(RunUntil([&] {
    return std::ranges::any_of(
        inbox_, [](const Value& sent) { return sent["id"] == 100 && sent["worldKey"] == "kept"; });
  }));
  EXPECT_EQ(Client().GetWorld(), world);
  EXPECT_EQ(Client().GetOptions()["worldKey"], "kept");

  // Without an address it is no move.
  const auto logins =
      std::ranges::count_if(inbox_, [](const Value& sent) { return sent["id"] == 100; });
  Send({{"id", 106}, {"worldId", "7"}, {"worldKey", "elsewhere"}});
  EXPECT_EQ(std::ranges::count_if(inbox_, [](const Value& sent) { return sent["id"] == 100; }),
            logins + 1);
  EXPECT_EQ(Client().GetOptions()["worldKey"], "kept");
}

TEST_F(ClientTest, ARegisteredApplicationGetsItsOwnClient) {
  const auto own = std::make_shared<ruz::GeneralGameClient>();
  ruz::DivivurOravEroruvAra::RegisterClientClass("Own", own);
  Connect("-app=Own");
  EXPECT_NE(own->GetWorld(), nullptr);
  EXPECT_EQ(Client().GetWorld(), nullptr);
}

/// Hands out a new play token at each request.
struct TokenClient : ruz::GeneralGameClient {
  mutable int issued = 0;
  void RequestPlayToken(PlayTokenCallback done, bool /*quiet*/) const override {
    done(fmt::format("token-{}", ++issued));
  }
};

// A token expires within minutes, so the one that admitted the player may be spent by then.
TEST_F(ClientTest, ALoginAskedForAgainGoesWithAFreshToken) {
  ruz::DivivurOravEroruvAra::RegisterClientClass("Tokens", std::make_shared<TokenClient>());
  Listen();
  const auto nextLogin = [&] {
    List logins;
    EXPECT_TRUE(RunUntil([&] {
      for (Value& sent : std::exchange(inbox_, {})) {
        if (sent["id"] == 100) logins.push_back(std::move(sent));
      }
      return !logins.empty();
    }));
    return logins.empty() ? Value() : logins.front();
  };
  Connect("-app=Tokens");
  EXPECT_EQ(nextLogin()["password"], "token-1");
  Post({{"id", 100}, {"result", "ok"}, {"entityId", kMyId}, {"username", "me"}, {"worldId", "7"}});
  Post(General("RELOGIN"));
  EXPECT_EQ(nextLogin()["password"], "token-2");
}

// The control server keeps a place only for a player whose token it has checked, and does not use
// it up: the question for the way carries it, and the login brings the same one.
TEST_F(ClientTest, TheQuestionForTheWayCarriesTheTokenThatTheLoginBrings) {
  const auto tokens = std::make_shared<TokenClient>();
  ruz::DivivurOravEroruvAra::RegisterClientClass("Tokens", tokens);
  std::deque<Value> questions;
  std::string asker;
  GetRuntime().RegisterFile(ruz::files::kControlServer, [&](const Message& message) {
    asker = message.peer;
    questions.push_back(message.body);
  });
  ruz::AddPublicFile(ruz::files::kControlServer);
  Listen();
  host::GameLogic::RunCommand(fmt::format(
      "/ruz connect -app=Tokens -serverIp=127.0.0.1 -serverPort={} -username=me", port_.Text()));
  // The lookup connects in tries some time apart, one of which a loaded machine may miss.
  const auto asked = [&] {
    return std::ranges::any_of(questions, [](const Value& sent) { return sent["id"] == 106; });
  };
  for (int step = 0; step < 100 && !asked(); ++step) {
    Advance(100ms);
    (void)RunUntil(asked, 100ms);
  }
  ASSERT_TRUE(asked());
  const Value question =
      *std::ranges::find_if(questions, [](const Value& sent) { return sent["id"] == 106; });
  EXPECT_EQ(question["password"], "token-1");
  net::Transport::Current().Send({"gl", asker, std::string(ruz::files::kConnection)},
                                 Record{{"id", 106},
                                        {"worldId", "7"},
                                        {"worldKey", "k"},
                                        {"ip", "127.0.0.1"},
                                        {"port", port_.Text()},
                                        {"threadName", "gl"}});
  ASSERT_TRUE(RunUntil([&] { return !inbox_.empty() && inbox_.back()["id"] == 100; }));
  EXPECT_EQ(inbox_.back()["password"], "token-1");
  EXPECT_EQ(inbox_.back()["worldKey"], "k");
  EXPECT_EQ(tokens->issued, 1);
}

/// Gives its play tokens a moment later, as a service across the network does.
class LateTokenClient : public ruz::AppGeneralGameClient {
 public:
  void RequestPlayToken(PlayTokenCallback done, bool /*quiet*/) const override {
    answers_.push_back(Timer::After(0ms, [done = std::move(done)] { done("token"); }));
  }

 private:
  mutable std::vector<Timer> answers_;
};

TEST_F(ClientTest, AnUnreachableServerIsTriedEverMoreRarely) {
  ruz::DivivurOravEroruvAra::RegisterClientClass("Late", std::make_shared<LateTokenClient>());
  const auto attempts = [&] {
    const std::string log = log_.Text();
    return log.size() - text::ReplaceAll(log, "Handler:Connect=", "Handler:Connect").size();
  };
  // With a token at once, or one that comes later.
  for (const char* app : {"", "-app=Late"}) {
    Connect(app);
    std::vector<int> seconds;
    for (int second = 1; second <= 50; ++second) {
      const auto before = attempts();
      Advance(1s);
      if (attempts() > before) seconds.push_back(second);
    }
    EXPECT_THAT(seconds, ElementsAre(3, 6, 12, 24, 48)) << app;
    host::GameLogic::RunCommand("/ruz disconnect");
  }
}

/// A user whose service gives play tokens, while it is away. Notes which requests were quiet.
class TokenlessClient : public ruz::AppGeneralGameClient {
 public:
  mutable std::vector<bool> quiet;
  void RequestPlayToken(PlayTokenCallback done, bool quietly) const override {
    quiet.push_back(quietly);
    done(std::nullopt);
  }
  bool IsPlayTokenServiceAway() const override { return true; }
};

TEST_F(ClientTest, LoginsRefusedForWantOfAPlayTokenAreMadeEverMoreRarely) {
  const auto client = std::make_shared<TokenlessClient>();
  ruz::DivivurOravEroruvAra::RegisterClientClass("Tokenless", client);
  const auto count = [&](std::string_view line) {
    const std::string log = log_.Text();
    std::size_t found = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
      ++found;
    return found;
  };
  // Each login is refused before time goes on: the client lets the connection go.
  const auto refuse = [&] {
    ASSERT_TRUE(RunUntil([&] {
      return std::erase_if(inbox_, [](const Value& sent) { return sent["id"] == 100; }) > 0;
    }));
    Post({{"id", 100}, {"result", "failed"}, {"errmsg", "no token"}});
    ASSERT_TRUE(RunUntil(
        [&] {
          const ruz::NetClientHandler* handler =
              client->GetWorld() ? client->GetWorld()->GetNetHandler() : nullptr;
          return handler && !handler->GetConnection();
        },
        5s));
  };
  Listen();
  Connect("-app=Tokenless");
  refuse();
  std::vector<int> seconds;
  for (int second = 1; second <= 110; ++second) {
    const auto before = count("Handler:Connect=");
    Advance(1s);
    if (count("Handler:Connect=") == before) continue;
    seconds.push_back(second);
    refuse();
  }
  // At most 30 s apart: the service is not the server, and may be back any moment.
  EXPECT_THAT(seconds, ElementsAre(3, 6, 12, 24, 48, 78, 108));
  EXPECT_TRUE(notices_.empty()) << "nothing refused for good";
  // The first failure of the service is the user's to hear of, not each login made again.
  ASSERT_EQ(client->quiet.size(), 8U);
  EXPECT_FALSE(client->quiet.front());
  EXPECT_THAT(std::vector<bool>(client->quiet.begin() + 1, client->quiet.end()), Each(true));

  // Once the service answers again, the login waits no longer.
  client->PlayTokenServiceBack();
  Advance(1ms);
  refuse();
  // A service that answers everything else and still gives no token: its answers, one a second,
  // bring one login early in each wait, not one each.
  std::vector<int> early;
  for (int second = 1; second <= 61; ++second) {
    client->PlayTokenServiceBack();
    const auto before = count("Handler:Connect=");
    Advance(1s);
    if (count("Handler:Connect=") == before) continue;
    early.push_back(second);
    refuse();
  }
  EXPECT_THAT(early, ElementsAre(30, 31, 61)) << "logins at each answer";

  // A connect of his own is told how it goes.
  host::GameLogic::RunCommand("/ruz disconnect");
  Connect("-app=Tokenless");
  refuse();
  EXPECT_FALSE(client->quiet.back());
}

/// Gives one play token, and none once its service has gone away.
class OneTokenClient : public ruz::AppGeneralGameClient {
 public:
  mutable bool given = false;
  void RequestPlayToken(PlayTokenCallback done, bool /*quiet*/) const override {
    done(std::exchange(given, true) ? std::nullopt : std::optional<std::string>("token-1"));
  }
  bool IsPlayTokenServiceAway() const override { return given; }
};

// Asked to log in again while the service is away, the player brings the token that admitted him;
// refused for it, he waits for the service as at a first login rather than leave.
TEST_F(ClientTest, ALoginAgainRefusedWithTheEarlierTokenWaitsForTheService) {
  const auto client = std::make_shared<OneTokenClient>();
  ruz::DivivurOravEroruvAra::RegisterClientClass("OneToken", client);
  Join("-app=OneToken");
  inbox_.clear();
  Post(General("RELOGIN"));
  ASSERT_TRUE(RunUntil([&] { return !inbox_.empty() && inbox_.back()["id"] == 100; }));
  EXPECT_EQ(inbox_.back()["password"], "token-1");
  inbox_.clear();
  Post({{"id", 100}, {"result", "failed"}, {"errmsg", "expired"}});
  (void)RunUntil([] { return false; }, 200ms);
  EXPECT_TRUE(notices_.empty());
  ASSERT_NE(client->GetWorld(), nullptr);
  EXPECT_NE(client->GetWorld()->GetNetHandler(), nullptr) << "still in the world";
  Advance(3s);
  EXPECT_TRUE(RunUntil([&] { return !inbox_.empty() && inbox_.back()["id"] == 100; }))
      << "logged in again after the first wait";
}

TEST_F(ClientTest, ARefusedLoginIsShownAndEndsTheStay) {
  Listen();
  Connect();
  ASSERT_TRUE(RunUntil([&] { return !inbox_.empty(); }));
  Post({{"id", 100}, {"result", "failed"}, {"errmsg", "full"}});
  ASSERT_TRUE(RunUntil([] { return !Client().GetWorld()->IsLogin(); }));
  EXPECT_THAT(notices_, Contains("登录失败! full"));
}

// Refused on a connection that admitted him, the player asks to be logged out, logs in no more
// whatever the server asks, and leaves the world even if the answer never comes.
TEST_F(ClientTest, ARefusedLoginAgainLogsOutOnceAndLeavesWithoutAnAnswer) {
  Join();
  (void)Take(100);
  const auto sent = [&](int id) {
    return std::ranges::count_if(inbox_, [id](const Value& packet) { return packet["id"] == id; });
  };
  Post({{"id", 100}, {"result", "failed"}, {"errmsg", "spent"}});
  ASSERT_TRUE(RunUntil([&] { return sent(101) == 1; }));
  for (int i = 0; i < 3; ++i) Post(General("RELOGIN"));
  // Nor is he moved to another copy meanwhile.
  Post({{"id", 106}, {"worldId", "7"}, {"ip", "127.0.0.1"}, {"port", port_.Text()}});
  (void)RunUntil([&] { return sent(100) > 0; }, 300ms);
  EXPECT_EQ(sent(100), 0) << "no login after the refusal";
  EXPECT_TRUE(Client().GetWorld()->IsLogin()) << "waiting for the server's answer";
  Advance(3s);
  ASSERT_TRUE(RunUntil([] { return !Client().GetWorld()->IsLogin(); }));
  EXPECT_EQ(std::ranges::count(notices_, "登录失败! spent"), 1);
  EXPECT_EQ(sent(101), 1);
}

TEST_F(ClientTest, ALogoutInTheMiddleOfABatchEndsIt) {
  Join();
  Post({{"id", 109},
        {"packets", List{Record{{"id", 101}, {"entityId", kMyId}},
                         General("SyncCmd", Record{{"cmd", "tip late"}})}}});
  ASSERT_TRUE(RunUntil([] { return !Client().GetWorld()->IsLogin(); }));
  EXPECT_THAT(notices_, Not(Contains("late")));
  EXPECT_EQ(Client().GetClientDataHandler(), nullptr);
}

TEST_F(ClientTest, CommandsThatMayNotBeSentAreNotObeyedEither) {
  Join();
  for (const char* cmd : {"setblock 19203 9 19200 56", " /setblock 19203 9 19200 56",
                          "ruz  cmd tip nested", "tip fine"}) {
    Send(General("SyncCmd", Record{{"cmd", cmd}}));
  }
  EXPECT_EQ(Use<host::BlockEngine>().GetBlockId({19203, 9, 19200}), 0);
  EXPECT_THAT(notices_, AllOf(Contains("fine"), Not(Contains("nested"))));
}

TEST_F(ClientTest, TheStayAndItsRoomAreAnnouncedOnTheFilter) {
  std::vector<std::string> actions;
  const auto listening = Use<host::Filters>().AddFilter("ruz", [&](Args arguments) {
    if (arguments[0]["action"] != "UpdateUserInfo")
      actions.push_back(arguments[0]["action"].TextOr());
    return arguments[0];
  });
  Join("-silent=false");
  Client().GetWorld()->GetRoomManager().SendStartRoom();
  EXPECT_EQ(Take(111).at(0)["creatUserId"], kMyId);
  Send({{"id", 111}});
  Send({{"id", 112}});
  host::GameLogic::RunCommand("/ruz disconnect");
  EXPECT_THAT(actions, ElementsAre("LoadWorld", "RoomStart", "RoomUpdate", "ExitWorld"));
}

}  // namespace
}  // namespace tovimar::test
