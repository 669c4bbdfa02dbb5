/*
 * Turns Python into script text by posting it to a local HTTP service that runs as a process of
 * its own. Start looks for a port, launches the program and polls it until the answer shows whose
 * service is there; only then does the timer that keeps it alive begin. Transpile and KeepAlive
 * both call Start when nothing is launched yet. All of them share port_ and started_, and Url
 * reads port_ afresh for each request, so a move to another port takes effect at once.
 */
#include "Mod/PyRuntime/Transpiler/Transpiler.h"

#include <thread>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Ports.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Process.h"
#include "engine/script/Table.h"

namespace tovimar::pyruntime {
namespace {

constexpr std::string_view kTag = "PyRuntime";
constexpr int kAttempts = 11;
/// A service that has not answered its first keep-alive within five seconds has not started.
constexpr int kStartChecks = 50;

#ifdef _WIN32
constexpr std::string_view kProgram = "plugins/py2zem.exe";
#else
constexpr std::string_view kProgram = "plugins/py2zem";
#endif

// Two seconds bound how long a silent port can hold the thread on each try.
net::HttpRequest KeepAliveRequest(std::string url) {
  net::HttpRequest request{.method = "POST", .url = std::move(url), .timeout = 2s};
  request.SetJson(Record{});
  return request;
}

}  // namespace

Transpiler::Transpiler() : Transpiler(ProgramFolder() / kProgram) {}

Transpiler::Transpiler(std::filesystem::path program) : program_(std::move(program)) {
  // Tests that run side by side each search from a port of their own.
  if (const auto first = GetEnvironment().Setting("py2zem_port")) {
    // Zero, 65536 and up, or text that is no number leave the default port in place.
    if (const auto port = text::ParseInteger(*first); port && *port > 0 && *port < 65536) {
      port_ = static_cast<std::uint16_t>(*port);
    }
  }
}

std::string Transpiler::Url(std::string_view path) const {
  return fmt::format("http://{}:{}{}", kAddress, port_, path);
}

void Transpiler::Start() {
  if (started_) return;
  if (!std::filesystem::exists(program_)) {
    log::Info(kTag,
              "py2zem.exe not exists in plugins/ directory, please update to latest version.");
    return;
  }
  // Another program may take the port between the look and the launch; then the service that
  // answers there is not this one's, and the next port is tried.
  int failures = 0;
  // Busy ports and ports where another service answered count together. The eleventh failure gives
  // up without moving on, so a search from 8006 ends with 8016.
  const auto nextPort = [&] {
    if (++failures == kAttempts) {
      log::Error(kTag, "py2zem.exe can not find an available http port");
      return false;
    }
    ++port_;
    return true;
  };
  for (;;) {
    while (!net::IsLocalPortFree(port_)) {
      if (!nextPort()) return;
    }
    const auto launched = StartProgram(
        program_, {"--addr", std::string(kAddress), "--port", std::to_string(port_),
                   "--max_alive_interval", std::to_string(kKeepAliveLimit), "--verbose"});
    if (!launched) {
      log::Error(kTag, "{}", launched.Message());
      return;
    }
    // Set before the wait. If nobody answers it stays true, so a later Start returns at once and
    // launches no second process.
    started_ = true;
    log::Info(kTag, "start py2zem service at {}:{}", kAddress, port_);
    const Answerer answerer = WaitForService();
    if (answerer == Answerer::Own) break;
    if (answerer == Answerer::Nobody) {
      log::Error(kTag, "py2zem.exe do not start for some reason.");
      return;
    }
    // Cleared so that, when the ports run out here, Transpile gives kNoAnswer and does not post
    // the program to a stranger's server.
    started_ = false;
    if (!nextPort()) return;
  }
  keepAlive_ = Timer::Every(0ms, 1000ms, [this] { KeepAlive(); });
}

Transpiler::Answerer Transpiler::WaitForService() const {
  for (int attempt = 0; attempt < kStartChecks; ++attempt) {
    // The 49 pauses make 4.9 seconds; the time that the requests take comes on top.
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const net::HttpResponse answer = net::FetchAndWait(KeepAliveRequest(Url("/keepalive")));
    // A refused connection or another status may only mean that the service is still starting, so
    // it is asked again. A 200 settles the matter at once, by the process id in its answer.
    if (answer.status != 200) continue;
    const auto owner = answer.Data()["owner"].ToInteger();
    return owner == static_cast<std::int64_t>(getpid()) ? Answerer::Own : Answerer::Another;
  }
  return Answerer::Nobody;
}

bool Transpiler::KeepAlive() {
  if (!started_) {
    Start();
    return false;
  }
  return net::FetchAndWait(KeepAliveRequest(Url("/keepalive"))).status == 200;
}

std::pair<bool, std::string> Transpiler::Transpile(std::string_view pycode) {
  if (!started_) Start();
  // A port that this client never launched the service on may hold anybody's server.
  if (!started_) {
    log::Info(kTag, "transpile error happens");
    return {true, std::string(kNoAnswer)};
  }
  net::HttpRequest request{.method = "POST", .url = Url("/transpile"), .timeout = 30s};
  request.SetJson(Record{{"pycode", std::string(pycode)}});
  const net::HttpResponse response = net::FetchAndWait(std::move(request));
  // Any other status becomes an empty value, so it ends in the same kNoAnswer as a 200 without a
  // text under "zemcode".
  const Value data = response.status == 200 ? response.Data() : Value();
  const auto code = data["zemcode"].ToText();
  if (!code) {
    log::Info(kTag, "transpile error happens");
    return {true, std::string(kNoAnswer)};
  }
  // A message about a program that was turned down also comes under "zemcode"; the flag alone
  // tells it from script text.
  return {data["error"].IsTruthy(), *code};
}

void Transpiler::InstallMethods(script::Table& codeAPIs, const script::Table& pyAPIs) {
  for (const auto& [key, value] : pyAPIs.Entries()) codeAPIs.Set(key, value);
}

}  // namespace tovimar::pyruntime
