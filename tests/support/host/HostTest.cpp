/*
 * Starts and stops the host for a test, records the notices and open requests it raises meanwhile,
 * and moves its world on.
 */
#include "tests/support/host/HostTest.h"

#include "host/core/Notices.h"
#include "host/core/Shell.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"

namespace tovimar::test {

void HostTest::StartHost(host::Mods mods) {
  notices_.clear();
  opened_.clear();
  // Connected before StartDesktop, so that a notice raised during the start is recorded too.
  listening_.Keep(Use<host::Notices>().added.Connect(
      [this](const host::Notice& notice) { notices_.push_back(notice.text); }));
  listening_.Keep(Use<host::Shell>().openRequested.Connect(
      [this](const std::string& target) { opened_.push_back(target); }));
  Use<host::Host>().StartDesktop(std::move(mods));
}

void HostTest::StopHost() {
  // The connections outlast Stop, so what the host reports while stopping still counts.
  Use<host::Host>().Stop();
  listening_.Reset();
}

std::filesystem::path HostTest::EnterNewWorld(const std::string& name) {
  const std::string folder = *host::CreateNewWorld::CreateWorld({.worldname = name});
  Use<host::Game>().Start(folder);
  Settle();
  return data_ / folder;
}

void HostTest::RunFrames(int count) { Advance(host::Game::kFrameTime * count); }

}  // namespace tovimar::test
