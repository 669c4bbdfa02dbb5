/*
 * Passes project operations on to the platform client's API modules, checking the sign-in first
 * where one is needed. The caller's callback is wrapped to hear either both outcomes or success
 * alone. A returned true means that the request was handed over, not that it succeeded.
 */
#include "Mod/Lumiko/service/LumikoService/Project.h"

#include "Mod/VudodUrove/api/Wevora/Members.h"
#include "Mod/VudodUrove/api/Wevora/Projects.h"
#include "Mod/VudodUrove/api/Wevora/Worlds.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/world/WorldCommon.h"

namespace tovimar::lumiko::WevoraServiceProject {
namespace {

bool SignedIn() { return vudod::WevoraService::IsSignedIn(); }

/// Both outcomes.
vudod::ReplyCallback Always(Answer callback) {
  return [callback = std::move(callback)](const vudod::Reply& reply) {
    // Calling an empty std::function would throw, so a caller may pass none.
    if (callback) callback(reply.data, reply.status);
  };
}

vudod::ReplyCallback OnSuccess(Answer callback) {
  return [callback = std::move(callback)](const vudod::Reply& reply) {
    // A failure is dropped here: the caller cannot tell it from an answer still under way.
    if (reply.Ok() && callback) callback(reply.data, reply.status);
  };
}

// An id that cannot be read as an integer becomes 0. RemoveProject refuses that value, the other
// operations pass it on.
vudod::ProjectId IdOf(const Value& id) { return id.ToInteger().value_or(0); }

}  // namespace

bool IsOwn(const Value& world) {
  const auto userId = Use<vudod::Store>().Get("user/userId").ToInteger();
  const auto owner = world["user"]["id"].ToInteger();
  // Both ids must be known, so while no user id is stored each world counts as another's.
  return world["user"].IsRecord() && owner && userId && *owner == *userId;
}

bool CreateProject(std::string_view foldername, Answer callback) {
  if (!SignedIn() || foldername.empty()) return false;
  vudod::WevoraProjectsApi::CreateProject(foldername, Always(std::move(callback)));
  return true;
}

bool UpdateProject(const Value& wvProjectId, const Record& params, Answer callback) {
  if (!SignedIn()) return false;
  vudod::WevoraProjectsApi::UpdateProject(IdOf(wvProjectId), params,
                                          OnSuccess(std::move(callback)));
  return true;
}

bool GetProject(const Value& wvProjectId, Answer callback, std::vector<int> noTryStatus) {
  vudod::WevoraProjectsApi::GetProject(IdOf(wvProjectId), OnSuccess(std::move(callback)),
                                       std::move(noTryStatus));
  return true;
}

bool GetMembers(const Value& pid, Answer callback) {
  vudod::WevoraMembersApi::Members(IdOf(pid), vudod::ObjectType::Project, std::nullopt,
                                   Always(std::move(callback)));
  return true;
}

bool GetProjectIdByWorldName(std::string_view foldername, bool shared,
                             std::function<void(const Value& projectId)> callback) {
  if (!callback || !SignedIn()) return false;
  vudod::WevoraWorldsApi::GetWorldByName(
      foldername, [shared, callback = std::move(callback)](const vudod::Reply& reply) {
        // Without a list the callback is not called at all, whereas an empty list gives nil below.
        if (!reply.data.IsList()) return;
        for (const Value& world : reply.data.Items()) {
          // Equal means the wrong kind: with `shared` false, another's world gives false == false
          // and is skipped, while the user's own gives true and is taken.
          if (IsOwn(world) == shared) continue;
          const Value& projectId = world["projectId"];
          // The first match decides even without a project; later worlds of the same name are not
          // tried, and the store stays as it is.
          if (projectId.IsNil()) return callback({});
          auto& store = Use<vudod::Store>();
          // Only an existing record gets the id; no current world is made up to hold it.
          if (Value current = store.Get("world/currentWorld"); current.IsRecord()) {
            current.Set("wvProjectId", projectId);
            store.Set("world/currentWorld", current);
          }
          return callback(projectId);
        }
        callback({});
      });
  return true;
}

Value GetProjectId() {
  // The link comes first, so a project asked for at start-up wins over whichever world is open.
  if (auto linked = GetProjectFromUrlProtocol()) return *linked;
  if (Value opened = Use<vudod::Store>().Get("world/openWvProjectId"); !opened.IsNil()) {
    return opened;
  }
  return Use<host::WorldCommon>().GetWorldTag("wvProjectId");
}

void Visit(const Value& pid) { vudod::WevoraProjectsApi::Visit(IdOf(pid)); }

bool RemoveProject(const Value& wvProjectId, Answer callback) {
  if (IdOf(wvProjectId) == 0 || !SignedIn()) return false;
  vudod::WevoraProjectsApi::RemoveProject(IdOf(wvProjectId), OnSuccess(std::move(callback)));
  return true;
}

}  // namespace tovimar::lumiko::WevoraServiceProject
