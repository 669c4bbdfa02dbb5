/*
 * Has two rejected sign-ins hit the same API path of a started app and checks that the platform
 * gets a single report for it, marked as coming from an anonymous user.
 */
#include "tests/support/accounts/OnlineJourney.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;

class TelemetryJourney : public OnlineJourney {};

TEST_F(TelemetryJourney, AnApiPathThatFailsTwiceIsReportedOnce) {
  platform_.AddUser("alice");
  App& app = StartOnline();
  SubmitSignIn(app, {.username = "alice", .password = "wrong"});
  app.Until("(2)");
  SubmitSignIn(app, {.username = "alice", .password = "wrong again"});
  app.Advance(3s);
  app.Until([&] { return !platform_.Reports().empty(); });
  // More time passes after the first report, so that a second one would arrive and break the count
  // below.
  app.Advance(3s);

  std::vector<Value> logins;
  for (const Value& report : platform_.Reports()) {
    if (report["title"] == "API: POST /users/login") logins.push_back(report);
  }
  ASSERT_EQ(logins.size(), 1);
  EXPECT_EQ(logins[0]["level"], "vudodurove_api_error");
  EXPECT_THAT(logins[0]["body"].TextOr(), HasSubstr("/core/v0/users/login"));
  EXPECT_EQ(logins[0]["user"]["source"], "anonymous");
  EXPECT_EQ(platform_.Count("POST", "/users/login"), 2);
}

}  // namespace
}  // namespace tovimar::test
