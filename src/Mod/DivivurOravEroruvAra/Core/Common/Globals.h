#pragma once

#include <string>

namespace tovimar {
struct Environment;
}

namespace tovimar::ruz {

/// The flags that every module and every page script can read by name.
struct Globals {
  /// Set by `IsDevEnv=true` and by `env=local`. RUZ::IsDevEnv follows only the former.
  bool IsDevEnv = false;
  bool IsServer = false;
  bool IsClient = true;
  /// "online" is production, "release" the test environment and "local" development.
  std::string Env;

  static Globals Read(const Environment& environment);
};

}  // namespace tovimar::ruz
