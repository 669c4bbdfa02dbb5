#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/runtime/Runtime.h"
#include "tests/support/TempFolder.h"
#include "tests/support/process/Process.h"

namespace tovimar::bench {

/// The education service, `lumiko-local`, started for a benchmark and stopped with it.
class LumikoService {
 public:
  LumikoService(const std::filesystem::path& data, std::uint16_t port);

  /// Signs a new user in with the SMS code that the service prints, and gives his token.
  std::string SignUp(const std::string& mobile);

 private:
  test::Process process_;
  std::uint16_t port_;
};

/// The education client's side of a benchmark: a state of real time in a scratch folder that goes
/// with it, current for as long as it lives, whose settings point the client at a lumiko-local on
/// `port()`. The service itself is a `LumikoService` on that port.
class LumikoClientState {
 public:
  LumikoClientState();

  std::uint16_t port() const { return port_; }

 private:
  std::uint16_t port_;
  test::TempFolder folder_;
  Runtime runtime_;
  State::Scope scope_;
};

}  // namespace tovimar::bench
