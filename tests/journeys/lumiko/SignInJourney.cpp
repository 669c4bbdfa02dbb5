/*
 * Follows one account through a refused password, an accepted one, a restart, a sign-in by the
 * remembered token, a logout and another restart. SignIn saves the account and token through the
 * session service, and SignInWithRememberedToken reads them back; both wait for an answer that
 * comes by callback. What has to survive a restart is the saved session, which the journey also
 * reads as the raw file sessions.json.
 */
#include "Mod/Lumiko/service/LumikoService.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/fs/Files.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The sign-in page is not here yet, so the journey drives the session service as that page does.

namespace tovimar::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr char kMobile[] = "13900000009";
constexpr char kPassword[] = "pass-word-9";
constexpr char kWithToken[] = "GET /api/game/users/me-with-token";

class LumikoSignIn : public Journey {
 protected:
  static lumiko::LumikoServiceSession& Session() { return Use<lumiko::LumikoServiceSession>(); }

  /// The page's password sign-in: the answer, then on success the remembered account.
  bool SignIn(App& app, const std::string& password) {
    // The callback writes into this local by reference, so the function waits below until the
    // answer is there.
    std::optional<common::Reply> reply;
    Session().LoginWithPwd(std::string(kMobile), password,
                           [&](const common::Reply& answer) { reply = answer; });
    app.Until([&] { return reply.has_value(); });
    return Session().LoginResponse(*reply, [&] {
      // Runs after the sign-in has succeeded, so GetToken returns the new token.
      Session().SaveSigninInfo(common::Session{.account = kMobile,
                                               .loginServer = lumiko::LumikoService::GetEnv(),
                                               .token = lumiko::LumikoService::GetToken()});
    });
  }

  /// The page's start: the remembered account's token, kept by the service or forgotten.
  bool SignInWithRememberedToken(App& app) {
    const auto remembered = Session().LoadSigninInfo();
    // With nothing remembered, or an account without a token, it gives up before sending a
    // request.
    if (!remembered || !remembered->token) return false;
    std::optional<common::Reply> reply;
    Session().LoginWithToken(*remembered->token,
                             [&](const common::Reply& answer) { reply = answer; });
    app.Until([&] { return reply.has_value(); });
    // A refused token leaves the store as it was.
    if (reply->status != 200) return false;
    return Use<lumiko::Store>().SetUserinfo(remembered->token, reply->data["data"]);
  }

  static std::string SessionsFile(App& app) {
    // A file that is missing or cannot be read comes back as empty text.
    return fs::ReadFile(app.data.Path() / "local_data" / "sessions.json").ValueOr("");
  }

  LumikoLocal lumiko_;
};

TEST_F(LumikoSignIn, SignsInRemembersTheTokenSealedAndForgetsItOnLogout) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  lumiko_.SignUp(kMobile, kPassword);

  EXPECT_FALSE(SignIn(app, "not-the-password"));
  app.Until("手机号或密码错误");
  app.Shot("lumiko-signin-refused");
  EXPECT_FALSE(lumiko::LumikoService::IsSignedIn());

  ASSERT_TRUE(SignIn(app, kPassword));
  const std::string token = lumiko::LumikoService::GetToken();
  EXPECT_FALSE(token.empty());
  const std::string stored = SessionsFile(app);
  // Finding the number proves that the file was really read; on empty text the token check below
  // would pass by itself.
  EXPECT_THAT(stored, HasSubstr(kMobile));
  EXPECT_THAT(stored, Not(HasSubstr(token)));

  // Cleared so that the token request found below must come from after the restart.
  lumiko_->ClearRequests();
  app.Restart();
  // The restart alone signs nobody in, so the sign-in that follows is due to the remembered token.
  EXPECT_FALSE(lumiko::LumikoService::IsSignedIn());
  ASSERT_TRUE(SignInWithRememberedToken(app));
  EXPECT_THAT(lumiko_.RequestLines(), Contains(kWithToken));
  EXPECT_EQ(lumiko::LumikoService::GetAccount(), kMobile);
  EXPECT_EQ(lumiko::LumikoService::GetToken(), token);

  Session().Logout();
  EXPECT_FALSE(lumiko::LumikoService::IsSignedIn());
  EXPECT_FALSE(Session().LoadSigninInfo());
  EXPECT_THAT(SessionsFile(app), Not(HasSubstr(kMobile)));

  app.Restart();
  // The logout has to hold across a restart as well: nothing is left to sign in with.
  EXPECT_FALSE(SignInWithRememberedToken(app));
}

}  // namespace
}  // namespace tovimar::test
