/*
 * Follows a user's session from sign-in to logout against a local service. Requests go through the
 * session object, and LoginResponse turns a reply into signed-in state spread over the store, the
 * user record and the account texts. SessionsData keeps the remembered accounts in local data,
 * from which an ending token can be replaced. The remaining tests cover calls that must send
 * nothing, retries, the token of a link and the play-time stages. Most replies are awaited through
 * a callback, and time moves only when a test advances it.
 */
#include "Mod/Lumiko/api/Lumiko/Users.h"
#include "Mod/Lumiko/database/SessionsData.h"
#include "Mod/Lumiko/service/LumikoService.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/data/Jwt.h"
#include "engine/runtime/Time.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

namespace SessionsData = database::SessionsData;
using common::Reply;
using test::Await;
using test::Elapse;
using test::WaitForNetwork;

constexpr char kMobile[] = "13800000001";
constexpr char kPassword[] = "secret-1";

class SessionTest : public test::LumikoTest {
 protected:
  // Looked up on each call, so it also serves the test that stops and restarts the host.
  LumikoServiceSession& Session() { return Use<LumikoServiceSession>(); }
  local::RecordedRequest Last() { return lumiko_->Requests().back(); }

  Reply SignInWithPassword(const std::string& password) {
    return Await<Reply>(
        [&](auto done) { Session().LoginWithPwd(std::string(kMobile), password, done); });
  }

  /// As the sign-in page does: the answer, then the remembered account.
  bool SignIn(const std::string& password) {
    // The order matters: LoginResponse stores the token first and then runs the callback, which
    // reads it back through GetToken to remember it. A refused reply never reaches the callback,
    // so nothing is remembered then.
    const Reply reply = SignInWithPassword(password);
    return Session().LoginResponse(reply, [&] {
      Session().SaveSigninInfo(common::Session{.account = kMobile,
                                               .loginServer = LumikoService::GetEnv(),
                                               .password = password,
                                               .token = LumikoService::GetToken()});
    });
  }
};

TEST_F(SessionTest, SignsInByPasswordAndShowsTheServicesRefusal) {
  SignUp(kMobile, kPassword);

  EXPECT_FALSE(SignIn("wrong"));
  EXPECT_THAT(notices_, testing::Contains("手机号或密码错误"));
  EXPECT_FALSE(LumikoService::IsSignedIn());

  // Set before the sign-in, because the level comes with its reply: 2 is stored as it is and makes
  // the user type teacher.
  lumiko_->Sql("UPDATE users SET tLevel = 2 WHERE mobile = ?", {kMobile});
  ASSERT_TRUE(SignIn(kPassword));
  EXPECT_TRUE(LumikoService::IsSignedIn());
  EXPECT_EQ(LumikoService::GetAccount(), kMobile);
  EXPECT_EQ(Use<Store>().Get(keys::kUserType), Value("teacher"));
  EXPECT_EQ(Use<Store>().Get(keys::kUserTLevel), Value(2));
  // The token is kept in two places, the store and the user record, and both have to agree.
  EXPECT_EQ(Use<host::UserRecord>().lumikoToken, LumikoService::GetToken());
  EXPECT_EQ(Last().Json()["os_platform"], Value("mac"));
  EXPECT_FALSE(LumikoService::GetAccountBrindle().empty());

  // The token signs in again; the service refuses a made-up one at once.
  const Reply again =
      Await<Reply>([&](auto done) { Session().LoginWithToken(LumikoService::GetToken(), done); });
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.data["data"]["mobile"], Value(kMobile));
  const Reply forged = Await<Reply>([&](auto done) { Session().LoginWithToken("x.y.z", done); });
  EXPECT_EQ(forged.status, 401);
  // Both token sign-ins reached the service, and the 401 was not followed by another try.
  EXPECT_EQ(lumiko_->Requests({"GET", "/users/me-with-token"}).size(), 2u);
}

TEST_F(SessionTest, OnlyAnOkWithTheUsersRecordSignsIn) {
  // A complete record with a token, used below to show that its presence does not make up for a
  // status of 401 or 404.
  const Record user{{"id", 7}, {"mobile", kMobile}, {"token", "t"}};
  // The service's own message is shown where it sends one, otherwise a general text about name or
  // password. An answer that is not a record, like the page in the last row, is told as a failed
  // connection. The row with 200 but no user data is refused too.
  const struct {
    int status;
    Value answer;
    std::string shown;
  } refused[] = {
      {422, Record{{"message", "验证码错误"}}, "验证码错误"},
      {500, Record{}, "用户名或者密码错误"},
      {401, Record{{"message", "未授权"}, {"data", user}}, "未授权"},
      {404, Record{{"data", user}}, "用户名或者密码错误"},
      {200, Record{{"code", 200}}, "用户名或者密码错误"},
      {200, Value("<html>"), "服务器连接失败"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.status);
    bool called = false;
    EXPECT_FALSE(Session().LoginResponse({c.answer, c.status}, [&] { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(notices_.back(), c.shown);
    EXPECT_FALSE(LumikoService::IsSignedIn());
  }

  Use<host::UserRecord>().lumikoToken = "kept";
  bool called = false;
  // This answer brings no token, so the one already in the user record stays and becomes the
  // session's. The level stands beside the data here and is still found.
  EXPECT_TRUE(Session().LoginResponse(
      {Record{{"tLevel", 3}, {"data", Record{{"id", 7}, {"no", "100007"}}}}, 200},
      [&] { called = true; }));
  EXPECT_TRUE(called);
  EXPECT_EQ(LumikoService::GetToken(), "kept");
  EXPECT_EQ(Use<Store>().Get(keys::kUserType), Value("teacher"));
  EXPECT_EQ(Use<Store>().Get(keys::kUserTLevel), Value(3));
}

TEST_F(SessionTest, TheRememberedTokenIsSealedAndLogoutForgetsTheAccount) {
  SignUp(kMobile, kPassword);
  // A second account that the logout below must leave alone.
  SessionsData::SaveSession({.account = "visitor", .loginServer = "LOCAL"});
  ASSERT_TRUE(SignIn(kPassword));
  const std::string token = LumikoService::GetToken();

  const std::string stored = Use<host::LocalData>().LoadLocalData("sessions").ToString();
  // Neither secret may appear as plain text in local data, yet both have to come back unchanged
  // when loaded through the session.
  EXPECT_EQ(stored.find(token), std::string::npos);
  EXPECT_EQ(stored.find(kPassword), std::string::npos);
  const auto remembered = Session().LoadSigninInfo();
  ASSERT_TRUE(remembered);
  EXPECT_EQ(remembered->token, token);
  EXPECT_EQ(remembered->password, kPassword);

  Session().Logout();
  EXPECT_FALSE(LumikoService::IsSignedIn());
  EXPECT_FALSE(Session().LoadSigninInfo());
  EXPECT_TRUE(SessionsData::GetSessionByUsername("visitor")) << "only the user's entry goes";
  // Logging out with nobody signed in has to go through as well.
  Session().Logout();
}

TEST_F(SessionTest, AnEndingTokenSignsInAgainWithTheRememberedPassword) {
  SignUp(kMobile, kPassword);
  ASSERT_TRUE(SignIn(kPassword));
  // One hour of life left counts as ending. The token is made here and not by the service, so a
  // good outcome must come from the password sign-in.
  const std::string ending = jwt::Sign({{"exp", UnixTime() + 3600}}, "k");
  Use<Store>().SetToken(ending);

  std::optional<bool> good;
  // False means that the token was not kept as good at the time of the call. The callback tells
  // the real outcome later, once the new sign-in has been answered.
  EXPECT_FALSE(Session().CheckTokenExpire([&](bool ok) { good = ok; }));
  WaitForNetwork();
  EXPECT_EQ(good, true);
  EXPECT_NE(LumikoService::GetToken(), ending);
  // The ending token is replaced without first asking the service about it.
  EXPECT_TRUE(lumiko_->Requests({"GET", "/users/profile"}).empty());
  const auto remembered = Session().LoadSigninInfo();
  ASSERT_TRUE(remembered);
  // The new token is remembered as well, or the next start would load the replaced one.
  EXPECT_EQ(remembered->token, LumikoService::GetToken());

  // A token far from its end is asked about.
  good.reset();
  // True at once, because the token from the sign-in above has long to run. The callback still
  // waits for the answer of the profile request.
  EXPECT_TRUE(Session().CheckTokenExpire([&](bool ok) { good = ok; }));
  WaitForNetwork();
  EXPECT_EQ(good, true);
  EXPECT_EQ(lumiko_->Requests({"GET", "/users/profile"}).size(), 1u);
}

TEST_F(SessionTest, SmsCodesSignInAndVisitorsAddTheirNumber) {
  // Signs in by device name alone, which makes the account a visitor's.
  const Reply visitor = Await<Reply>(
      [&](auto done) { Session().QuickLogin(std::string("device-1"), "market", done); });
  ASSERT_TRUE(Session().LoginResponse(visitor));
  EXPECT_EQ(Use<host::UserRecord>().isVisitor, true);
  EXPECT_EQ(Last().Json()["app_market"], Value("market"));
  const Reply unnamed =
      Await<Reply>([&](auto done) { Session().QuickLogin(std::string("device-1"), "", done); });
  EXPECT_EQ(unnamed.status, 200);
  EXPECT_FALSE(Last().Json().AsRecord()->Contains("app_market")) << "only a named market is sent";

  // A visitor's code request binds the number, and carries no token.
  const Reply sent =
      Await<Reply>([&](auto done) { Session().getMobileCode(std::string(kMobile), done); });
  ASSERT_EQ(sent.status, 200);
  EXPECT_EQ(Last().Json()["is_bind"], Value(1));
  EXPECT_EQ(Last().Header("Authorization"), "");

  // Without a code the call returns false and sends nothing.
  EXPECT_FALSE(Session().Login(std::string(kMobile), std::nullopt, std::string("t"), {}, {}));
  const Reply wrong = Await<Reply>([&](auto done) {
    Session().Login(std::string(kMobile), std::string("000000x"),
                    sent.data["data"]["mobile_token"].ToText(), std::string("device-1"), done);
  });
  EXPECT_EQ(wrong.status, 400);
  const Reply right = Await<Reply>([&](auto done) {
    // One wrong attempt has not used up the code, so the right one is still accepted.
    Session().Login(std::string(kMobile), LastCode(kMobile),
                    sent.data["data"]["mobile_token"].ToText(), std::string("device-1"), done);
  });
  ASSERT_TRUE(Session().LoginResponse(right));
  EXPECT_EQ(Use<host::UserRecord>().isVisitor, false);
  // The id is the visitor's, so the number was added to that account and no second one was made.
  EXPECT_EQ(right.data["data"]["id"], visitor.data["data"]["id"]);
  EXPECT_TRUE(Last().Json()["app_market"].IsNil());
}

TEST_F(SessionTest, AFewWrongCodesSpendTheRightOne) {
  const Reply sent =
      Await<Reply>([&](auto done) { Session().getMobileCode(std::string(kMobile), done); });
  // The same code request serves all attempts, so the failures add up against one code.
  const auto mobileToken = sent.data["data"]["mobile_token"].ToText();
  const auto login = [&](const std::string& code) {
    return Await<Reply>([&](auto done) {
      Session().Login(std::string(kMobile), code, mobileToken, std::nullopt, done);
    });
  };
  // Five wrong codes each get the ordinary refusal. The sixth attempt has the right code and is
  // told that it has expired, so the count is checked before a match helps.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(login("wrong").data["message"], Value("验证码错误"));
  const Reply late = login(LastCode(kMobile));
  EXPECT_EQ(late.status, 400);
  EXPECT_EQ(late.data["message"], Value("验证码已失效，请重新获取"));
  EXPECT_FALSE(Session().LoginResponse(late));
  EXPECT_FALSE(LumikoService::IsSignedIn());
}

TEST_F(SessionTest, GuardsSendNothing) {
  EXPECT_FALSE(LumikoUsersApi::Profile("", {}, {}));
  EXPECT_FALSE(LumikoUsersApi::LoginWithToken("", {}, {}));
  EXPECT_FALSE(LumikoUsersApi::UpdatePassword("", {}, {}));
  EXPECT_FALSE(Session().LoginWithPwd(std::nullopt, std::string("p"), {}));
  EXPECT_FALSE(Session().GetPhoneCaptcha(std::nullopt, {}));
  // Lets anything that was queued go out, so that the empty list is proof and not a matter of
  // timing.
  WaitForNetwork();
  EXPECT_TRUE(lumiko_->Requests().empty());
}

TEST_F(SessionTest, ABusyServiceIsAskedOnceOnlyWhereTheCallSaysSo) {
  // The target matches as the start of a path, so one fault covers both calls, and it does not run
  // out.
  lumiko_->AddFault({.on = {"GET", "/worlds/"}, .status = 503, .times = local::Fault::kAlways});
  std::vector<int> statuses;
  Session().CourseEntryWorld([&](const Reply& reply) { statuses.push_back(reply.status); });
  Session().CourseWorldByWevoraId(145,
                                  [&](const Reply& reply) { statuses.push_back(reply.status); });
  Elapse(10s);
  EXPECT_EQ(statuses, (std::vector<int>{503, 503}));
  // The first call gives up after one 503 while the second is tried three times, yet each reports
  // to its callback once.
  EXPECT_EQ(lumiko_->Requests({"GET", "/worlds/course-entry"}).size(), 1u);
  EXPECT_EQ(lumiko_->Requests({"GET", "/worlds/wevora/145"}).size(), 3u);
}

TEST_F(SessionTest, RemembersAccountsInLowerCaseAndReplacesTheirSession) {
  // An account without a login server is not saved.
  EXPECT_FALSE(SessionsData::SaveSession({.account = "A"}));
  ASSERT_TRUE(SessionsData::SaveSession(
      {.account = "Alice", .loginServer = "LOCAL", .password = "p", .token = "t1"}));
  // Differs from the saved account only in case, so it takes over that entry instead of adding
  // one. It has no token, and the old one must not survive in its place.
  ASSERT_TRUE(SessionsData::SaveSession({.account = "ALICE", .loginServer = "LOCAL"}));
  const auto accounts = SessionsData::GetSessions();
  ASSERT_EQ(accounts.allUsers.size(), 1u);
  EXPECT_EQ(accounts.selectedUser, "alice");
  EXPECT_EQ(accounts.allUsers[0].text, "alice");
  EXPECT_FALSE(accounts.allUsers[0].session.token) << "a session is replaced whole";

  // A token remembered in the clear by an older client is still read.
  Use<host::LocalData>().SaveLocalData(
      "sessions",
      Record{{"selectedUser", ""},
             {"allUsers", List{Record{{"value", ""},
                                      {"text", ""},
                                      {"session", Record{{"account", ""}, {"token", "plain"}}}}}}});
  EXPECT_EQ(Session().LoadSigninInfo()->token, "plain");
  // The visitor's entry is turned into one for the number, its account included. A second call
  // finds no visitor left and returns false.
  EXPECT_TRUE(SessionsData::ChangeVisitorToUser("13800000002"));
  EXPECT_EQ(SessionsData::GetSessionByUsername("13800000002")->account, "13800000002");
  EXPECT_FALSE(SessionsData::ChangeVisitorToUser("13800000003"));

  SessionsData::SaveSession({.account = "", .loginServer = "LOCAL"});
  // Removes the numbered account only; the visitor saved just before must remain.
  SessionsData::RemoveSession("13800000002");
  EXPECT_EQ(SessionsData::GetSessions().allUsers.size(), 1u) << "the visitor's stays";
  EXPECT_EQ(SessionsData::GetSessions().selectedUser, "");
}

TEST_F(SessionTest, TakesTheTokenOfALink) {
  EXPECT_FALSE(Session().GetUserTokenFromUrlProtocol());
  StopHost();
  // The link is percent-encoded: decoded it reads usertoken="a.b-c" world=1, and the token is
  // taken without its quotes. The setting is put in while the host is stopped, so that it is there
  // when the host starts.
  environment_.settings["url_protocol"] = "tovimar://usertoken%3D%22a.b-c%22%20world%3D1";
  Restart();
  StartHost(host::Mods{});
  EXPECT_EQ(Session().GetUserTokenFromUrlProtocol(), "a.b-c");
  EXPECT_EQ(LumikoService::GetToken(), "a.b-c");
  EXPECT_EQ(Use<host::UserRecord>().lumikoToken, "a.b-c");
}

TEST_F(SessionTest, ThePlayTimeStagesFireOnceEach) {
  std::vector<std::string> stages;
  Session().PreventIndulge([&](std::string_view stage) { stages.emplace_back(stage); });
  EXPECT_EQ(Session().GameTime(), 1) << "the first tick is within the call";
  // With the tick from the call itself this makes 2400 s, exactly 40 minutes. One second less
  // would leave the list empty.
  Advance(2399s);
  EXPECT_EQ(stages, std::vector<std::string>{"40MINS"});
  Advance(10s);
  // The ten seconds before did not repeat the stage. The reset starts the count again, so another
  // full 2400 s brings it a second time.
  Session().ResetIndulge();
  Advance(2400s);
  EXPECT_EQ(stages, (std::vector<std::string>{"40MINS", "40MINS"}));
}

TEST_F(SessionTest, TheLateStageWaitsAMinute) {
  // The test clock starts at 10:00; 22:30:10 is 45,010 s later.
  Advance(std::chrono::seconds(45'010));
  std::vector<std::string> stages;
  Session().PreventIndulge([&](std::string_view stage) { stages.emplace_back(stage); });
  // The stage is reported within the call, because the first tick already finds the clock past
  // 22:30.
  EXPECT_EQ(stages, std::vector<std::string>{"22:30"});
  Advance(59s);
  // After this stage the next tick comes a minute later and not a second later: the count is still
  // 1 after 59 s and 2 after 60 s, and the stage is not reported again.
  EXPECT_EQ(Session().GameTime(), 1);
  Advance(1s);
  EXPECT_EQ(Session().GameTime(), 2);
  EXPECT_EQ(stages.size(), 1u);
}

}  // namespace
}  // namespace tovimar::lumiko
