#include "tests/support/host/HostTest.h"

#include "host/core/Notices.h"
#include "host/core/Shell.h"

namespace tovimar::test {

void HostTest::StartHost(host::Mods mods) {
  notices_.clear();
  opened_.clear();
  listening_.Keep(Use<host::Notices>().added.Connect(
      [this](const host::Notice& notice) { notices_.push_back(notice.text); }));
  listening_.Keep(Use<host::Shell>().openRequested.Connect(
      [this](const std::string& target) { opened_.push_back(target); }));
  Use<host::Host>().StartDesktop(std::move(mods));
}

void HostTest::StopHost() {
  Use<host::Host>().Stop();
  listening_.Reset();
}

}  // namespace tovimar::test
