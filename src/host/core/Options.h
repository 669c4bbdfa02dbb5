#pragma once

#include <string>

#include "engine/runtime/Environment.h"

namespace tovimar::host {

enum class LoginMode { Undecided, Online, Offline, Local };

/// The application's switches, shared by the host and the mods: `Use<Options>()`.
struct Options {
  LoginMode loginmode = LoginMode::Undecided;
  /// Exit at once when asked to, without the usual steps.
  bool isForceOffline = false;
  /// The world to enter after the sign-in screens; empty for none.
  std::string cmdlineWorld = GetEnvironment().Setting("world", "");
  /// The edition whose sign-in screens may go back to the choice of login mode.
  bool mc = GetEnvironment().Setting("mc") != "false";
  bool isFromQQHall = GetEnvironment().Setting("isFromQQHall") == "true";
  /// A development or pre-release build.
  bool isAbSdk = false;
  /// Where the combat client reads its configuration; empty for its own.
  std::string clientconfig_file;
  /// Item managers keep their data locally, for a game server inside the application.
  bool localGSL = false;
};

}  // namespace tovimar::host
