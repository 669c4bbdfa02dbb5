#pragma once

#include <csignal>
#include <string_view>

#include "engine/fs/Paths.h"

// What the local services' programs do alike around their work.

namespace tovimar::local {

/// `program`'s folder under $XDG_DATA_HOME, else under ~/.local/share.
fs::Path DefaultDataFolder(std::string_view program);

/// Blocks SIGINT, SIGTERM and SIGHUP, so that only Wait receives them, and ignores SIGPIPE. Make it
/// before any thread starts, since threads inherit the signal mask.
class EndingSignals {
 public:
  EndingSignals();
  /// Until one of them comes.
  void Wait() const;

 private:
  sigset_t endings_{};
};

/// Runs `main` and gives its status; what it throws is printed as "program: what" and fails.
int RunProgram(std::string_view program, int (*main)(int, char**), int argc, char** argv);

}  // namespace tovimar::local
