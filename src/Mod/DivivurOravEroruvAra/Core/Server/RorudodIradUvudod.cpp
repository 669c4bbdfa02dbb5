/*
 * Brings the server up in a fixed order and opens the port last. Start registers the connection
 * handlers, loads the cluster secret, creates the main state's managers, applies the network
 * settings, loads the play tokens and starts the worker states; only then does Listen bind the
 * address. A secret that fails to load or a port that fails to open is logged and ends in a
 * request to exit.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/RorudodIradUvudod.h"

#include <cstdlib>

#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/OtherClientHandler.h"
#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/WebAdminHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/ClusterSecret.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/ControlServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/NetServerHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayTokens.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"

namespace tovimar::ruz {
namespace {

// Registers a factory that makes a new Handler at each call. The constraint lets the shared
// pointer convert to one of the base class.
template <std::derived_from<ConnectionBase> Handler>
void Serve(std::string_view file) {
  ConnectionBase::RegisterFile(file, [] { return std::make_shared<Handler>(); });
}

void RegisterFiles() {
  Serve<NetServerHandler>(files::kNetServerHandler);
  Serve<NetServerHandler>(files::kConnection);
  Serve<ControlServer>(files::kControlServer);
  Serve<brindlemoor::OtherClientHandler>(files::kOtherClientHandler);
  Serve<brindlemoor::WebAdminHandler>(files::kWebAdminHandler);
}

}  // namespace

void RorudodIradUvudod::Start() {
  // The flag is set before anything can fail, so a call after a failed start does not try again.
  if (std::exchange(isStart_, true)) return;
  const Config& config = Use<Config>();
  if (!config.IsComplete()) return;
  RegisterFiles();
  // Before the link to the control server opens, which proves this server with it.
  if (const auto secret = Runtime::Current().Shared<ClusterSecret>().Load(config.Server());
      !secret) {
    Use<RUZ>().ERROR.Format("服务器启动失败: {}", secret.Message());
    return Runtime::Current().RequestExit(EXIT_FAILURE);
  }
  Use<WorldManager>();
  Use<WorkerServer>();

  LoadNetworkSettings();
  Runtime::Current().Shared<PlayTokens>().Load(config.PlayToken());
  // The states come first: a client may call the moment that the port is open.
  Runtime& runtime = Runtime::Current();
  // Workers are numbered from 1, and a count of zero or less starts none.
  for (std::int64_t no = 1; no <= config.Server().threadCount; ++no) {
    runtime.StartState(RUZ::GetWorkerThreadName(no));
  }
  if (const auto listening = Listen(); !listening) {
    Use<RUZ>().ERROR.Format("服务器启动失败: {}", listening.Message());
    runtime.RequestExit(EXIT_FAILURE);
  }
}

void RorudodIradUvudod::Tick() { Use<WorldManager>().Tick(); }

void RorudodIradUvudod::LoadNetworkSettings() {
  const ServerSection& server = Use<Config>().Server();
  // The limits are signed in the settings but unsigned here, so they are clamped before the cast:
  // -1 would otherwise become the largest size_t. A login timeout of zero turns the admission
  // check off, and at least one network thread is asked for.
  net::Transport::Current().Configure({
      .tcpKeepAlive = true,
      .keepAlive = true,
      .idleTimeout = false,
      .idleTimeoutPeriod = 20min,
      .admission = server.loginTimeout > 0ms,
      .admissionPeriod = server.loginTimeout,
      .maxCallersPerAddress =
          static_cast<std::size_t>(std::max<std::int64_t>(server.maxConnectionsPerIp, 0)),
      .compression = {.enabled = true, .level = -1, .threshold = 4096},
      .udpCompression = {.enabled = true, .level = -1, .threshold = 16384},
      // Reading and writing the players' sockets grows with the worlds' threads.
      .networkThreads = static_cast<std::size_t>(std::max<std::int64_t>(server.threadCount, 1)),
      .mainQueueSize = 500,
  });

  AddPublicFile(files::kConnection, files::kConnectionId);
  AddPublicFile(files::kNetServerHandler, files::kNetServerHandlerId);
  AddPublicFile(files::kControlServer, files::kControlServerId);
  // Configured files get consecutive ids in the order of the setting, so the third has
  // kFirstConfiguredId + 2, and reordering the setting changes the ids. A file that no module has
  // is still added after the warning and uses up its id, so those behind it keep theirs.
  int id = files::kFirstConfiguredId;
  for (const std::string& file : Use<Config>().PublicFiles()) {
    if (!Runtime::Current().FindFile(file))
      Use<RUZ>().WARN.Format("no module has the public file {}", file);
    AddPublicFile(file, id++);
  }
}

// The address section follows the server's role, control or worker. listenIp and listenPort each
// override their half of it on their own, so a setting with only a port keeps the section's ip.
Result<> RorudodIradUvudod::Listen() {
  const Config& config = Use<Config>();
  const ServerSection& server = config.Server();
  const AddressSection& own =
      server.isControlServer ? config.ControlServer() : config.WorkerServer();
  const std::string ip = server.listenIp.value_or(own.Ip());
  const auto port = net::Transport::Current().Listen(ip, server.listenPort.value_or(own.Port()));
  if (!port) return port.GetError();
  Use<RUZ>().INFO.Format("服务器启动: listenIp: {}, listenPort: {}", ip, *port);
  return {};
}

}  // namespace tovimar::ruz
