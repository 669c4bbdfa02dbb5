/*
 * Checks the sign-in pages: the visitor id kept in local data, the remembered accounts, the checks
 * made before a request, and what a page keeps after a failed attempt. Faults in the test service
 * stand for an outage or a refusal, which the code has to treat differently. Tests that need a
 * remembered account sign in for real, save the session and log out again; the others start from
 * an empty state.
 */
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/MainLogin/MainLogin.h"
#include "Mod/Lumiko/database/SessionsData.h"
#include "Mod/Lumiko/service/LumikoService.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/runtime/Random.h"
#include "host/core/LocalData.h"
#include "host/ui/EditBoxStyle.h"
#include "host/ui/PageManager.h"
#include "tests/Mod/Lumiko/SignIn.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

namespace SessionsData = database::SessionsData;
using test::WaitUntil;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

constexpr char kMobile[] = "13800000201";
constexpr char kPassword[] = "secret-201";
// The text "uuid-", a random UUID of version 4, whose third group starts with 4 and fourth with 8,
// 9, a or b, and a ten-digit number. The length is 5 + 36 + 1 + 10 = 52.
constexpr char kVisitorForm[] =
    "uuid-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}-[1-9][0-9]{9}";

class MainLoginTest : public test::LumikoTest {
 protected:
  /// A remembered account with a token, as a sign-in leaves it.
  void Remember() {
    ASSERT_TRUE(test::SignInWithPassword(lumiko_, kMobile, kPassword));
    // Has to happen before the logout, while the service object still holds the token to be saved.
    SessionsData::SaveSession({.account = kMobile,
                               .loginServer = LumikoService::GetEnv(),
                               .token = LumikoService::GetToken()});
    Use<Store>().Logout();
  }

  static bool Remembered() { return SessionsData::GetSessionByUsername(kMobile).has_value(); }
};

TEST_F(MainLoginTest, AVisitorIdIsUnguessableKeptForItsFolderAndRenewedElsewhere) {
  MainLogin& login = Use<MainLogin>();
  // Asking for the current id does not create one; GetVisitorUUID does, and returns the same id
  // from then on.
  EXPECT_FALSE(login.CurrentVisitorId());
  Use<Random>().Seed(7);
  const std::string first = login.GetVisitorUUID();
  EXPECT_EQ(first.size(), 52u);
  EXPECT_THAT(first, MatchesRegex(kVisitorForm));
  EXPECT_EQ(login.GetVisitorUUID(), first);
  EXPECT_EQ(login.CurrentVisitorId(), first);

  // Neither the seeded generator nor the clock decides it: the same seed at the same second
  // gives another id.
  Value moved = Use<host::LocalData>().LoadLocalData("UUIDData");
  // The stored id belongs to the folder it was made in. Changing the recorded folder looks like a
  // copied installation, and the old id no longer counts.
  moved.Set("tovimarDir", "/elsewhere/");
  Use<host::LocalData>().SaveLocalData("UUIDData", moved);
  EXPECT_FALSE(login.CurrentVisitorId());
  Use<Random>().Seed(7);
  const std::string second = login.GetVisitorUUID();
  EXPECT_THAT(second, MatchesRegex(kVisitorForm));
  EXPECT_NE(second, first);

  moved = Use<host::LocalData>().LoadLocalData("UUIDData");
  // A blank machineID also makes the next call renew the id. The extra key is there to show that
  // neither the renewal nor the forgetting wipes foreign data.
  moved.Set("machineID", "");
  moved.Set("other", "kept");
  Use<host::LocalData>().SaveLocalData("UUIDData", moved);
  EXPECT_NE(login.GetVisitorUUID(), second);

  // An upgraded account forgets the id, and only the id.
  MainLogin::ForgetVisitorId();
  EXPECT_FALSE(login.CurrentVisitorId());
  EXPECT_EQ(Use<host::LocalData>().LoadLocalData("UUIDData"), Value(Record{{"other", "kept"}}));
}

TEST_F(MainLoginTest, AKeptTokenIsForgottenOnlyWhenTheServiceRefusesIt) {
  Remember();
  // An error of the server says nothing about the token, so the session must survive it; otherwise
  // every outage would sign people out for good.
  lumiko_->AddFault({.on = {"GET", "/users/me-with-token"}, .status = 500});
  Use<MainLogin>().Show();
  // The page opens once the token has failed to sign the user in, so its presence means the check
  // is over.
  WaitUntil([] { return host::FindPage("MainLogin") != nullptr; });
  EXPECT_TRUE(Remembered());
  EXPECT_FALSE(LumikoService::IsSignedIn());

  // Without closing, the wait below would find the first page and end before the second check.
  Use<MainLogin>().Close();
  lumiko_->ClearFaults();
  // A 401 is the service's own word that the token is no good, and now the session is dropped.
  lumiko_->AddFault({.on = {"GET", "/users/me-with-token"}, .status = 401});
  Use<MainLogin>().Show();
  WaitUntil([] { return host::FindPage("MainLogin") != nullptr; });
  EXPECT_FALSE(Remembered());
}

TEST_F(MainLoginTest, TheRememberedListIsLoggedByNameOnly) {
  Remember();
  // Taken from the saved session so that the log can be searched for the exact secret.
  const std::string token = *SessionsData::GetSessionByUsername(kMobile)->token;
  MainLogin& login = Use<MainLogin>();
  // An account that was typed but not remembered is listed first and selected, ahead of the
  // remembered one.
  login.account = "13800000999";
  const List rows = login.GetHistoryUsers();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["value"], Value("13800000999"));
  EXPECT_EQ(rows[0]["selected"], Value(true));
  EXPECT_EQ(rows[1]["value"], Value(kMobile));
  EXPECT_THAT(log_.Text(), HasSubstr(kMobile));
  EXPECT_THAT(log_.Text(), Not(HasSubstr(token)));
}

TEST_F(MainLoginTest, RefusesBeforeAnyRequestInTheGivenOrder) {
  MainLogin& login = Use<MainLogin>();
  EXPECT_FALSE(login.LoginAction(4));
  EXPECT_THAT(notices_, testing::Contains("功能暂未开放"));
  // Method 1 exists, but no page is open yet to take the values from, so it is refused too.
  EXPECT_FALSE(login.LoginAction(1));

  login.Show();
  const auto page = host::FindPage("MainLogin");
  ASSERT_TRUE(page);
  struct Case {
    int method;
    Record values;
    std::string notice;
  };
  // Each row for method 1 fills one more field and so reaches the next check: phone number,
  // requested code, typed code. Method 2 stops at the missing password, and method 3 at the
  // agreement.
  const Case cases[] = {
      {1, {}, "请输入手机号码"},
      {1, {{"account", kMobile}}, "请先获取验证码"},
      {1, {{"account", kMobile}, {"mobile_token", "t"}}, "请输入验证码"},
      {2, {{"account", kMobile}}, "请输入密码"},
      {3, {}, "为了保证您的个人隐私和隐私安全，还请仔细阅读并同意用户服务协议和隐私政策"},
  };
  lumiko_->ClearRequests();
  for (const Case& each : cases) {
    // Clears what the previous row filled in; the second call sets just the fields named by this
    // row.
    page->SetValues({{"account", ""}, {"mobile_token", ""}, {"verify_code", ""}, {"agree", false}});
    page->SetValues(each.values);
    notices_.clear();
    EXPECT_FALSE(login.LoginAction(each.method)) << each.notice;
    EXPECT_THAT(notices_, testing::Contains(each.notice));
  }
  // All five refusals are decided locally, without asking the service.
  EXPECT_TRUE(lumiko_->Requests().empty());
}

TEST_F(MainLoginTest, ABusyServiceLeavesThePageAsItWasAndARefusalStillCountsTheAgreement) {
  MainLogin& login = Use<MainLogin>();
  login.Show();
  const auto page = host::FindPage("MainLogin");
  ASSERT_TRUE(page);
  // The stored agreement tells whether the service's answer was acted on: it is written after a
  // refusal but not after a 503.
  const auto agreed = [] {
    return Use<host::LocalData>().LoadLocalData("privacyPolicyState").IsTruthy();
  };
  page->SetValues(
      {{"account", kMobile}, {"mobile_token", "t"}, {"verify_code", "000000"}, {"agree", true}});
  // Hands the page's values over to the login object, whose verifyCode is compared below.
  page->Invoke("typed");
  lumiko_->AddFault({.on = {"POST", "/users/login"}, .status = 503});
  ASSERT_TRUE(login.LoginAction(1));
  WaitUntil([&] {
    const auto sent = lumiko_->Requests({"POST", "/users/login"});
    return !sent.empty() && sent[0].status == 503;
  });
  // Time for the answer to arrive, and for nothing to happen.
  EXPECT_FALSE(RunUntil(agreed, 500ms));
  // The typed code stays, so the user can try again without entering it anew.
  EXPECT_EQ(login.verifyCode, "000000");
  // Only the request layer's word that the service did not answer as it should.
  EXPECT_THAT(notices_, testing::ElementsAre(api::kUnreachableNotice));

  // This time the service refuses the code. That is a real answer: the agreement is stored and the
  // code emptied, but nobody is signed in.
  ASSERT_TRUE(login.LoginAction(1));
  WaitUntil(agreed);
  EXPECT_EQ(login.verifyCode, "");
  EXPECT_FALSE(notices_.empty()) << "the refusal says why";
  EXPECT_FALSE(LumikoService::IsSignedIn());
}

TEST_F(MainLoginTest, TheLoginPagesHintInTheirOwnColourUntilTheyClose) {
  // Reads the style anew on each call, since it is shared by the host's edit boxes and changes
  // with the pages.
  const auto placeholder = [] { return Use<host::EditBoxStyle>().placeholder; };
  MainLogin& login = Use<MainLogin>();
  login.Show(2);
  ASSERT_TRUE(host::FindPage("MainLogin"));
  EXPECT_EQ(placeholder(), *gui::Color::Parse("#9a6036"));
  login.Show(1);
  EXPECT_EQ(placeholder(), *gui::Color::Parse("#9a6036")) << "switching pages keeps it";
  login.Close();
  EXPECT_FALSE(host::FindPage("MainLogin"));
  // Closing puts the usual colour back; otherwise the edit boxes of other pages would go on using
  // the login colour.
  EXPECT_EQ(placeholder(), *gui::Color::Parse("#888888"));
}

}  // namespace
}  // namespace tovimar::lumiko
