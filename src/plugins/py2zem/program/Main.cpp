// The Python transpiler service: a loopback HTTP server that answers `/keepalive` and `/transpile`.
// Its client never relaunches it, so a client that stops sending keep-alives (a main thread busy
// for some seconds) must not lose it; it ends when the program that launched it is gone.

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Url.h"
#include "engine/net/HttpServer.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Timer.h"
#include "plugins/py2zem/Transpile.h"

namespace tovimar::py2zem {
namespace {

struct Options {
  std::string address = "127.0.0.1";
  std::uint16_t port = 8006;
  int maxAliveInterval = 5;
  bool verbose = false;
};

/// The source text of a request, sent as JSON or as a form.
std::string SourceOf(const net::IncomingRequest& request) {
  if (request.Header("Content-Type").find("json") != std::string::npos) {
    if (const auto data = json::Decode(request.body))
      return (*data)["pycode"].ToText().value_or("");
    return {};
  }
  return url::ParseQuery(request.body)["pycode"].ToText().value_or("");
}

/// The keep-alive names the program that launched the service, so that a client can tell its own
/// service from another's on the same port.
void Answer(const net::HttpExchange& exchange, const Options& options, pid_t owner) {
  const net::IncomingRequest& request = exchange.Request();
  const std::string path = request.Path();
  if (path == "/keepalive") {
    return exchange.Respond(net::HttpResponse::Json(200, Record{{"owner", owner}}));
  }
  if (path != "/transpile") {
    return exchange.Respond(net::HttpResponse::Text(404, "no such path"));
  }
  const Transpiled transpiled = Transpile(SourceOf(request));
  if (options.verbose && transpiled.error) log::Info("py2zem", "{}", transpiled.text);
  exchange.Respond(net::HttpResponse::Json(
      200, Record{{"error", transpiled.error}, {"zemcode", transpiled.text}}));
}

int Serve(const Options& options) {
  std::signal(SIGPIPE, SIG_IGN);
  const pid_t parent = getppid();
  Runtime runtime(Environment{});
  const State::Scope scope(runtime.Main());

  auto server = net::HttpServer::Start(
      {.host = options.address, .port = options.port},
      [&options, parent](const net::HttpExchange& exchange) { Answer(exchange, options, parent); });
  if (!server) {
    fmt::print(stderr, "py2zem: {}\n", server.Message());
    return EXIT_FAILURE;
  }
  if (options.verbose) {
    fmt::print("py2zem serves {}:{}\n", options.address, (*server)->Port());
    std::fflush(stdout);
  }
  // The launcher's standard error is for a service that cannot start. Held any longer, it would
  // keep a caller that reads the launcher's errors through a pipe waiting until the service has
  // seen its launcher go.
  if (const int nothing = ::open("/dev/null", O_WRONLY); nothing >= 0) {
    ::dup2(nothing, STDERR_FILENO);
    ::close(nothing);
  }
  const Timer parentWatch = Timer::Every(500ms, [&runtime, parent] {
    if (getppid() != parent) runtime.RequestExit();
  });
  return runtime.Run();
}

int Main(int argc, char** argv) {
  Options options;
  CLI::App arguments("Turns Python programs into ZEM script text, over HTTP.");
  arguments.add_option("--addr", options.address, "The address to listen on");
  arguments.add_option("--port", options.port, "The port to listen on");
  arguments.add_option("--max_alive_interval", options.maxAliveInterval,
                       "Seconds between the client's keep-alives");
  arguments.add_flag("--verbose", options.verbose, "Say what it serves");
  CLI11_PARSE(arguments, argc, argv);
  return Serve(options);
}

}  // namespace
}  // namespace tovimar::py2zem

int main(int argc, char** argv) {
  try {
    return tovimar::py2zem::Main(argc, argv);
  } catch (const std::exception& error) {
    fmt::print(stderr, "py2zem: {}\n", error.what());
    return EXIT_FAILURE;
  }
}
