#include "Mod/VudodUrove/service/WevoraService/World.h"

#include <algorithm>

#include "Mod/VudodUrove/api/Wevora/Worlds.h"
#include "Mod/VudodUrove/service/GitService.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/WorldListMerge.h"
#include "Mod/VudodUrove/store/Store.h"

namespace tovimar::vudod::WevoraServiceWorld {
namespace {

using WevoraService::IsSignedIn;
using OnlineWorlds = std::vector<OnlineWorld>;

constexpr Paging kWholeList{.xPerPage = 10000, .xPage = 1};

ReplyCallback OnList(Callback<const OnlineWorlds&> done, ReplyCallback failed) {
  return [done = std::move(done), failed = std::move(failed)](const Reply& reply) {
    const auto worlds = reply.Ok() ? FromValue<OnlineWorlds>(reply.data) : std::nullopt;
    worlds ? done(*worlds) : failed(reply);
  };
}

std::optional<OnlineWorld> FirstOf(const OnlineWorlds& worlds, const auto& isWanted) {
  const auto found = std::ranges::find_if(worlds, isWanted);
  return found == worlds.end() ? std::nullopt : std::optional(*found);
}

std::optional<OnlineWorld> WorldOfProject(const Reply& detail) {
  Value world = detail.data["world"];
  if (!detail.Ok() || !world.IsRecord()) return std::nullopt;
  world.Set("memberCount", detail.data["memberCount"]);
  world.Set("username", detail.data["username"]);
  return FromValue<OnlineWorld>(world);
}

}  // namespace

bool GetWorldsList(Callback<const OnlineWorlds&> done, ReplyCallback failed) {
  if (!IsSignedIn()) return false;
  WevoraWorldsApi::GetWorldList(kWholeList, OnList(std::move(done), std::move(failed)));
  return true;
}

void GetMyWorldByWorldName(const std::string& foldername, WorldCallback done,
                           ReplyCallback failed) {
  WevoraWorldsApi::GetWorldByName(
      foldername, [done = std::move(done), failed = std::move(failed)](const Reply& reply) {
        if (!reply.Ok()) return failed(reply);
        const auto me = Use<Store>().Get(keys::kUserId);
        done(FirstOf(FromValue<OnlineWorlds>(reply.data).value_or(OnlineWorlds()),
                     [&](const OnlineWorld& world) { return me && world.user.id == me; }));
      });
}

bool GetWorld(const std::string& foldername, bool shared, UserId worldUserId, WorldCallback done,
              ReplyCallback failed) {
  if (!IsSignedIn()) return false;
  const auto isWanted = [shared, worldUserId](const OnlineWorld& world) {
    const bool hasMembers = world.project.memberCount > 1;
    return shared ? hasMembers && world.user.id == worldUserId : !hasMembers;
  };
  const auto pick = [isWanted, done = std::move(done)](const OnlineWorlds& worlds) {
    done(FirstOf(worlds, isWanted));
  };
  WevoraWorldsApi::GetWorldByName(foldername, OnList(pick, std::move(failed)));
  return true;
}

bool GetWorldByProjectId(ProjectId projectId,
                         Callback<const std::optional<OnlineWorld>&, int> done) {
  return WevoraServiceProject::GetProject(projectId, [done = std::move(done)](const Reply& reply) {
    done(WorldOfProject(reply), reply.status);
  });
}

bool GetSingleFileByCommitId(ProjectId projectId, std::optional<std::string> commitId,
                             std::string filename, FileCallback done, bool cdnState) {
  const auto read = [commitId = std::move(commitId), filename = std::move(filename),
                     done = std::move(done), cdnState](const auto& world, int) {
    if (!world || world->username.empty() || world->id == 0 || world->projectId == 0 ||
        world->commitId.empty()) {
      return;
    }
    GitService::GetContentWithRaw({world->worldName, world->username}, filename,
                                  commitId.value_or(world->commitId), done, cdnState);
  };
  return IsSignedIn() && GetWorldByProjectId(projectId, read);
}

bool GetSingleFile(ProjectId projectId, std::string filename, FileCallback done, bool cdnState) {
  return GetSingleFileByCommitId(projectId, std::nullopt, std::move(filename), std::move(done),
                                 cdnState);
}

bool PushWorld(Id worldId, Record world, ReplyCallback done) {
  if (worldId == 0 || !IsSignedIn()) return false;
  WevoraWorldsApi::UpdateWorldInfo(worldId, std::move(world), std::move(done));
  return true;
}

bool MergeRemoteWorldList(WorldList localWorlds, Callback<WorldList> done, ReplyCallback failed) {
  return GetWorldsList(
      [local = std::move(localWorlds), userId = Use<Store>().GetOr(keys::kUserId),
       done = std::move(done)](const OnlineWorlds& online) {
        done(MergeWorldLists(online, local, userId));
      },
      std::move(failed));
}

}  // namespace tovimar::vudod::WevoraServiceWorld
