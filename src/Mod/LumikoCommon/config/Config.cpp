#include "Mod/LumikoCommon/config/Config.h"

#include <algorithm>

namespace tovimar::lumiko_common::config {
namespace {

constexpr std::string_view kApiPath = "/api/game";

}  // namespace

std::optional<std::string> LumikoServer(std::string_view env) {
  if (std::ranges::find(kEnvNames, env) == std::end(kEnvNames)) return std::nullopt;
  return lumiko::config::Lookup(lumiko::config::Map::LumikoServer, env);
}

std::optional<std::string> LumikoHost(std::string_view env) {
  std::optional<std::string> server = LumikoServer(env);
  if (server && server->ends_with(kApiPath)) server->resize(server->size() - kApiPath.size());
  return server;
}

std::optional<std::string> DefaultLumikoHost() { return LumikoHost(DefaultEnv()); }
std::optional<std::string> DefaultLumikoServer() { return LumikoServer(DefaultEnv()); }

}  // namespace tovimar::lumiko_common::config
