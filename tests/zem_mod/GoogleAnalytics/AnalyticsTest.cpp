#include <gmock/gmock.h>

#include "engine/net/HttpClient.h"
#include "engine/script/Script.h"
#include "host/code/CodeGlobals.h"
#include "tests/support/RuntimeTest.h"
#include "zem_mod/GoogleAnalytics/GoogleAnalytics.h"
#include "zem_mod/GoogleAnalytics/ScriptModule.h"

namespace tovimar::analytics {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

class AnalyticsTest : public test::RuntimeTest {};

TEST_F(AnalyticsTest, AnEventBecomesAMessageWithTheClientsFieldsAndTheDefaults) {
  GoogleAnalytics client({.ua = "UA-1", .user_id = "alice"});
  Record event{{"category", "world"}, {"action", "open"}, {"label", "my world"}, {"value", 62}};
  client.SendEvent(event);
  EXPECT_EQ(event["type"], "event");

  const auto message = client.MergeOptions(event);
  EXPECT_EQ(message.at("v"), "1");
  EXPECT_EQ(message.at("tid"), "UA-1");
  EXPECT_EQ(message.at("uid"), "alice");
  EXPECT_EQ(message.at("t"), "event");
  EXPECT_EQ(message.at("ec"), "world");
  EXPECT_EQ(message.at("ev"), "62");
  EXPECT_EQ(message.at("an"), "zem analytics");
  EXPECT_EQ(message.at("av"), "0.0");
  EXPECT_EQ(message.at("ds"), "app");
  EXPECT_EQ(message.at("de"), "UTF-8");
  EXPECT_EQ(message.at("ul"), "zh-cn");
  EXPECT_FALSE(message.contains("cd1"));
  EXPECT_NE(message.at("z"), client.MergeOptions(event).at("z"));
  EXPECT_EQ(client.MergeOptions({{"z", 7}}).at("z"), "7");
  EXPECT_FALSE(client.MergeOptions({{"value", "many"}}).contains("ev"));
  EXPECT_EQ(client.MergeOptions({{"custom_metric_5", true}}).at("cm5"), "true");
  EXPECT_EQ(net::PendingRequestCount(), 0);
}

TEST_F(AnalyticsTest, EncodesAsWebFormsDo) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"my world", "my+world"},   {"é", "%C3%A9"}, {"a\nb", "a%0D%0Ab"}, {"a\r\nb", "a%0D%0Ab"},
      {"a-._~=&", "a-._~%3D%26"},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(GoogleAnalytics::Encode(text), encoded);
  EXPECT_EQ(GoogleAnalytics::GetPayload({{"a", "1 2"}, {"b", "x"}}), "a=1+2&b=x");
}

TEST_F(AnalyticsTest, IllegalEventsAndSessionsSendNothing) {
  GoogleAnalytics client;
  EXPECT_THAT(log_.Text(), HasSubstr("ua parameter is a must"));
  EXPECT_THAT(client.ClientId(), MatchesRegex("[0-9]{10}\\.[0-9]{10}"));
  EXPECT_NE(client.ClientId(), GoogleAnalytics().ClientId());
  EXPECT_EQ(client.PeakRate(), 4 * client.AverageRate());
  EXPECT_EQ(client.Limiter().Name(), "analytics-rate-limiter");
  EXPECT_EQ(client.Limiter().History(), 8);

  Record noAction{{"category", "world"}};
  client.SendEvent(noAction);
  EXPECT_THAT(log_.Text(), HasSubstr("event object is illegal"));
  EXPECT_FALSE(noAction.Contains("type"));

  GoogleAnalytics({.ua = "UA-2", .client_id = "1.2"}).StartSession();
  EXPECT_THAT(log_.Text(), HasSubstr("sc=start"));
  EXPECT_THAT(log_.Text(), HasSubstr("cid=1.2"));
  EXPECT_THAT(log_.Text(), HasSubstr("tid=UA-2"));
  EXPECT_THAT(log_.Text(), Not(HasSubstr("tid=UA-1")));
  EXPECT_EQ(net::PendingRequestCount(), 0);
}

TEST_F(AnalyticsTest, CodeBlocksLoadThePackageByItsName) {
  const Subscription module = RegisterScriptModule();
  const auto analytics = Use<host::CodeGlobals>().LoadModule("GoogleAnalytics", Record{});
  ASSERT_TRUE(analytics) << analytics.Message();
  const auto results = script::Run(R"(
    local client = GoogleAnalytics.init("UA-9", "bob", "1.2")
    local event = {category = "world", action = "open", value = 3}
    client.SendEvent(event)
    client.SendEvent({category = "world"})
    client.StartSession()
    return event.type)",
                                   "analytics", Record{{"GoogleAnalytics", *analytics}});
  ASSERT_TRUE(results) << results.Message();
  EXPECT_EQ(results->at(0), "event");
  EXPECT_THAT(log_.Text(), HasSubstr("event object is illegal"));
  EXPECT_THAT(log_.Text(), HasSubstr("uid=bob"));
  EXPECT_THAT(log_.Text(), HasSubstr("sc=start"));
  EXPECT_EQ(net::PendingRequestCount(), 0);
}

}  // namespace
}  // namespace tovimar::analytics
