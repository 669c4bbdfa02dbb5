/*
 * Turns an environment name into the addresses of the services behind it. A setting overrides an
 * address and a loopback constant stands in without one; nothing is cached here, so a lookup reads
 * the settings again. `kEntries` ties a map to the environments it serves and to a function that
 * builds its address. Lookup finds the row, checks the environment against it and only then runs
 * that function, and the Default functions do so for DefaultEnv.
 */
#include "Mod/Lumiko/config/Config.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/data/Url.h"
#include "engine/runtime/Environment.h"

namespace tovimar::lumiko::config {
namespace {

constexpr std::string_view kServiceUrl = "http://127.0.0.1:8290";
constexpr std::string_view kPlatformUrl = "http://127.0.0.1:8190";

std::string Setting(std::string_view name, std::string_view fallback) {
  return GetEnvironment().Setting(name, fallback);
}

/// The education service's origin in an environment: `lumiko_url` for LOCAL, and
/// `lumiko_<env>_url` for the others, which default to it.
std::string ServiceOrigin(std::string_view env) {
  // Read before the test because it is both LOCAL's answer and the fallback of the other
  // environments.
  std::string local = Setting("lumiko_url", kServiceUrl);
  if (env == "LOCAL") return local;
  // Environment names are upper case and setting names lower: "STAGING" reads
  // `lumiko_staging_url`.
  return Setting(text::ToLower(fmt::format("lumiko_{}_url", env)), local);
}

std::string ServiceHost(std::string_view env) {
  const auto parts = url::Parse(ServiceOrigin(env));
  return parts ? parts->host : "127.0.0.1";
}

/// The chat sockets: on the service's own port for LOCAL, where lumiko-local serves them.
std::string ChatSocket(std::string_view env, std::string_view remotePort, std::string_view path) {
  if (env != "LOCAL") return fmt::format("ws://{}{}{}", ServiceHost(env), remotePort, path);
  const auto parts = url::Parse(ServiceOrigin(env));
  if (!parts) return fmt::format("ws://127.0.0.1{}", path);
  return fmt::format("ws://{}:{}{}", parts->host, parts->port, path);
}

// STAGE and LOCAL share `stage_platform_url`. Both it and the RELEASE setting fall back to the
// ONLINE origin.
std::string PlatformOrigin(std::string_view env) {
  std::string online = Setting("platform_url", kPlatformUrl);
  if (env == "ONLINE") return online;
  return Setting(env == "RELEASE" ? "release_platform_url" : "stage_platform_url", online);
}

// `value` is a plain function pointer, so a row's lambda must not capture anything.
struct Entry {
  Map map;
  std::string_view envs[4];
  std::string (*value)(std::string_view env);
};

bool Lists(const Entry& entry, std::string_view env) {
  return std::ranges::find(entry.envs, env) != std::end(entry.envs);
}

// Takes the path as a character array so that `+` can append it to a std::string.
template <std::size_t N>
std::string OnPlatform(std::string_view env, const char (&path)[N]) {
  return PlatformOrigin(env) + path;
}

// A new Map value needs a row here, or Lookup has no value for it in any environment.
const Entry kEntries[] = {
    {Map::LumikoServer,
     {"RELEASE", "STAGING", "DEV", "LOCAL"},
     [](std::string_view env) { return ServiceOrigin(env) + "/api/game"; }},
    {Map::LumikoSocketServer,
     {"RELEASE", "DEV", "LOCAL"},
     [](std::string_view env) { return ChatSocket(env, "", "/chat"); }},
    {Map::LumikoWebSocketServer,
     {"RELEASE", "DEV", "LOCAL"},
     [](std::string_view env) { return ChatSocket(env, ":8089", "/acc"); }},
    {Map::CumuloCloud,
     {"RELEASE", "DEV"},
     [](std::string_view env) {
       // Lookup lets only RELEASE and DEV through to this function, so the second branch is DEV's.
       return env == "RELEASE" ? Setting("cumulo_bucket", "lumiko-release")
                               : Setting("stage_cumulo_bucket", "lumiko-stage");
     }},
    {Map::StorageList,
     {"ONLINE", "STAGE", "RELEASE", "LOCAL"},
     [](std::string_view env) { return OnPlatform(env, "/storage/v0"); }},
    {Map::QiniuList,
     {"ONLINE", "STAGE", "RELEASE", "LOCAL"},
     [](std::string_view) { return Setting("upload_url", kPlatformUrl); }},
    {Map::WevoraServerList,
     {"ONLINE", "STAGE", "RELEASE", "LOCAL"},
     [](std::string_view env) { return OnPlatform(env, "/core/v0"); }},
    {Map::GitGatewayList,
     {"ONLINE", "STAGE", "RELEASE", "LOCAL"},
     [](std::string_view env) { return OnPlatform(env, "/git/v0"); }},
    {Map::EsGatewayList,
     {"ONLINE", "STAGE", "RELEASE", "LOCAL"},
     [](std::string_view env) { return OnPlatform(env, "/es/v0"); }},
    {Map::LessonList,
     {"ONLINE", "STAGE", "RELEASE", "LOCAL"},
     [](std::string_view env) { return OnPlatform(env, "/lessonapi/v0"); }},
    {Map::DataSourceApiList,
     {"ONLINE", "STAGE", "RELEASE", "LOCAL"},
     [](std::string_view env) { return OnPlatform(env, "/api/v4"); }},
    {Map::DataSourceRawList,
     {"ONLINE", "STAGE", "RELEASE", "LOCAL"},
     [](std::string_view env) { return PlatformOrigin(env); }},
};

}  // namespace

std::string DefaultEnv() { return Setting("lumikoenv", "RELEASE"); }

std::string GetEnv() {
  const std::string env = DefaultEnv();
  // The comparison is exact: "release" gives "ONLINE". The Default lookups use DefaultEnv instead
  // and find no address for such a name.
  return std::ranges::find(kEnvNames, env) != std::end(kEnvNames) ? env : "ONLINE";
}

std::optional<std::string> Lookup(Map map, std::string_view env) {
  for (const Entry& entry : kEntries) {
    if (entry.map == map) return Lists(entry, env) ? std::optional(entry.value(env)) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> DefaultServer() { return Lookup(Map::LumikoServer, DefaultEnv()); }
// STAGING has a REST address but no chat socket, so callers must expect an empty result.
std::optional<std::string> DefaultSocketServer() {
  return Lookup(Map::LumikoSocketServer, DefaultEnv());
}
std::optional<std::string> DefaultWebSocketServer() {
  return Lookup(Map::LumikoWebSocketServer, DefaultEnv());
}

std::string RecommendedWorldList() {
  return Setting("recommended_world_list_url",
                 std::string(kPlatformUrl) + "/RecommendedWorldList.md");
}

// The fallback is built on the constant, not on `lumiko_url`; setting that one alone does not move
// the assets.
std::string AssetServer() {
  return Setting("lumiko_asset_url", std::string(kServiceUrl) + "/assets");
}
std::string LauncherHost() { return Setting("lumiko_launcher_url", kServiceUrl); }
std::string LauncherSha256() { return Setting("lumiko_launcher_sha256", ""); }

std::string UpdateInfoHost(std::string_view env) {
  return env == "DEV" ? Setting("lumiko_dev_web_url", kServiceUrl)
                      : Setting("lumiko_web_url", kServiceUrl);
}

std::string AppMarket() { return Setting("app_market", ""); }

}  // namespace tovimar::lumiko::config
