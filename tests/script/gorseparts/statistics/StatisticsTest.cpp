#include <gmock/gmock.h>

#include "engine/core/Text.h"
#include "engine/net/HttpClient.h"
#include "local/standins/StatisticsServer.h"
#include "script/Gorse/Network/PlatformConnectorBase.h"
#include "script/gorseparts/statistics/Statistics.h"
#include "script/gorseparts/statistics/StatisticsAPI_Orvane.h"
#include "script/gorseparts/statistics/StatisticsAPI_Quentara.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::gorseparts::statistics {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class StatisticsTest : public test::RuntimeTest {
 protected:
  /// How many records the log back-end has written.
  std::size_t Written() const {
    const std::string text = log_.Text();
    std::size_t count = 0;
    for (std::size_t at = text.find("begin statistic data node"); at != std::string::npos;
         at = text.find("begin statistic data node", at + 1)) {
      ++count;
    }
    return count;
  }

  Statistics& front_ = Use<Statistics>();
};

TEST_F(StatisticsTest, QueuedRecordsLeaveOneEach500MillisecondsAfterASecond) {
  front_.Init("Log", true);
  for (int record = 0; record < 10; ++record) front_.SendKeyValue("key", record);
  Advance(999ms);
  EXPECT_EQ(Written(), 0);
  Advance(1ms);
  EXPECT_EQ(Written(), 1);
  Advance(4000ms);
  EXPECT_EQ(Written(), 9);
  Advance(500ms);
  EXPECT_EQ(Written(), 10);
  EXPECT_THAT(log_.Text(), HasSubstr("Value=\"9\""));

  front_.SendKey("x");
  front_.SendKey("y");
  front_.Finish();
  EXPECT_EQ(Written(), 12);
  EXPECT_THAT(log_.Text(), HasSubstr("{Key=\"x\", Value=\"\"}"));
  EXPECT_TRUE(front_.IsQueued()) << "Finish keeps the mode";
}

TEST_F(StatisticsTest, SwitchingModesKeepsTheOrderAndASecondSwitchKeepsTheQueue) {
  front_.Init("Log", true);
  front_.SendKey("first");
  Advance(600ms);
  front_.InstantForwardMode(false);
  EXPECT_EQ(front_.QueuedCount(), 1);
  Advance(400ms);
  EXPECT_EQ(Written(), 1) << "the drain that was under way goes on";

  front_.SendKey("a");
  front_.SendKey("b");
  front_.InstantForwardMode(true);
  EXPECT_EQ(Written(), 3);
  const std::string text = log_.Text();
  EXPECT_LT(text.find("Key=\"a\""), text.find("Key=\"b\""));
  front_.SendKey("now");
  EXPECT_EQ(Written(), 4) << "instant mode sends in the same call";
  Advance(5s);
  EXPECT_EQ(Written(), 4);
}

TEST_F(StatisticsTest, RefusesWhatItCannotCarry) {
  front_.SendKey("before");
  front_.Init("Log", false);
  EXPECT_EQ(Written(), 0) << "records before Init are lost";
  front_.Init("Nowhere", false);
  EXPECT_THAT(log_.Text(), HasSubstr("trying to initialize invalid statistics api"));
  front_.Send(nullptr);
  EXPECT_THAT(log_.Text(), HasSubstr("Statistics: invalid data"));
  front_.Send(std::make_shared<StatisticsData>());
  EXPECT_EQ(Written(), 1) << "the log takes every type; the earlier back-end stays";

  StatisticsDataKeyValueWithinDomain record;
  EXPECT_FALSE(record.SetData("key", 3, Value()));
  EXPECT_THAT(log_.Text(), HasSubstr("StatisticsDataKeyValueWithinDomain: invalid value"));
  EXPECT_THAT(log_.Text(), HasSubstr("StatisticsDataKeyValueWithinDomain: invalid domain"));
  EXPECT_EQ(record.Key, "");
}

/// Keeps what the launcher back-end hands to the launcher.
class RecordingConnector final : public gorse::PlatformConnectorBase {
 public:
  void SendMessage(const Value& msg) override { sent.push_back(msg); }
  std::vector<Value> sent;
};

TEST_F(StatisticsTest, TheLauncherBackEndSendsKeyAndValueWithoutTheDomain) {
  RecordingConnector connector;
  Use<gorse::PlatformConnection>().platformConnector = &connector;
  front_.Init("Tamberlyn", false);
  front_.SendKeyValueWithinDomain("login", "ok", "lobby");
  front_.Send(std::make_shared<StatisticsData>());
  ASSERT_EQ(connector.sent.size(), 1);
  EXPECT_EQ(connector.sent[0], Value(Record{{"command", "g2p_statistics_data"},
                                            {"data", Record{{"key", "login"}, {"value", "ok"}}}}));
  EXPECT_THAT(log_.Text(), HasSubstr("Tamberlyn api can only handle key-value pairs data"));
  Use<gorse::PlatformConnection>().platformConnector = nullptr;
}

TEST(QuentaraTest, SplitsTheKeyIntoItsFields) {
  const struct {
    const char* key;
    const char* value;
    std::optional<QuentaraFields> fields;
  } cases[] = {
      {"shop.buy", "sword.3", QuentaraFields{"shop", "buy", "sword.3"}},
      {"login", "", std::nullopt},
      {"login", "ok", QuentaraFields{"login", "ok", std::nullopt}},
      {"a.b.", "", QuentaraFields{"a", "b", "."}},
  };
  for (const auto& [key, value, fields] : cases) {
    const auto split = SplitKey(key, value);
    ASSERT_EQ(split.has_value(), fields.has_value()) << key;
    if (!split) continue;
    EXPECT_EQ(split->stid, fields->stid);
    EXPECT_EQ(split->sstid, fields->sstid);
    EXPECT_EQ(split->item, fields->item) << key;
  }
}

class ServedStatisticsTest : public StatisticsTest {
 protected:
  ServedStatisticsTest() : server_(*local::StatisticsServer::Start()) {
    environment_.settings["orvane_statistics_url"] = server_->Url();
    environment_.settings["orvane_app_id"] = "77";
    environment_.settings["quentara_statistics_url"] = server_->Url();
    Restart();
  }

  std::unique_ptr<local::StatisticsServer> server_;
};

TEST_F(ServedStatisticsTest, TheOutsidePlatformGetsItsFieldsEscaped) {
  Use<LobbyUser>().user_id = "u 1";
  StatisticsAPI_Orvane orvane;
  orvane.Init();
  StatisticsDataKeyValue quit;
  ASSERT_TRUE(quit.SetData("InServersStead.Quit", "120"));
  const std::string quitUrl = orvane.Url(quit);
  EXPECT_TRUE(quitUrl.starts_with(server_->Url("/stat/report_quit.php?"))) << quitUrl;
  EXPECT_THAT(quitUrl, HasSubstr("onlinetime=120&"));
  EXPECT_THAT(quitUrl, HasSubstr("opuid=u%201&"));
  EXPECT_THAT(quitUrl, Not(HasSubstr("optype")));

  Use<Statistics>().Init("Orvane", false);
  Use<Statistics>().SendKeyValueWithinDomain("shop&appid=1", "a b", "lobby");
  ASSERT_TRUE(RunUntil([&] { return net::PendingRequestCount() == 0; }));
  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].path, "/stat/report.php");
  EXPECT_THAT(requests[0].query, HasSubstr("reserve_5=lobby__shop%26appid%3D1__a%20b&"));
  EXPECT_THAT(requests[0].query, HasSubstr("appid=77&"));
  EXPECT_THAT(requests[0].query, HasSubstr("time=1710468000&"));
  EXPECT_THAT(log_.Text(), HasSubstr("statistics data sent to orvane succeeded: ok"));
}

TEST_F(ServedStatisticsTest, ThePublisherGetsAForm) {
  environment_.settings["quentara_game_id_dev"] = "dev-9";
  Restart();
  Use<GameProfile>() = {.isDevVersion = true, .uid = 42};
  Statistics& front = Use<Statistics>();
  front.Init("Quentara", false);
  front.SendKeyValue("shop.buy", "sword.3");
  front.SendKeyValue("login", "");
  ASSERT_TRUE(RunUntil([&] { return net::PendingRequestCount() == 0; }));
  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].body, "gameid=dev-9&stid=shop&sstid=buy&uid=42&item=sword.3");
  EXPECT_THAT(log_.Text(), HasSubstr("key invalid, at least two fields are required"));
}

}  // namespace
}  // namespace tovimar::gorseparts::statistics
