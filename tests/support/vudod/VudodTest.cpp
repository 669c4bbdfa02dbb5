/*
 * Starts a host with the mod against a local platform, and can start it again on the same data.
 */
#include "tests/support/vudod/VudodTest.h"

#include "Mod/VudodUrove/VudodUrove.h"

namespace tovimar::test {

// Set in the constructor because SetUp already starts the mods.
VudodTest::VudodTest() { environment_.settings["platform_url"] = platform_.Url(); }

host::Mods VudodTest::MakeMods() {
  host::Mods mods;
  mods.push_back(std::make_unique<vudod::VudodUrove>());
  return mods;
}

void VudodTest::StartMods() {
  Restart();
  StartHost(MakeMods());
  // Startup requests must finish first, or a late one would land in the cleared record.
  WaitForNetwork();
  platform_->ClearRequests();
}

void VudodTest::RestartMods() {
  StopHost();
  // The next seed keeps the second run from repeating the first one's random values; an unset seed
  // becomes 1.
  environment_.randomSeed = environment_.randomSeed.value_or(0) + 1;
  StartMods();
}

Account VudodTest::SignUp(const std::string& username) {
  Account account = platform_.AddUser(username);
  SignIn(account);
  return account;
}

}  // namespace tovimar::test
