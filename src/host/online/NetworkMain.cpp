#include "host/online/NetworkMain.h"

#include "engine/core/Fields.h"
#include "engine/fs/Zip.h"
#include "engine/net/HttpServer.h"
#include "host/core/CmdParser.h"
#include "host/core/CommandManager.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/WorldCommon.h"

namespace tovimar::host {
namespace {

constexpr std::string_view kWorldPath = "/world.zip";
constexpr std::uint16_t kDefaultPort = 8099;

Result<std::string> PackOpenWorld() {
  zip::Writer archive;
  const Result<> added = archive.AddTree(Use<WorldCommon>().GetWorldDirectory());
  return added ? archive.ToBytes() : added.GetError();
}

void ServeWorld(const net::HttpExchange& exchange) {
  using net::HttpResponse;
  if (exchange.Request().rawPath != kWorldPath) {
    return exchange.Respond(HttpResponse::Text(404, "Not Found"));
  }
  auto archive = PackOpenWorld();
  exchange.Respond(archive ? HttpResponse::Text(200, *std::move(archive), "application/zip")
                           : HttpResponse::Text(500, "the world could not be packed"));
}

Result<> StartServerCommand(const CommandCall& call) {
  if (Use<CommandManager>().IsRunningUnasked()) return Error{L("只能由玩家本人开启服务器")};
  CmdParser parser(call.text);
  const std::string host = parser.ParseString().value_or("0.0.0.0");
  const auto port = FromValue<std::uint16_t>(parser.ParseInt().value_or(kDefaultPort));
  if (!port || !parser.Rest().empty()) return Error{L("端口号无效")};

  NetworkMain& network = Use<NetworkMain>();
  Result<> started = network.StartServer({host, *port});
  if (started) GameLogic::AddBBS(L("服务器已开启：{}:{}", host, network.GetServer()->port));
  return started;
}

Result<> StopServerCommand(const CommandCall&) {
  Use<NetworkMain>().StopServer();
  return {};
}

Result<> ClickToContinueCommand(const CommandCall& call) {
  if (CmdParser(call.text).ParseBool() == false) return {};
  return Error{L("窗口失去焦点时程序不会暂停")};
}

}  // namespace

NetworkMain::NetworkMain() = default;
NetworkMain::~NetworkMain() = default;

Result<> NetworkMain::StartServer(const Endpoint& endpoint) {
  if (server_) return Error{L("只能同时启动一个Server")};
  if (Use<WorldCommon>().GetWorldDirectory().empty()) return Error{L("请先进入一个世界")};
  auto server = net::HttpServer::Start(
      {.host = endpoint.host, .port = endpoint.port, .maxBodySize = 0}, ServeWorld);
  if (!server) return server.GetError();

  server_ = *std::move(server);
  host_ = endpoint.host;
  serving_.Keep(
      Use<Events>().AddEventListener(kWorldUnloaded, [this](const Value&) { StopServer(); }));
  return {};
}

void NetworkMain::StopServer() {
  serving_.Reset();
  server_.reset();
}

std::optional<NetworkMain::Endpoint> NetworkMain::GetServer() const {
  if (!server_) return std::nullopt;
  return Endpoint{host_, server_->Port()};
}

Result<> NetworkMain::Connect(const Endpoint& endpoint) {
  const auto world = RemoteWorld::LoadFromHref(
      fmt::format("http://{}:{}{}", endpoint.host, endpoint.port, kWorldPath));
  if (!world) return Error{L("服务器地址无效")};
  InternetLoadWorld::LoadWorld(*world, RefreshMode::Force);
  return {};
}

void RegisterNetworkCommands(Lifetime& owner) {
  Use<CommandManager>().Register(owner, {{.name = "startserver",
                                          .quickRef = "/startserver [host] [port]",
                                          .desc = L("让局域网中的人参观当前世界"),
                                          .handler = StartServerCommand},
                                         {.name = "stopserver",
                                          .quickRef = "/stopserver",
                                          .desc = L("关闭局域网服务器"),
                                          .handler = StopServerCommand},
                                         {.name = "clicktocontinue",
                                          .quickRef = "/clicktocontinue off",
                                          .desc = L("窗口失去焦点时继续运行"),
                                          .handler = ClickToContinueCommand}});
}

}  // namespace tovimar::host
