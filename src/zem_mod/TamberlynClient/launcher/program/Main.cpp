/*
 * Parses the port, starts the launcher and drives it from a line loop until standard input ends.
 * Leaving Run destroys the launcher, which stops its listening.
 */
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <CLI/CLI.hpp>

#include "zem_mod/TamberlynClient/launcher/Launcher.h"

// A launcher for a game started with platform_connector=tamberlyn: it takes the commands "beat",
// "quit", "top" and "status" on its standard input.
namespace {

int Run(int argc, char** argv) {
  tovimar::tamberlyn::Launcher::Options options;
  CLI::App arguments("A launcher on this machine, which the game calls on 127.0.0.1.");
  arguments.add_option("--port", options.port, "Where it listens")->capture_default_str();
  // On a bad argument or --help this macro returns from Run with the parser's exit code.
  CLI11_PARSE(arguments, argc, argv);
  // Without this, writing to a connection that the other side has closed could end the process.
  std::signal(SIGPIPE, SIG_IGN);

  auto launcher = tovimar::tamberlyn::Launcher::Start(options);
  if (!launcher) {
    fmt::print(stderr, "{}\n", launcher.Message());
    return 1;
  }
  fmt::print("The launcher listens on 127.0.0.1:{}. Commands: beat, quit, top, status.\n",
             (*launcher)->Port());
  // Output to a pipe is buffered, so a program that waits for this line would not see it without
  // the flush.
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
    if (line == "beat") (*launcher)->Heartbeat();
    if (line == "quit") (*launcher)->AskToQuit();
    if (line == "top") (*launcher)->BringGameToTop();
    // After "beat" the count may still include the heartbeat just sent, as its answer arrives
    // later.
    if (line == "status" || line == "beat") {
      fmt::print("{}, {} heartbeats unanswered\n", (*launcher)->Status(),
                 (*launcher)->UnansweredHeartbeats());
    }
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    fmt::print(stderr, "tovimar-launcher: {}\n", error.what());
    return EXIT_FAILURE;
  }
}
