#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Which environment of the education service the client runs against, and where its services
/// are. docs/lumiko.md lists the settings behind the addresses; all default to loopback.
namespace tovimar::lumiko::config {

/// The six environment names of `env`.
inline constexpr std::string_view kEnvNames[] = {"ONLINE", "STAGE",   "STAGING",
                                                 "DEV",    "RELEASE", "LOCAL"};

/// The parameter `lumikoenv` exactly as it was given, or "RELEASE". Nothing checks or folds it, so
/// an unknown or lower-case name finds no address.
std::string DefaultEnv();
/// DefaultEnv when it is one of the six names, else "ONLINE".
std::string GetEnv();

/// The address tables. An environment without an entry has no value.
enum class Map {
  /// The REST API, ".../api/game": RELEASE, STAGING, DEV, LOCAL.
  LumikoServer,
  /// The older chat socket, "ws://.../chat": RELEASE, DEV, LOCAL (on the service's port).
  LumikoSocketServer,
  /// The chat WebSocket service, "ws://...:8089/acc": RELEASE, DEV, LOCAL (on the service's port).
  LumikoWebSocketServer,
  /// The object-storage bucket's name: RELEASE, DEV.
  CumuloCloud,
  // The online platform's gateways, carried for its environments ONLINE, STAGE, RELEASE and LOCAL.
  StorageList,
  QiniuList,
  WevoraServerList,
  GitGatewayList,
  EsGatewayList,
  LessonList,
  DataSourceApiList,
  DataSourceRawList,
};

std::optional<std::string> Lookup(Map map, std::string_view env);

/// The current environment's entries.
std::optional<std::string> DefaultServer();
std::optional<std::string> DefaultSocketServer();
std::optional<std::string> DefaultWebSocketServer();

/// The raw address of the recommended-world list.
std::string RecommendedWorldList();

// Addresses outside the environment tables.

/// Where the partner's assets and their manifest are.
std::string AssetServer();
/// Serves "/worlds/app/launcher/<version>/Launcher.exe".
std::string LauncherHost();
/// The SHA-256 of the launcher, in hex; empty when none is set, and then none is installed.
std::string LauncherSha256();
/// The web host of the update-information page for "DEV", and for every other environment.
std::string UpdateInfoHost(std::string_view env);

/// `app_market`, empty when absent.
std::string AppMarket();

}  // namespace tovimar::lumiko::config
