#pragma once

#include <string>

#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "tests/support/lumiko/LumikoLocal.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {

/// Signs in to an account of the service with its password, as the password page would.
inline bool LogInWithPassword(const std::string& mobile, const std::string& password) {
  const common::Reply reply = Await<common::Reply>(
      [&](auto done) { Use<lumiko::LumikoServiceSession>().LoginWithPwd(mobile, password, done); });
  return Use<lumiko::LumikoServiceSession>().LoginResponse(reply);
}

/// Makes an account on the service and signs in with its password.
inline bool SignInWithPassword(LumikoLocal& service, const std::string& mobile,
                               const std::string& password) {
  service.SignUp(mobile, password);
  return LogInWithPassword(mobile, password);
}

}  // namespace tovimar::test
