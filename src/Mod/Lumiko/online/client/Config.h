#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The multiplayer servers of each environment of the education client: `LumikoOnlineConfig`.
namespace tovimar::lumiko::online {

struct ServerAddress {
  std::string host;
  std::int64_t port = 0;
};

enum class ServerTable {
  /// The control server of every connect that names none.
  Online,
  /// The stand-to-end game's world, 25161.
  Zdzh,
  /// The live-lesson rooms.
  Course,
  /// The free-mode rooms.
  Room,
};

/// The stand-to-end game's world, which always uses its own server.
inline constexpr std::string_view kZdzhWorldId = "25161";

/// Only DEV, RELEASE and LOCAL have entries. The hosts are settings (docs/lumiko.md); the setting
/// `lumiko_<table>_server` ("host:port", the table's name in lower case) replaces a table's entry
/// in every environment.
std::optional<ServerAddress> LookupServer(ServerTable table, std::string_view env);
/// The entry of the environment of `lumikoenv`.
std::optional<ServerAddress> DefaultServer(ServerTable table);

}  // namespace tovimar::lumiko::online
