#pragma once

#include "Mod/VudodUrove/store/Store.h"
#include "tests/support/host/HostTest.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {

/// A host with the world-sharing mod and a local platform of its own. Nobody is signed in, and the
/// platform's record of requests begins empty.
class VudodTest : public HostTest {
 protected:
  VudodTest();
  void SetUp() override { StartMods(); }

  /// Override it to run further mods.
  virtual host::Mods MakeMods();
  /// A second run on the same data folder, with `environment_` as it is now.
  void RestartMods();

  /// A new account, signed in.
  Account SignUp(const std::string& username = "alice");
  static vudod::Store& GetStore() { return Use<vudod::Store>(); }

  LocalPlatform platform_;

 private:
  void StartMods();
};

}  // namespace tovimar::test
