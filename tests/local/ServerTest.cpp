#include <csignal>
#include <cstdio>

#include "engine/core/ScopeExit.h"
#include "engine/data/Pattern.h"
#include "tests/local/LocalTest.h"

namespace tovimar::test {
namespace {

using local::Fault;
using testing::ElementsAre;
using testing::HasSubstr;

class LocalServer : public LocalTest {
 protected:
  int SendEvent() {
    const Record event{{"category", "behavior"}, {"action", "click"}, {"data", Record{{"n", 1}}}};
    return Ask("POST", "/event-gateway/events/send", event).status;
  }
};

TEST_F(LocalServer, EachFaultShowsAndDoesTheWorkOrNot) {
  const std::tuple<Fault::Kind, int, std::size_t> cases[] = {{Fault::Kind::Status, 503, 0},
                                                             {Fault::Kind::Drop, 0, 0},
                                                             {Fault::Kind::LoseAnswer, 0, 1},
                                                             {Fault::Kind::ShortBody, 0, 1},
                                                             {Fault::Kind::Delay, 200, 1}};
  for (const auto& [kind, status, done] : cases) {
    platform_->Sql("DELETE FROM events");
    platform_->AddFault(
        {.on = {"POST", "/events/"}, .kind = kind, .status = 503, .delay = 1ms, .skip = 1});
    Do("GET", "regions");
    EXPECT_EQ(SendEvent(), 200);
    EXPECT_EQ(SendEvent(), status);
    EXPECT_EQ(SendEvent(), 200);
    EXPECT_EQ(platform_.Events("click").size(), 2 + done);
  }
}

TEST_F(LocalServer, AHeldAnswerComesWhenReleased) {
  platform_->AddFault({.kind = Fault::Kind::Hold});
  int status = 0;
  net::Fetch({.url = platform_.Url("/p/blank")},
             [&](const net::HttpResponse& answer) { status = answer.status; });
  ASSERT_TRUE(RunUntil([&] { return platform_.Count("GET", "/p/blank") == 1; }));
  Do("POST", "/log", Record{{"title", "t"}});
  EXPECT_EQ(platform_->Requests().at(0).status, 0);

  platform_->ReleaseHeld();
  ASSERT_TRUE(RunUntil([&] { return status == 200; }));
  EXPECT_THAT(platform_.RequestLines(), ElementsAre("GET /p/blank", "POST /log"));
  EXPECT_EQ(Column(platform_.Reports(), "title"), List{"t"});
}

// Held answers can be let go one at a time, the oldest first.
TEST_F(LocalServer, HeldAnswersComeOldestFirstAsManyAsReleased) {
  platform_->AddFault({.on = {"GET", "/p/blank"}, .kind = Fault::Kind::Hold, .times = 2});
  std::vector<int> answered;
  for (int i = 0; i < 2; ++i) {
    net::Fetch({.url = platform_.Url(fmt::format("/p/blank?n={}", i))},
               [&answered, i](const net::HttpResponse&) { answered.push_back(i); });
    ASSERT_TRUE(RunUntil([&] { return platform_.Count("GET", "/p/blank") == i + 1; }));
  }
  platform_->ReleaseHeld(1);
  ASSERT_TRUE(RunUntil([&] { return !answered.empty(); }));
  Do("GET", "regions");
  EXPECT_EQ(answered, std::vector{0});
  platform_->ReleaseHeld();
  ASSERT_TRUE(RunUntil([&] { return answered.size() == 2; }));
  EXPECT_EQ(answered, (std::vector{0, 1}));
}

TEST_F(LocalServer, AFestivalGiftIsEarnedAndClaimedOnce) {
  EXPECT_EQ(Ask("GET", "dragonBoat/gifts?step=1", {}, ann_.token).status, 400);
  for (int i = 0; i < 2; ++i) Do("POST", "dragonBoat/rice", Record{{"rice", 60}}, ann_.token);
  Do("GET", "dragonBoat/gifts?step=1", {}, ann_.token);
  EXPECT_EQ(Ask("GET", "dragonBoat/gifts?step=1", {}, ann_.token).status, 409);
  EXPECT_EQ(Do("GET", "dragonBoat/process", {}, ann_.token),
            (Record{{"rice", 120}, {"gifts", List{1}}}));
}

TEST_F(LocalServer, ABusyPortOrADamagedDatabaseIsReported) {
  EXPECT_FALSE(local::Server::Start({.dataFolder = data_ / "a", .port = platform_->Port()}));
  WriteFile(data_ / "b/platform.db", std::string(200, 'x'));
  EXPECT_THAT(local::Server::Start({.dataFolder = data_ / "b"}).Message(),
              HasSubstr("platform.db"));
}

TEST_F(LocalServer, AnEarlierDatabaseGainsTheReleasesAndKeepsItsRows) {
  {
    auto server = *local::Server::Start({.dataFolder = data_ / "old"});
    server->AddUser("cat", std::nullopt);
    server->Sql("DROP TABLE releases");
    server->Sql("PRAGMA user_version = 1");
  }
  auto server = *local::Server::Start({.dataFolder = data_ / "old"});
  EXPECT_THAT(server->Sql("SELECT username FROM users"), ElementsAre(Record{{"username", "cat"}}));
  EXPECT_TRUE(server->Sql("SELECT * FROM releases").empty());
}

TEST_F(LocalServer, TheProgramPublishesExamplesPrintsCodesAndEndsCleanly) {
  WriteFile(data_ / "examples/garden/revision.xml", "2");
  const std::string command =
      fmt::format("echo $$; exec '{0}' --port 0 --data '{1}/p' --examples '{1}/examples'",
                  (ProgramFolder() / "wevora-local").string(), data_.Path().string());
  FILE* output = popen(command.c_str(), "r");
  const auto nextLine = [output] {
    std::array<char, 512> line{};
    return std::string(std::fgets(line.data(), line.size(), output) ? line.data() : "");
  };
  const pid_t process = std::stoi(nextLine());
  const ScopeExit end([&] {
    kill(process, SIGTERM);
    EXPECT_EQ(pclose(output), 0);
  });

  const std::string greeting = nextLine();
  const std::string site(Pattern("http://%S+").Find(greeting).value().text);
  EXPECT_EQ(net::FetchAndWait({.url = site + "/es/v0/projects"}).Data()["hits"].At(0)["name"],
            "garden");
  ASSERT_EQ(net::FetchAndWait({.url = site + "/core/v0/users/email_captcha?email=a@b.c"}).status,
            200);
  EXPECT_TRUE(Pattern("a@b%.c.*%d%d%d%d").FoundIn(nextLine()));
}

}  // namespace
}  // namespace tovimar::test
