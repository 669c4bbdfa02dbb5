/*
 * Gives a local service's program its data folder, its wait for an ending signal and its exit
 * status.
 */
#include "local/launch/Launch.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <pthread.h>

namespace tovimar::local {

fs::Path DefaultDataFolder(std::string_view program) {
  // A variable set to an empty text counts as unset.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    return fs::Path(data) / program;
  }
  const char* home = std::getenv("HOME");
  return fs::Path(home ? home : ".") / ".local/share" / program;
}

EndingSignals::EndingSignals() {
  sigemptyset(&endings_);
  for (const int ending : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&endings_, ending);
  pthread_sigmask(SIG_BLOCK, &endings_, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

void EndingSignals::Wait() const {
  int ending = 0;
  // A signal that came before this call is still pending, since it was blocked, so the wait
  // returns at once.
  sigwait(&endings_, &ending);
}

int RunProgram(std::string_view program, int (*main)(int, char**), int argc, char** argv) {
  try {
    return main(argc, argv);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}: {}\n", program, error.what());
    return EXIT_FAILURE;
  }
}

}  // namespace tovimar::local
