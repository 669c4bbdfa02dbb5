/*
 * Answers small questions about the platform and the selected world, and keeps no state of its
 * own. The addresses come from Config and follow its current environment; the sign-in state, token
 * and selected world are read from the session and the store at each call, so nothing here goes
 * stale. Absence shows as "", false or a project id of 0, and callers need no separate error path.
 * SetCurrentCommitId alone changes anything: it may complete the selected world's record in the
 * store, and it writes to the world's folder.
 */
#include "Mod/VudodUrove/service/WevoraService.h"

#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/service/LocalService/WorldData.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "engine/data/Url.h"
#include "engine/runtime/Environment.h"
#include "host/core/Translation.h"

namespace tovimar::vudod::WevoraService {

std::string GetEnv() { return std::string(ToString(Config::GetEnv())); }
std::string GetWevoraUrl() { return Config::GetValue(Config::kWevoraList); }
std::string GetCoreApi() { return Config::GetValue(Config::kWevoraServerList); }
std::string GetApiCdnApi() { return Config::GetValue(Config::kWevoraApiCdnList); }
std::string GetLessonApi() { return Config::GetValue(Config::kLessonList); }

std::vector<ServerChoice> GetServerList() {
  using Config::Env;
  // The third member is `selected`, so the Online entry is the one preselected, whichever
  // environment is current.
  const auto choice = [](Env env, std::string text) {
    return ServerChoice{std::string(ToString(env)), std::move(text), env == Env::Online};
  };
  std::vector servers{choice(Env::Online, L("使用WEVORA登录"))};
  if (GetEnvironment().Setting("log_level") == "debug") {
    servers.push_back(choice(Env::Stage, L("使用STAGE登录")));
    servers.push_back(choice(Env::Release, L("使用RELEASE登录")));
    servers.push_back(choice(Env::Local, L("使用本地服务登录")));
  }
  return servers;
}

bool IsSignedIn() { return Use<WevoraServiceSession>().IsSignedIn(); }

std::string GetToken() { return Use<Store>().GetOr(keys::kToken); }

std::string GetUrlProtocol() {
  constexpr std::string_view kScheme = "tovimar://";
  const std::string link = GetEnvironment().Setting("url_protocol", "");
  const std::size_t scheme = link.find(kScheme);
  return scheme == std::string::npos ? "" : url::Decode(link.substr(scheme + kScheme.size()));
}

std::string GetShareUrl() {
  return GetProjectUrl(Use<Store>().GetOr(keys::kCurrentWorld).wvProjectId);
}

std::string GetProjectUrl(ProjectId projectId) {
  return projectId == 0 ? "" : fmt::format("{}/pbl/project/{}/", GetWevoraUrl(), projectId);
}

bool SetCurrentCommitId() {
  auto world = Use<Store>().Get(keys::kCurrentWorld);
  if (!world || !world->lastCommitId) return false;
  // The record is a copy, so a path looked up from the folder name has to be set back into the
  // store. That happens before the save, and the path therefore stays known even when the save
  // fails.
  if (world->worldpath.empty()) {
    world->worldpath = Utils::GetWorldPathByFolderName(world->foldername);
    if (world->worldpath.empty()) return false;
    Use<Store>().Set(keys::kCurrentWorld, *world);
  }

  const Result<> saved = WorldData::Save(world->worldpath, {.id = world->lastCommitId},
                                         world->user.username.value_or(""));
  if (!saved) log::Error("VudodUrove", "the world's commit was not recorded: {}", saved.Message());
  return static_cast<bool>(saved);
}

}  // namespace tovimar::vudod::WevoraService
