#include "Mod/VudodUrove/service/ZEMServerService.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Timer.h"
#include "host/core/GameLogic.h"
#include "host/online/WebServer.h"
#include "host/ui/WindowTitle.h"

namespace tovimar::vudod::ZEMServerService {
namespace {

constexpr std::uint16_t kDefaultPort = 8099;
constexpr int kChecks = 5;
constexpr auto kProbeTimeout = 3s;

std::optional<std::string> SiteUrl() { return Use<host::WebServer>().SiteUrl(); }

void StartOn(std::uint16_t port) {
  if (!Use<host::WebServer>().Start(port)) {
    return host::GameLogic::AddBBS(L("只能同时启动一个Server"));
  }
  host::GameLogic::RunCommand("/clicktocontinue off");
  Use<host::WindowTitle>().SetSuffix(fmt::format(" port:{}", port));
}

void Probe(std::uint16_t port) {
  net::Fetch({.url = fmt::format("http://127.0.0.1:{}{}", port, host::WebServer::kPidTarget),
              .timeout = kProbeTimeout},
             [port](const net::HttpResponse& response) {
               if (SiteUrl()) return;
               const auto pid = response.Data()["pid"].ToInteger();
               if (!pid || port == UINT16_MAX) return StartOn(port);
               if (*pid != host::WebServer::ProcessId()) Probe(port + 1);
             });
}

void CheckLater(int checksLeft, const Started& done) {
  Timer::After(1s, [checksLeft, done] {
    const auto site = SiteUrl();
    site || checksLeft == 1 ? done(site) : CheckLater(checksLeft - 1, done);
  }).Detach();
}

void LogOutcome(const std::optional<std::string>& site) {
  log::Info("CheckServerStarted", "{}", site.value_or("the web server did not start"));
}

}  // namespace

void CheckDefaultServerStarted(Started done) {
  if (!done) done = LogOutcome;
  if (const auto site = SiteUrl()) return done(site);
  StartDefaultServer();
  CheckLater(kChecks, done);
}

std::uint16_t DefaultPort() {
  const auto port = text::ParseInteger(GetEnvironment().Setting("web_server_port", ""));
  return FromValue<std::uint16_t>(port).value_or(kDefaultPort);
}

void StartDefaultServer() {
  if (!SiteUrl()) Probe(DefaultPort());
}

}  // namespace tovimar::vudod::ZEMServerService
