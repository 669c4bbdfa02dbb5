/*
 * Starts the configured program with a clean signal mask and in a session of its own, without
 * waiting for it to end.
 */
#include "app/SystemOpener.h"

#include <array>
#include <csignal>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/ScopeExit.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/core/Shell.h"
#include "host/core/Translation.h"

namespace tovimar::app {

void OpenWithSystem(const std::string& target) {
  // Copies, because posix_spawnp takes pointers to mutable characters.
  std::string program = GetEnvironment().Setting("browser", "xdg-open");
  std::string argument = target;
  const std::array<char*, 3> arguments{program.data(), argument.data(), nullptr};

  // The browser must not inherit our blocked signals or our sockets.
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t files;
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_init(&files);
  const ScopeExit release([&] {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
  });
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
  // Closes every descriptor from 3 upwards in the child, and keeps the three standard streams.
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), &files, &attributes, arguments.data(), environ) != 0) {
    return Use<host::Shell>().ReportFailure(L("无法启动 {}", program));
  }
  // Collects the child's exit status, without which it would remain a zombie; detached, so the
  // caller goes on at once.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

}  // namespace tovimar::app
