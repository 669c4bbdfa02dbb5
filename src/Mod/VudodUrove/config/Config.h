#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Where the platform is. docs/platform-client.md lists the settings behind these values.
namespace tovimar::vudod::Config {

enum class Env { Online, Stage, Release, Local };

/// "ONLINE", "STAGE", "RELEASE" or "LOCAL".
std::string_view ToString(Env env);
/// The parameter `http_env` as it was given, or "ONLINE".
std::string DefaultEnv();
/// The environment that DefaultEnv names exactly, else Online.
Env GetEnv();

enum class Host { Web, Api, Cdn, Upload, Archive, Socket, Git };

/// A base address in every environment.
struct AddressTable {
  Host host;
  std::string_view path;
};

inline constexpr AddressTable kWevoraList{Host::Web, ""};
inline constexpr AddressTable kWevoraServerList{Host::Api, "/core/v0"};
inline constexpr AddressTable kWevoraApiCdnList{Host::Cdn, "/core/v0"};
inline constexpr AddressTable kGitGatewayList{Host::Api, "/git/v0"};
inline constexpr AddressTable kEsGatewayList{Host::Api, "/es/v0"};
inline constexpr AddressTable kEventGatewayList{Host::Api, "/event-gateway"};
inline constexpr AddressTable kLessonList{Host::Api, "/lessonapi/v0"};
inline constexpr AddressTable kAccountingList{Host::Api, "/accounting"};
inline constexpr AddressTable kStorageList{Host::Api, "/ts-storage"};
inline constexpr AddressTable kQiniuList{Host::Upload, ""};
inline constexpr AddressTable kQiniuGitZip{Host::Archive, ""};
inline constexpr AddressTable kSocket{Host::Socket, ""};
/// The GitLab API and the raw files of the platform's git host.
inline constexpr AddressTable kDataSourceApiList{Host::Git, "/api/v4"};
inline constexpr AddressTable kDataSourceRawList{Host::Git, ""};

std::string GetValue(AddressTable table, Env env = GetEnv());

/// The project id of a community world in every environment; Stage and Local have none.
struct WorldIdTable {
  std::string_view setting;
  std::int64_t online;
  std::int64_t release;
};

inline constexpr WorldIdTable kHomeWorldId{"home_world_id", 19759, 1296};
inline constexpr WorldIdTable kSchoolWorldId{"school_world_id", 52217, 20617};

std::int64_t GetValue(WorldIdTable table, Env env = GetEnv());

/// The application id registered with "QQ" or "WECHAT"; "" for any other name.
std::string OauthClientId(std::string_view provider);
/// Where that provider's authorisation pages are.
std::string OauthHost(std::string_view provider);
/// The address of a Markdown file.
std::string RecommendedWorldList();

}  // namespace tovimar::vudod::Config
