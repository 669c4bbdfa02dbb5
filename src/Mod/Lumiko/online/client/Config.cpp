/*
 * Works out the host and port of a multiplayer server from a table and an environment name. The
 * row in kTables gives the port, and the host comes from a setting or falls back to loopback. A
 * setting for the single table can then replace both, and DefaultServer does the same for the
 * default environment.
 */
#include "Mod/Lumiko/online/client/Config.h"

#include "Mod/Lumiko/config/Config.h"
#include "engine/core/Text.h"
#include "engine/runtime/Environment.h"

namespace tovimar::lumiko::online {
namespace {

struct TableRow {
  ServerTable table;
  std::string_view name;
  /// The RELEASE host's setting.
  std::string_view releaseHost;
  std::int64_t devPort, releasePort, localPort;
};

constexpr TableRow kTables[] = {
    {ServerTable::Online, "online", "lumiko_mp_online_host", 9900, 9000, 9900},
    {ServerTable::Zdzh, "zdzh", "lumiko_mp_zdzh_host", 9900, 9900, 9900},
    {ServerTable::Course, "course", "lumiko_mp_course_host", 9900, 9900, 9900},
    {ServerTable::Room, "room", "lumiko_mp_room_host", 9900, 9920, 9900},
};

constexpr std::string_view kLoopback = "127.0.0.1";

const TableRow& RowOf(ServerTable table) {
  for (const TableRow& row : kTables) {
    if (row.table == table) return row;
  }
  return kTables[0];
}

std::optional<ServerAddress> Override(const TableRow& row) {
  const auto given = GetEnvironment().Setting(fmt::format("lumiko_{}_server", row.name));
  if (!given) return std::nullopt;
  // Splits at the last colon, so "[::1]:9900" gives "[::1]" and 9900. Without a colon or a
  // whole-number port the setting is ignored.
  const auto colon = given->rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  const auto port = text::ParseInteger(given->substr(colon + 1));
  if (!port) return std::nullopt;
  return ServerAddress{given->substr(0, colon), *port};
}

}  // namespace

std::optional<ServerAddress> LookupServer(ServerTable table, std::string_view env) {
  const TableRow& row = RowOf(table);
  const Environment& environment = GetEnvironment();
  const std::string devHost = environment.Setting("lumiko_mp_dev_host", kLoopback);
  std::optional<ServerAddress> entry;
  if (env == "DEV") entry = ServerAddress{devHost, row.devPort};
  if (env == "RELEASE") {
    entry = ServerAddress{environment.Setting(row.releaseHost, kLoopback), row.releasePort};
  }
  if (env == "LOCAL") {
    // In LOCAL the Online table has a host setting of its own; the others share the DEV host.
    const std::string host = table == ServerTable::Online
                                 ? environment.Setting("lumiko_mp_local_host", kLoopback)
                                 : devHost;
    entry = ServerAddress{host, row.localPort};
  }
  // Comes before the override, so an unknown environment name yields nothing even when an override
  // is set.
  if (!entry) return std::nullopt;
  if (auto replaced = Override(row)) return replaced;
  return entry;
}

std::optional<ServerAddress> DefaultServer(ServerTable table) {
  return LookupServer(table, config::DefaultEnv());
}

}  // namespace tovimar::lumiko::online
