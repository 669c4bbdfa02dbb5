/*
 * Wraps the platform's project, member and application requests, and works out which project a
 * world belongs to. Most functions check what the request needs, then pass the reply callback
 * straight to the API. Project ids come from two directions: GetProjectIdByWorldName asks the
 * platform and writes the answer into the selected world's record, whereas GetProjectId uses only
 * what is known locally. Nothing is cached here; shared state is in the store and in the host's
 * loaded world.
 */
#include "Mod/VudodUrove/service/WevoraService/Project.h"

#include "Mod/VudodUrove/api/Wevora/Applies.h"
#include "Mod/VudodUrove/api/Wevora/Members.h"
#include "Mod/VudodUrove/api/Wevora/ProjectStar.h"
#include "Mod/VudodUrove/api/Wevora/Projects.h"
#include "Mod/VudodUrove/api/Wevora/Worlds.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "engine/data/Pattern.h"
#include "host/world/WorldCommon.h"

namespace tovimar::vudod::WevoraServiceProject {
namespace {

using WevoraAppliesApi::ApplyType;
using WevoraService::IsSignedIn;

// Returns at the first world on the wanted side. For user 7 and worlds owned by 9, 7 and 8,
// `shared` picks the one of 9 and otherwise the one of 7. A world without an owner's id counts as
// somebody else's.
std::optional<ProjectId> PickProject(const List& worlds, bool shared, UserId userId) {
  for (const Value& world : worlds) {
    const bool isOwn = world["user"]["id"].ToInteger() == userId;
    if (isOwn != shared) return world["projectId"].ToInteger();
  }
  return std::nullopt;
}

// The store hands out a copy, so the changed record has to be set again. With no world selected
// there is nothing to update.
void GiveSelectedWorldItsProject(ProjectId projectId) {
  auto world = Use<Store>().Get(keys::kCurrentWorld);
  if (!world) return;
  world->wvProjectId = projectId;
  Use<Store>().Set(keys::kCurrentWorld, *world);
}

std::optional<ProjectId> ProjectOfLoadedWorld() {
  auto& world = Use<host::WorldCommon>();
  // What was read when the world was loaded still serves when the file cannot be read again.
  if (const auto loaded = world.LoadWorldTag(); !loaded) {
    log::Debug("VudodUrove", "{}", loaded.Message());
  }
  const auto projectId = world.GetWorldTag("wvProjectId").ToInteger();
  // A tag of 0 means that the world has no project and is turned into an absent value. A missing
  // or unreadable tag is absent already and passes through, so callers never get 0 from here.
  return projectId == 0 ? std::nullopt : projectId;
}

}  // namespace

bool CreateProject(std::string_view foldername, ReplyCallback done) {
  if (!IsSignedIn()) return false;
  WevoraProjectsApi::CreateProject(foldername, std::move(done));
  return true;
}

bool UpdateProject(ProjectId projectId, Record fields, ReplyCallback done, ReplyCallback failed) {
  if (!IsSignedIn()) return false;
  WevoraProjectsApi::UpdateProject(
      projectId, std::move(fields),
      [done = std::move(done), failed = std::move(failed)](const Reply& reply) {
        (reply.Ok() ? done : failed)(reply);
      });
  return true;
}

bool GetProject(ProjectId projectId, ReplyCallback done, std::vector<int> noTryStatus) {
  // Only the id is checked, so a project's detail can be requested without being signed in.
  if (projectId == 0) return false;
  WevoraProjectsApi::GetProject(projectId, std::move(done), std::move(noTryStatus));
  return true;
}

bool RemoveProject(ProjectId projectId, ReplyCallback done) {
  if (!IsSignedIn()) return false;
  WevoraProjectsApi::RemoveProject(projectId, std::move(done));
  return true;
}

bool IsProjectReadOnly(ProjectId projectId, Callback<bool, std::optional<AccessLevel>> done) {
  // GetProject's own check still applies, so an id of 0 also gives false without a callback. A
  // failed request answers (false, absent), which callers can tell from a level that was read and
  // doesn't allow editing.
  return IsSignedIn() && GetProject(projectId, [done = std::move(done)](const Reply& reply) {
           const auto level =
               reply.Ok() ? FromValue<AccessLevel>(reply.data["level"]) : std::nullopt;
           done(level == AccessLevel::ReadWrite, level);
         });
}

void GetMembers(ProjectId projectId, ReplyCallback done) {
  WevoraMembersApi::Members(projectId, ObjectType::Project, WevoraMembersApi::kAllGroups,
                            std::move(done));
}

bool AddMembers(ProjectId projectId, const std::vector<UserId>& users, ReplyCallback done) {
  // An empty list sends nothing and gives false, so false here doesn't mean that nobody is signed
  // in.
  if (users.empty()) return false;
  WevoraMembersApi::Bulk(projectId, ObjectType::Project, users, std::move(done));
  return true;
}

void RemoveUserFromMember(Id memberId, ReplyCallback done) {
  WevoraMembersApi::DeleteMembersId(memberId, std::move(done));
}

bool Apply(ProjectId projectId, std::string_view message, ReplyCallback done) {
  // The request itself carries the applicant's id, so the stored id is what is checked here, not
  // the session.
  const auto userId = Use<Store>().Get(keys::kUserId);
  if (!userId || projectId == 0) return false;
  WevoraAppliesApi::PostApplies(projectId, ObjectType::Project, ApplyType::Join, *userId, message,
                                std::move(done));
  return true;
}

void GetApplyList(ProjectId projectId, ReplyCallback done) {
  WevoraAppliesApi::Applies(projectId, ObjectType::Project, ApplyType::Join, std::move(done));
}

void HandleApply(Id applyId, bool isAllow, ReplyCallback done) {
  WevoraAppliesApi::AppliesId(applyId, isAllow, std::move(done));
}

bool GetProjectIdByWorldName(std::string_view foldername, bool shared,
                             Callback<std::optional<ProjectId>> done, ReplyCallback failed) {
  if (!IsSignedIn()) return false;
  WevoraWorldsApi::GetWorldByName(
      foldername, [shared, userId = Use<Store>().GetOr(keys::kUserId), done = std::move(done),
                   failed = std::move(failed)](const Reply& reply) {
        // A successful reply that isn't a list also goes to `failed`. A list without a suitable
        // world is no failure: `done` then gets an absent id.
        if (!reply.Ok() || !reply.data.IsList()) return failed(reply);
        const auto projectId = PickProject(reply.data.Items(), shared, userId);
        // The store is updated before `done` runs, so the callback already finds the id in the
        // selected world's record.
        if (projectId) GiveSelectedWorldItsProject(*projectId);
        done(projectId);
      });
  return true;
}

// The sources are tried from the most explicit to the least. A link with `wvProjectId="42"` gives
// 42 whatever world is loaded; an entry that is missing or isn't a number falls through to the
// opened project, and only then is the world's tag read from disk.
std::optional<ProjectId> GetProjectId() {
  if (const auto linked = text::ParseInteger(GetProjectFromUrlProtocol().value_or(""))) {
    return linked;
  }
  const auto opened = Use<Store>().Get(keys::kOpenWvProjectId);
  return opened ? opened : ProjectOfLoadedWorld();
}

// Gives the text between the quotes as it stands; whether it is a number is left to the caller.
// GetUrlProtocol has already removed the scheme and decoded the link, so the quotes can be matched
// literally.
std::optional<std::string> GetProjectFromUrlProtocol() {
  static const Pattern kEntry(R"re(wvProjectId="([^%s"]+)")re");
  const std::string link = WevoraService::GetUrlProtocol();
  const auto match = kEntry.Find(link);
  return match ? std::optional<std::string>(match->captures[0]) : std::nullopt;
}

void Visit(ProjectId projectId) { WevoraProjectsApi::Visit(projectId); }

// Reads the entered world, not the selected one, so that record must be in the store before this
// is called.
void OnWorldLoad() { Visit(Use<Store>().GetOr(keys::kCurrentEnterWorld).wvProjectId); }

void GenerateMiniProgramCode(ProjectId projectId,
                             Callback<const std::optional<std::string>&> done) {
  WevoraProjectsApi::ShareWxacode(projectId, [done = std::move(done)](const Reply& reply) {
    // A failed request still answers, with nothing, so a caller waiting for the picture isn't left
    // hanging.
    done(reply.Ok() ? reply.data["wxacode"].ToText() : std::nullopt);
  });
}

bool GetStaredProjects(const std::vector<ProjectId>& projectIds, ReplyCallback done) {
  if (!Use<Store>().Get(keys::kUserId)) return false;
  WevoraProjectStarApi::Search(projectIds, std::move(done));
  return true;
}

}  // namespace tovimar::vudod::WevoraServiceProject
