/*
 * Runs the service as a command-line program. Main fills the options with defaults, lets the
 * arguments overwrite them and hands them to Serve, which starts the service and blocks until an
 * ending signal comes. Messages from the service's outbox go to standard output through
 * PrintMessage.
 */
#include <cstdio>
#include <cstdlib>

#include <CLI/CLI.hpp>

#include "engine/fs/Paths.h"
#include "local/launch/Launch.h"
#include "local/lumiko/Service.h"
#include "local/state/Store.h"

namespace tovimar::local::lumiko {
namespace {

constexpr std::uint16_t kDefaultPort = 8290;

void Say(const std::string& line) {
  fmt::print("{}\n", line);
  // Output to a pipe or file is buffered in full, so without the flush a reader could wait long
  // for an SMS code.
  std::fflush(stdout);
}

void PrintMessage(const OutboxMessage& message) {
  Say(fmt::format("[SMS to {}] {}", message.to, message.text));
}

void Serve(ServiceOptions options) {
  const EndingSignals endings;
  // Taken out before the options are moved into the service.
  const std::string folder = options.dataFolder.string();
  const std::unique_ptr<Service> service = OrThrow(Service::Start(std::move(options)));
  Say(fmt::format("lumiko-local serves {} from {}", service->Url(), folder));
  endings.Wait();
}

int Main(int argc, char** argv) {
  // capture_default_str puts these values into the help text, so they are set before the options
  // are added.
  ServiceOptions options{.dataFolder = DefaultDataFolder("lumiko-local"),
                         .port = kDefaultPort,
                         .onOutbox = PrintMessage,
                         .exampleWorlds = true};
  CLI::App arguments("The education service on this machine. It prints the SMS codes it sends.");
  arguments.add_option("--data", options.dataFolder, "Where it keeps its state")
      ->capture_default_str();
  arguments.add_option("--port", options.port, "On 127.0.0.1; 0 takes a free one")
      ->capture_default_str();
  arguments.add_option("--coding-key", options.codingKey,
                       "The 16 characters with which clients sign game scores");
  arguments
      .add_option("--chat-queue-bytes", options.chatQueueBytes,
                  "What may wait for a chat client that does not read before it is closed")
      ->capture_default_str();
  // On --help or a bad argument this macro returns from Main, and nothing is served.
  CLI11_PARSE(arguments, argc, argv);

  Serve(std::move(options));
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace tovimar::local::lumiko

int main(int argc, char** argv) {
  return tovimar::local::RunProgram("lumiko-local", tovimar::local::lumiko::Main, argc, argv);
}
