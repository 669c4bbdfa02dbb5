#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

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

}  // namespace tovimar::bench
