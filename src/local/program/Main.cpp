/*
 * Runs the platform as a command-line program: Main lays the arguments over the defaults, and
 * Serve starts the server, publishes the examples and blocks until an ending signal. Messages the
 * server sends out come back through PrintMessage to the console.
 */
#include <cstdio>
#include <cstdlib>

#include <CLI/CLI.hpp>

#include "engine/fs/Paths.h"
#include "local/Examples.h"
#include "local/Server.h"
#include "local/launch/Launch.h"
#include "local/state/Store.h"

namespace tovimar::local {
namespace {

constexpr std::uint16_t kDefaultPort = 8190;

// Flushed at once, since output to a pipe or file is buffered and a code would otherwise stay
// unseen while the server runs.
void Say(const std::string& line) {
  fmt::print("{}\n", line);
  std::fflush(stdout);
}

void PrintMessage(const OutboxMessage& message) {
  if (message.channel == OutboxMessage::Channel::Picture) return;
  const bool isSms = message.channel == OutboxMessage::Channel::Sms;
  Say(fmt::format("[{} to {}] {}", isSms ? "SMS" : "e-mail", message.to, message.text));
}

void Serve(const Options& options, const fs::Path& examples) {
  // Made before the server, and so destroyed after it.
  const EndingSignals endings;
  const std::unique_ptr<Server> server = OrThrow(Server::Start(options));
  if (!examples.empty()) PublishExamples(*server, examples);
  Say(fmt::format("wevora-local serves {} from {}", server->Url(), options.dataFolder.string()));
  endings.Wait();
}

int Main(int argc, char** argv) {
  // Set before the options are declared, because capture_default_str copies the current values
  // into the help text.
  Options options{.dataFolder = DefaultDataFolder("wevora-local"),
                  .port = kDefaultPort,
                  .onOutbox = PrintMessage};
  fs::Path examples = DefaultAssetFolder() / "../examples/worlds";

  CLI::App arguments(
      "A Wevora platform on this machine. It prints the SMS and e-mail codes it sends.");
  arguments.add_option("--data", options.dataFolder, "Where it keeps its state")
      ->capture_default_str();
  arguments.add_option("--port", options.port, "On 127.0.0.1; 0 takes a free one")
      ->capture_default_str();
  arguments.add_option("--examples", examples, "A folder of worlds for a new platform to publish");
  // Returns from Main by itself on `--help` or a bad argument, so no server is started then.
  CLI11_PARSE(arguments, argc, argv);

  Serve(options, examples);
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace tovimar::local

int main(int argc, char** argv) {
  return tovimar::local::RunProgram("wevora-local", tovimar::local::Main, argc, argv);
}
