/*
 * Works out the platform's addresses and ids from the environment and its settings. GetEnv turns
 * `http_env` into an Env, HostUrl chooses the setting of a host in that environment, and the
 * GetValue overloads add a path or fall back to a built-in id. Settings are looked up again on
 * each call.
 */
#include "Mod/VudodUrove/config/Config.h"

#include <array>

#include "common/http/PlatformUrl.h"
#include "engine/core/Text.h"

namespace tovimar::vudod::Config {
namespace {

// The order must match Env: ToString uses the enum value as an index, and GetEnv casts an index
// back.
constexpr std::array<std::string_view, 4> kEnvNames = {"ONLINE", "STAGE", "RELEASE", "LOCAL"};
// Indexed by Host, so both lists must change together.
constexpr std::array<std::string_view, 7> kHostSettings = {
    "web_url", "api_url", "cdn_url", "upload_url", "archive_url", "socket_url", "git_url"};

bool IsDevelopment(Env env) { return env == Env::Stage || env == Env::Local; }

/// A setting's name in an environment: production has the bare one.
std::string SettingName(std::string_view name, Env env) {
  // For example, "api_url" stays as it is for Online, and becomes "stage_api_url" for Stage and
  // Local and "release_api_url" for Release.
  if (env == Env::Online) return std::string(name);
  return fmt::format("{}_{}", IsDevelopment(env) ? "stage" : "release", name);
}

std::string HostUrl(Host host, Env env) {
  // Some hosts borrow another's setting: Cdn in Local reads "stage_api_url", Archive in Release
  // reads "stage_archive_url", and Upload reads "upload_url" in every environment.
  if (host == Host::Cdn && IsDevelopment(env)) host = Host::Api;
  if (host == Host::Archive && env == Env::Release) env = Env::Stage;
  if (host == Host::Upload) env = Env::Online;
  const std::string_view setting = kHostSettings.at(static_cast<std::size_t>(host));
  return GetEnvironment().Setting(SettingName(setting, env), common::PlatformUrl());
}

}  // namespace

std::string_view ToString(Env env) { return kEnvNames.at(static_cast<std::size_t>(env)); }

std::string DefaultEnv() { return GetEnvironment().Setting("http_env", ToString(Env::Online)); }

Env GetEnv() {
  // The match is case-sensitive, so "stage" gives Online.
  const auto name = std::ranges::find(kEnvNames, DefaultEnv());
  return name == kEnvNames.end() ? Env::Online : static_cast<Env>(name - kEnvNames.begin());
}

std::string GetValue(AddressTable table, Env env) {
  return HostUrl(table.host, env).append(table.path);
}

std::int64_t GetValue(WorldIdTable table, Env env) {
  // Stage and Local return before a setting is read. Elsewhere a setting that is no integer counts
  // as absent, so kHomeWorldId in Release then gives 1296.
  if (IsDevelopment(env)) return 0;
  return text::ParseInteger(GetEnvironment().Setting(SettingName(table.setting, env), ""))
      .value_or(env == Env::Online ? table.online : table.release);
}

std::string OauthClientId(std::string_view provider) {
  if (provider == "QQ") return GetEnvironment().Setting("qq_client_id", "tovimar-qq");
  if (provider == "WECHAT") return GetEnvironment().Setting("wechat_client_id", "tovimar-wechat");
  return {};
}

std::string OauthHost(std::string_view provider) {
  return GetEnvironment().Setting(text::ToLower(provider) + "_url", common::PlatformUrl());
}

std::string RecommendedWorldList() {
  return GetEnvironment().Setting("recommended_world_list_url",
                                  HostUrl(Host::Git, Env::Online) + "/RecommendedWorldList.md");
}

}  // namespace tovimar::vudod::Config
