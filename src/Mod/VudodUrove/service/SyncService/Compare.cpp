/*
 * Weighs a world folder's revision against its online project's, one comparison at a time. Init
 * claims the single slot through compareFinish_, CompareRevision picks the outcome from the tag
 * file, the project id and the platform's answer, and each outcome goes through Finish, which
 * frees the slot, answers and starts the next waiting request. The revisions found are left in the
 * store along the way.
 */
#include "Mod/VudodUrove/service/SyncService/Compare.h"

#include <array>

#include "Mod/VudodUrove/service/GitService.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/world/WorldPaths.h"
#include "host/world/WorldRevision.h"

namespace tovimar::vudod {
namespace {

/// The entered world's may have changed since its tag was written.
ProjectId ProjectOf(const std::string& worldPath) {
  const Store& store = Use<Store>();
  const auto entered = store.View(keys::kCurrentEnterWorld);
  if (store.GetOr(keys::kIsEnterWorld) && entered && entered->worldpath == worldPath) {
    return entered->wvProjectId;
  }
  return LocalService::GetTag(worldPath)["wvProjectId"].ToInteger().value_or(0);
}

/// "Not found" is an answer too: nothing has been uploaded.
bool IsConclusive(const RevisionReply& reply) { return reply.status == 200 || reply.status == 404; }

WorldStatus StatusOf(std::int64_t local, std::int64_t online) {
  if (local == online) return WorldStatus::Equal;
  return local > online ? WorldStatus::LocalBigger : WorldStatus::RemoteBigger;
}

}  // namespace

std::string_view StatusName(WorldStatus status) {
  // Indexed by the status's number, so the names must keep the enumeration's order; a number
  // outside the array gives an empty name.
  constexpr std::array kNames{"",      "JUSTLOCAL",   "JUSTREMOTE",
                              "EQUAL", "LOCALBIGGER", "REMOTEBIGGER"};
  const auto number = static_cast<std::size_t>(status);
  return number < kNames.size() ? kNames[number] : "";
}

bool Compare::Init(const std::string& worldPath, Done done) {
  if (!compareFinish_) return false;
  compareFinish_ = false;
  // Zeroed first, so a comparison that fails leaves no revision of the world compared before.
  Use<Store>().Set(keys::kCurrentRevision, 0);
  Use<Store>().Set(keys::kRemoteRevision, 0);
  CompareRevision(worldPath, done);
  return true;
}

void Compare::InitWhenFree(std::string worldPath, Done done) {
  // Init gets a copy of done, so a refusal leaves the original to be queued.
  if (!Init(worldPath, done)) waiting_.push_back({std::move(worldPath), std::move(done)});
}

void Compare::CompareRevision(const std::string& worldPath, const Done& done) {
  if (worldPath.empty() || !fs::IsFile(fs::Path(worldPath) / host::kTagFile)) {
    return Finish(done, WorldStatus::JustRemote);
  }
  const std::int64_t local = host::WorldRevision(worldPath).Checkout();
  const ProjectId projectId = ProjectOf(worldPath);
  // Project 0 means that the folder names no project, so the platform is not asked and the remote
  // revision stays 0.
  if (projectId == 0) {
    Use<Store>().Set(keys::kCurrentRevision, local);
    return Finish(done, WorldStatus::JustLocal);
  }
  GitService::GetWorldRevision(
      projectId, true,
      lifetime_.Bind([this, local, done](const std::optional<RevisionReply>& online) {
        if (!online || !IsConclusive(*online)) return Finish(done, std::nullopt);
        Use<Store>().Set(keys::kCurrentRevision, local);
        Use<Store>().Set(keys::kRemoteRevision, online->revision);
        Finish(done, StatusOf(local, online->revision));
      }));
}

void Compare::Finish(const Done& done, std::optional<WorldStatus> status) {
  // The slot is freed before the answer, so done may itself start a comparison; if that one is
  // still running afterwards, the queue waits for its Finish.
  compareFinish_ = true;
  done(status);
  if (!compareFinish_ || waiting_.empty()) return;
  const Request next = std::move(waiting_.front());
  waiting_.pop_front();
  Init(next.worldPath, next.done);
}

Result<> Compare::CheckRevision(const std::string& worldPath) {
  if (worldPath.empty()) return Fail("no world folder is given");
  const fs::Path file = fs::Path(worldPath) / host::kRevisionFile;
  return fs::Exists(file) ? Result<>() : fs::WriteFile(file, "1");
}

}  // namespace tovimar::vudod
