#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Mod/Lumiko/config/Config.h"

/// The companion's environments and the education service's addresses in each. The hosts are the
/// education client's settings (docs/lumiko.md), so both mods always talk to one service.
namespace tovimar::lumiko_common::config {

inline constexpr std::string_view kEnvNames[] = {"RELEASE", "STAGING", "DEV", "LOCAL"};

/// The parameter `lumikoenv` as given, else "RELEASE": the education client's reading.
/// NOLINTNEXTLINE(misc-unused-using-decls)
using lumiko::config::DefaultEnv;
/// The web host of an environment, scheme and host without a path; none for an unknown name.
std::optional<std::string> LumikoHost(std::string_view env);
/// The game API of an environment: its host followed by "/api/game".
std::optional<std::string> LumikoServer(std::string_view env);

std::optional<std::string> DefaultLumikoHost();
std::optional<std::string> DefaultLumikoServer();

}  // namespace tovimar::lumiko_common::config
