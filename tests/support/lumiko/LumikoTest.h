#pragma once

#include <string>

#include "tests/support/host/HostTest.h"
#include "tests/support/lumiko/LumikoLocal.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {

/// A host pointed at an education service of its own, with no mod started: the education
/// client's modules are called directly.
class LumikoTest : public HostTest {
 protected:
  LumikoTest();
  void SetUp() override { StartHost(host::Mods{}); }

  /// An account with that phone number and password, made through the service's own routes, as a
  /// person would: an SMS code, a sign-in with it, a password. Gives its token.
  std::string SignUp(const std::string& mobile, const std::string& password);
  /// The code of the newest text message to that number.
  std::string LastCode(const std::string& mobile);

  LumikoLocal lumiko_;
};

}  // namespace tovimar::test
