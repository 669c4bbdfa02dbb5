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

  std::string SignUp(const std::string& mobile, const std::string& password) {
    return lumiko_.SignUp(mobile, password);
  }
  std::string LastCode(const std::string& mobile) { return lumiko_.LastCode(mobile); }

  LumikoLocal lumiko_;
};

}  // namespace tovimar::test
