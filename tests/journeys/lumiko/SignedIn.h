#pragma once

#include <optional>
#include <string>

#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "host/ui/PageManager.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// What the journeys of the social pages share: a pupil signed in as the password page does it.

namespace tovimar::test {

/// What the signed-in user's wallet in the client's store holds of a currency.
inline std::int64_t Wallet(std::int64_t currency) {
  for (const Value& row :
       Use<lumiko::Store>().Get(lumiko::keys::kUserInfo)["user_wallets"].Items()) {
    if (row["currency_id"] == Value(currency)) return row["amount"].ToInteger().value_or(0);
  }
  return 0;
}

/// Signs `app` in with that account as the password page does; whether the service let it in.
inline bool LogIn(App& app, const std::string& mobile, const std::string& password) {
  auto& session = Use<lumiko::LumikoServiceSession>();
  std::optional<common::Reply> reply;
  session.LoginWithPwd(mobile, password, [&](const common::Reply& answer) { reply = answer; });
  app.Until([&] { return reply.has_value(); });
  return session.LoginResponse(*reply, [] {});
}

/// Makes the account with that nickname and signs `app` in through the session; then the sign-in
/// pages go, as they do on the way to the hall.
inline void SignInBySession(App& app, LumikoLocal& lumiko, const std::string& mobile,
                            const std::string& password, const std::string& nickname) {
  lumiko.SignUp(mobile, password);
  lumiko->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {nickname, mobile});
  app.Activate();
  EXPECT_TRUE(LogIn(app, mobile, password));
  for (const char* page : {"MainLogin", "LoginBGPage"}) {
    if (const auto shown = host::FindPage(page)) shown->CloseWindow();
  }
}

}  // namespace tovimar::test
