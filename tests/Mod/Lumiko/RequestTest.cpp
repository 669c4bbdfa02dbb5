/*
 * Drives the request layers against a local service that records what reaches it: the axios-style
 * client on its own, the api functions that add token and headers, the HttpRequest functions with
 * their retries, and the callback base that reads the store. A test scripts the service through
 * faults, sends, lets the network or the test clock run, and then reads the recorded requests or
 * what its callbacks collected. The callbacks write into locals by reference, so a test has to
 * wait before it checks them.
 */
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/api/Lumiko/BaseApi.h"
#include "Mod/Lumiko/service/HttpRequest.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/data/Url.h"
#include "host/online/UserRecord.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using local::Fault;
using test::Elapse;
using test::WaitForNetwork;
using testing::HasSubstr;

class RequestTest : public test::LumikoTest {
 protected:
  static constexpr char kPath[] = "/config/basic";

  // Needs at least one recorded request, since back() on an empty list is undefined.
  local::RecordedRequest Last() { return lumiko_->Requests().back(); }
  std::string Api(const std::string& path = kPath) { return lumiko_.Url("/api/game") + path; }
  // Leaves the method open, so GET and POST attempts at kPath are added together.
  int Count() { return static_cast<int>(lumiko_->Requests({"", kPath}).size()); }
};

TEST_F(RequestTest, TheCoreMergesBuildsAndSettlesByStatus) {
  // Each default is put to the test below: the call overrides the method, takes the base address,
  // and gets its answer as text because JSON is off.
  axios::Axios client({.method = "put", .baseUrl = Api(""), .json = false});
  std::vector<std::string> seen;
  client.GetInterceptors().request.Use([&](axios::RequestConfig config) {
    seen.push_back((*config.headers)["X-Mine"].TextOr());
    return config;
  });

  // The call's method replaces the default one and is sent upper-cased; query holds over params.
  const axios::Response answer = client.RequestAndWait({.method = "get",
                                                        .url = kPath,
                                                        .query = Record{{"a b", "c&d"}},
                                                        .headers = Record{{"X-Mine", "1"}},
                                                        .params = Record{{"lost", 1}}});
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(Last().method, "GET");
  // The space goes out as %20 and the ampersand as %26, so c&d stays one value instead of starting
  // a second pair. The params entry is absent because query was given.
  EXPECT_EQ(Last().rawQuery, "a%20b=c%26d");
  EXPECT_EQ(answer.config.url, Api() + "?a%20b=c%26d");
  EXPECT_EQ(seen, std::vector<std::string>{"1"});
  EXPECT_TRUE(answer.data.IsString()) << "the default turns JSON off";

  // A POST is JSON whatever the configuration says.
  client.Post("/statistics/start-up", Record{{"app_market", "m"}});
  WaitForNetwork();
  EXPECT_EQ(Last().Header("Content-Type"), "application/json");

  // 299 still fulfils and 300 already rejects, which pins the upper edge. Status 0 stands for a
  // dropped connection, where no answer exists to take a status from.
  for (const auto& [status, settled] : {std::pair{299, true}, {300, false}, {0, false}}) {
    lumiko_->AddFault({.on = {"", kPath},
                       .kind = status == 0 ? Fault::Kind::Drop : Fault::Kind::Status,
                       .status = status,
                       .body = "{}"});
    // Empty until a handler runs, so a promise that never settles matches neither true nor false.
    std::optional<bool> fulfilled;
    client.Get(kPath).Done([&](const axios::Response&) { fulfilled = true; },
                           [&](const axios::Rejection& why) {
                             EXPECT_EQ(why.response.status, status);
                             fulfilled = false;
                           });
    WaitForNetwork();
    EXPECT_EQ(fulfilled, settled) << status;
  }
}

TEST_F(RequestTest, InterceptorsRunInOrderAndCanBeEjected) {
  axios::Axios client({.baseUrl = Api("")});
  std::string order;
  // Use hands back a handle, kept here so that exactly this interceptor can be taken out again.
  const auto first = client.GetInterceptors().request.Use([&](axios::RequestConfig config) {
    order += "1";
    return config;
  });
  client.GetInterceptors().request.Use([&](axios::RequestConfig config) {
    order += "2";
    return config;
  });
  client.GetInterceptors().response.Use([](axios::Response response) {
    response.data = "seen";
    return response;
  });
  client.GetInterceptors().request.Eject(first);

  lumiko_->AddFault({.on = {"", kPath}, .status = 404});
  const axios::Response blocked = client.RequestAndWait({.url = kPath});
  EXPECT_EQ(order, "2");
  EXPECT_EQ(blocked.status, 404);
  // The 404 went through the response interceptor as well, whose text has replaced the body.
  EXPECT_EQ(blocked.data, Value("seen")) << "a blocking request passes every status";

  // Two at once: each answer carries its own configuration.
  std::vector<std::string> urls;
  // Both requests start before either is waited for, so a configuration shared between them would
  // make both answers report the same query.
  for (const char* query : {"x", "y"}) {
    client.Get(kPath, Record{{"q", query}}).Done([&](const axios::Response& response) {
      urls.push_back(response.config.url);
    });
  }
  WaitForNetwork();
  // The answers may arrive in either order, so they are sorted before the comparison.
  std::ranges::sort(urls);
  EXPECT_EQ(urls, (std::vector<std::string>{Api() + "?q=x", Api() + "?q=y"}));
}

TEST_F(RequestTest, APromiseSettlesOnceAndAHandlersErrorRejects) {
  axios::Promise::Resolve resolve;
  // The constructor runs this function at once, which fills resolve before it is called below.
  axios::Promise pending([&](auto yes, auto) { resolve = yes; });
  std::string steps;
  pending
      .Then([&](const axios::Response& response) -> axios::Response {
        steps += "then;";
        // The exception's text becomes the error of the rejection: the data "once" gives "broken
        // once".
        throw std::runtime_error("broken " + response.data.TextOr());
      })
      .Catch([&](const axios::Rejection& why) {
        steps += why.error + ";";
        // Returning a response from Catch turns the chain back to fulfilled, so Done gets status 1
        // in its first handler.
        return axios::Response{.status = 1};
      })
      .Done([&](const axios::Response& response) { steps += std::to_string(response.status); });
  EXPECT_EQ(steps, "");
  resolve({.data = "once"});
  // The second resolve has no effect; otherwise the steps would go on with a further round.
  resolve({.data = "twice"});
  EXPECT_EQ(steps, "then;broken once;1");

  // Settled already: the handler runs within the call.
  bool ran = false;
  axios::Promise::Rejected({.error = "no"}).Done({}, [&](const auto&) { ran = true; });
  EXPECT_TRUE(ran);
}

TEST_F(RequestTest, TheTokenGoesOnlyToTheServicesHosts) {
  Use<Store>().SetToken("tok");
  api::SendAndWait({.url = kPath});
  EXPECT_EQ(Last().Header("Authorization"), "Bearer tok");
  EXPECT_EQ(Last().Header("Accept"), "application/json");
  EXPECT_THAT(Last().Header("User-Agent"), testing::MatchesRegex("Brindlemoor;[^;]*;mac;"));

  api::SendAndWait({.url = kPath, .headers = Record{{"Authorization", "Bearer mine"}}});
  EXPECT_EQ(Last().Header("Authorization"), "Bearer mine");

  // Another host, here the same service under another name, gets no token.
  const std::string elsewhere = "http://localhost:" + std::to_string(lumiko_->Port());
  // The complete address is given and the base is blanked. The port is the same, so the request
  // still arrives and is recorded, and the host name alone accounts for the missing token.
  api::SendAndWait({.url = elsewhere + "/api/game" + kPath, .baseUrl = ""});
  EXPECT_EQ(Last().Header("Authorization"), "");
  EXPECT_FALSE(api::IsServiceAddress(elsewhere));
  EXPECT_TRUE(api::IsServiceAddress(Api()));
}

TEST_F(RequestTest, RetriesWhatMayPassAndAnswersOnce) {
  // A lasting 503 is tried three times, using three of its five faults, unless noTryStatus lists
  // it. A single 502 is healed by the second try. 201 goes to the error callback after one try,
  // and a dropped connection is retried and reported as 0.
  const struct {
    Fault fault;
    std::vector<int> noTryStatus;
    int tries, status;
  } cases[] = {
      {{.status = 503, .times = 5}, {}, 3, 503},
      {{.status = 503, .times = 5}, {503, 400}, 1, 503},
      {{.status = 401, .times = 5}, {401}, 1, 401},
      {{.status = 502, .times = 1}, {}, 2, 200},
      {{.status = 201, .times = 5}, {}, 1, 201},
      {{.kind = Fault::Kind::Drop, .times = 5}, {}, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    lumiko_->ClearFaults();
    lumiko_->ClearRequests();
    Fault fault = c.fault;
    // The table is const and its faults carry no target, so the path is set on a copy.
    fault.on.target = kPath;
    lumiko_->AddFault(fault);
    std::vector<int> successes;
    std::vector<int> errors;
    ASSERT_TRUE(service::HttpRequest::Get(
        Api(), {}, {}, [&](const common::Reply& reply) { successes.push_back(reply.status); },
        [&](const common::Reply& reply) { errors.push_back(reply.status); }, c.noTryStatus));
    // At 2099 ms no retry has gone out yet; the ten seconds that follow are enough for both.
    Elapse(2099ms);
    EXPECT_EQ(Count(), 1);
    Elapse(10s);
    EXPECT_EQ(Count(), c.tries);
    // However many tries were made, one callback runs, and it runs once.
    EXPECT_EQ(successes.size() + errors.size(), 1u);
    EXPECT_EQ(c.status == 200 ? successes : errors, std::vector<int>{c.status});
  }

  // The second answer is one that the caller named.
  lumiko_->ClearFaults();
  lumiko_->ClearRequests();
  // Each of these faults serves one request, in the order added. The 502 is retried, and the 503
  // then ends the retries because the caller listed it; checking the list against the first answer
  // alone would lead to a third request.
  lumiko_->AddFault({.on = {"", kPath}, .status = 502});
  lumiko_->AddFault({.on = {"", kPath}, .status = 503});
  int status = -1;
  service::HttpRequest::GetUrl({.url = Api()}, [&](const auto& reply) { status = reply.status; },
                               {503});
  Elapse(10s);
  EXPECT_EQ(status, 503);
  EXPECT_EQ(Count(), 2);
}

// The user is told of a failure once; a retry that no press started and that fails as the first
// did tells him nothing, of either request style, while a press still does.
TEST_F(RequestTest, ABackgroundRetryThatFailsAgainTellsNoOne) {
  const auto told = [&] {
    return std::ranges::count(notices_, std::string(api::kUnreachableNotice));
  };
  lumiko_->AddFault({.on = {"", kPath}, .status = 503, .times = 1000});
  std::vector<int> statuses;
  api::WhenServiceBack again;
  // One round is four requests. Only the first records its status, and its success is what stops
  // the repetition.
  const auto ask = [&] {
    api::Send({.url = kPath}, [&](const api::Response& answer) {
      statuses.push_back(answer.status);
      if (answer.Succeeded()) again.Stop();
    });
    service::HttpRequest::Get(Api(), {}, {}, {}, {}, {503});
    service::HttpRequest::PostFields(Api(), {}, "a=1", {}, {});
    api::SendAndWait({.url = kPath});
  };
  ask();
  WaitForNetwork();
  const auto first = told();
  // Without a notice here, the equal counts further down would prove nothing.
  ASSERT_GT(first, 0);

  again.Start(ask, 10s);
  Elapse(35s);
  EXPECT_EQ(statuses.size(), 4u);
  // Four rounds, the direct call and the repeats at 10, 20 and 30 s, of four requests each make
  // 16. So no request is retried within its round, not even the POST, which names no status.
  EXPECT_EQ(Count(), 16);
  EXPECT_EQ(told(), first);

  ask();
  WaitForNetwork();
  EXPECT_GT(told(), first) << "a press is told again";

  lumiko_->ClearFaults();
  // The repetition is still active, so its next round falls within these ten seconds, succeeds and
  // stops it.
  Elapse(10s);
  EXPECT_EQ(statuses.back(), 200);
  EXPECT_FALSE(again.IsActive());
}

TEST_F(RequestTest, AGetEncodesItsQueryAndAddsToOneThatIsThere) {
  using service::HttpRequest::WithQuery;
  const Record form{{"n", 1}, {"t", "a b&c"}, {"b", true}, {"l", List{1}}};
  // The number and the text are sent, while the boolean and the list are left out of the query.
  EXPECT_EQ(WithQuery("/x", form), "/x?n=1&t=a%20b%26c");
  // An existing query is continued with an ampersand. The plus becomes %2B because a bare one is
  // commonly read as a space.
  EXPECT_EQ(WithQuery("/x?png=true", Record{{"phone", "+86 1"}}), "/x?png=true&phone=%2B86%201");
  EXPECT_EQ(WithQuery("/x?y", Record{}), "/x?y");

  EXPECT_FALSE(service::HttpRequest::Get("", {}, {}, {}, {}));
  // The form content type makes the record go out as form fields instead of JSON.
  service::HttpRequest::Post(Api("/statistics/start-up"), Record{{"app_market", "m"}},
                             {{"Content-Type", "application/x-www-form-urlencoded"}}, {}, {});
  WaitForNetwork();
  EXPECT_EQ(Last().body, "app_market=m");
}

TEST_F(RequestTest, TheCallbackBaseAddsTheStoresTokenUnlessTold) {
  const auto lastAuthorization = [&] { return Last().Header("Authorization"); };
  const auto get = [&](Record headers) {
    LumikoBaseApi::Get(kPath, {}, std::move(headers), {}, {});
    WaitForNetwork();
  };
  get({});
  EXPECT_EQ(lastAuthorization(), "");
  // Nothing but the store changes between the two calls, so the token has to be read anew for each
  // request.
  Use<Store>().Set(keys::kUserToken, "stored");
  get({});
  EXPECT_EQ(lastAuthorization(), "Bearer stored");
  get({{"notTokenRequest", true}});
  EXPECT_EQ(lastAuthorization(), "");
  // The flag steers the client and is taken out before the headers are sent.
  EXPECT_EQ(Last().Header("notTokenRequest"), "");
  get({{"notTokenRequest", false}, {"Accept", "text/plain"}});
  // A flag set to false counts as no flag, so the stored token is back.
  EXPECT_EQ(lastAuthorization(), "Bearer stored");
  EXPECT_EQ(Last().Header("Accept"), "text/plain");

  Record mine{{"Authorization", "Bearer explicit"}};
  EXPECT_EQ(LumikoBaseApi::GetHeaders(mine)["Authorization"], Value("Bearer explicit"));
  EXPECT_FALSE(mine.Contains("Accept")) << "the caller's record stays as it was";
}

}  // namespace
}  // namespace tovimar::lumiko
