#pragma once

#include <string>
#include <vector>

#include "host/Host.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::test {

/// A test with a running host and no renderer: pages are driven through their models.
class HostTest : public RuntimeTest {
 protected:
  void TearDown() override { StopHost(); }

  /// Starts the desktop with these mods, in this order. No screen is shown yet.
  template <typename... Mod>
  void StartHost() {
    host::Mods mods;
    (mods.push_back(std::make_unique<Mod>()), ...);
    StartHost(std::move(mods));
  }
  void StartHost(host::Mods mods);
  /// Follow it with Restart() and StartHost() for a second run on the same data folder.
  void StopHost();

  /// Makes a flat world in the worlds folder, enters it and gives its folder.
  std::filesystem::path EnterNewWorld(const std::string& name = "world");
  /// Lets the open world run.
  void RunFrames(int count);

  /// Every notice shown, and every address or folder opened, since the host started.
  std::vector<std::string> notices_;
  std::vector<std::string> opened_;

 private:
  Lifetime listening_;
};

}  // namespace tovimar::test
