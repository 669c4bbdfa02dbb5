/*
 * Records an upload on the platform once the files are in the repository. RecordUpdate is a chain
 * of asynchronous steps: it reads the newest commit, finds the online world, stores the preview,
 * pushes the world and asks for the project, then updates that project and the selected world.
 * Each step leaves its result in a member for the later ones, so their order matters. A failure up
 * to and including the push ends the chain with an error, except that a preview which could not be
 * stored is passed over, as is a project detail that does not come.
 */
#include "Mod/VudodUrove/service/SyncService/UploadRecords.h"

#include <functional>
#include <memory>

#include "Mod/VudodUrove/api/Qiniu/Root.h"
#include "Mod/VudodUrove/api/Storage/Files.h"
#include "Mod/VudodUrove/service/EventTracking.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/SyncService/FileSync.h"
#include "Mod/VudodUrove/service/SyncService/ProjectDetail.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/runtime/Time.h"
#include "host/core/Translation.h"
#include "host/world/HomeWorld.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod {
namespace {

enum class WorldType { Plain = 0, Mini = 1, Parallel = 2 };

// Absent, rather than Plain, when the tag names no generator; a generator that is not one of the
// two known here gives Plain.
std::optional<WorldType> TypeOf(const WorldInstance& world) {
  const auto generator = LocalService::GetTag(world.worldpath)["world_generator"].ToText();
  if (!generator) return std::nullopt;
  if (*generator == host::HomeWorld::kGenerator) return WorldType::Mini;
  return *generator == "tamberlyn" ? WorldType::Parallel : WorldType::Plain;
}

/// Absent when the picture could not be stored.
using UrlCallback = Callback<const std::optional<std::string>&>;

void FindDownloadUrl(const std::string& key, const UrlCallback& done) {
  StorageFilesApi::List(key, [key, done](const Reply& reply) {
    for (const Value& item : reply.data["data"].Items()) {
      // The match is exact, so other items in the listing are passed over. A failed reply matches
      // nothing and falls through to the absent answer.
      if (reply.Ok() && item["key"] == key && item["downloadUrl"].IsString()) {
        return done(item["downloadUrl"].ToText());
      }
    }
    done(std::nullopt);
  });
}

/// A world without a preview has the address "".
void UploadPreview(const WorldInstance& world, const UrlCallback& done) {
  const fs::Path file = fs::Path(world.worldpath) / host::kPreviewFile;
  // The "" is a real answer and differs from an absent one: WorldUpdate pushes "" as the cover,
  // but replaces an absent address with the cover already on record.
  if (!fs::IsFile(file)) return done("");
  const auto content = LocalService::GetFileContent(file);
  if (!content || world.wvProjectId == 0) return done(std::nullopt);

  // The commit id must be set by now, which OnCommitInfo sees to. Project 12 at commit "abc" gives
  // "12-preview-abc.jpg", so another commit gets another name.
  const std::string name = fmt::format("{}-preview-{}.jpg", world.wvProjectId, *world.lastCommitId);
  // Captured by copy, because the permit may arrive after this function has returned.
  const auto upload = [=](const StorageFilesApi::UploadPermit& permit) {
    QiniuRootApi::Upload(permit.token, permit.key, name, *content,
                         [key = permit.key, done](const Reply& reply) {
                           reply.Ok() ? FindDownloadUrl(key, done) : done(std::nullopt);
                         });
  };
  StorageFilesApi::Token(host::kPreviewFile, upload, [done](const Reply&) { done(std::nullopt); });
}

class RecordUpdate : public std::enable_shared_from_this<RecordUpdate> {
 public:
  RecordUpdate(WorldInstance world, std::int64_t revision, Callback<const Result<>&> done)
      : world_(std::move(world)), revision_(revision), done_(std::move(done)) {}

  void Start() { GitService::GetCommits(RepositoryOf(world_), Step(&RecordUpdate::OnCommitInfo)); }

 private:
  template <typename T>
  Callback<const T&> Step(void (RecordUpdate::*step)(const T&)) {
    // The object has to be owned by a shared_ptr already, so Start cannot be called from the
    // constructor. The bound pointer keeps the object alive while a request is pending.
    return std::bind_front(step, shared_from_this());
  }

  void OnCommitInfo(const Reply& reply) {
    const auto commitId = reply.data["commitId"].ToText();
    const auto message = reply.data["message"].ToText();
    if (!reply.Ok() || !commitId || !message) return done_(Error{L("获取COMMIT列表失败")});
    // The revision file is sent last, so its name in the newest commit's message shows that the
    // upload was completed. A newest commit that names just "README.md" is refused.
    if (!text::Contains(*message, host::kRevisionFile)) {
      return done_(Error{L("上一次同步到数据源同步失败，请重新同步世界到数据源")});
    }
    // Set before any further request, since the preview's name, the pushed record and OnNotPushed
    // all read it.
    world_.lastCommitId = commitId;
    // A false return is answered by hand, as the caller is owed one answer however the chain
    // stops.
    if (!FindOnlineWorld(world_, Step(&RecordUpdate::OnOnlineWorld),
                         Step(&RecordUpdate::OnNotPushed))) {
      OnNotPushed({});
    }
  }

  void OnOnlineWorld(const std::optional<OnlineWorld>& online) {
    if (!online) return OnNotPushed({});
    online_ = *online;
    UploadPreview(world_, Step(&RecordUpdate::PushWorld));
  }

  void PushWorld(const std::optional<std::string>& previewUrl) {
    previewUrl_ = previewUrl;
    Use<EventTrackingService>().Click("click.world.after_upload",
                                      {{"blockCount", Use<Store>().GetOr(keys::kBlockCount)}});
    if (!WevoraServiceWorld::PushWorld(online_.id, WorldUpdate(), Step(&RecordUpdate::OnPushed))) {
      OnNotPushed({});
    }
  }

  Record WorldUpdate() const {
    const std::string& commitId = *world_.lastCommitId;
    // The earlier entries are carried over and the new one goes last, so a history of two commits
    // is pushed as three.
    List commitIds = online_.extra["commitIds"].Items();
    commitIds.push_back(Record{{"commitId", commitId},
                               {"revision", revision_},
                               {"date", FormatTime("%Y%m%d", ToLocalTime(UnixTime()))}});
    return {
        {"worldName", world_.foldername},
        {"revision", revision_},
        {"fileSize", world_.size},
        {"commitId", commitId},
        {"archiveUrl", fmt::format("{}/repos/{}/archive.zip?ref={}", WevoraService::GetApiCdnApi(),
                                   GitService::GetRepoPath(RepositoryOf(world_)), commitId)},
        {"type", ToValue(TypeOf(world_))},
        {"extra", Record{{"coverUrl", previewUrl_.value_or(online_.extra["coverUrl"].TextOr())},
                         {"commitIds", std::move(commitIds)},
                         {"worldTagName", world_.name}}}};
  }

  void OnPushed(const Reply& reply) {
    if (!reply.Ok()) return OnNotPushed(reply);
    // The world is already pushed at this point, so a project that cannot be asked for does not
    // undo the success; OnProject goes on with an empty reply.
    if (!WevoraServiceProject::GetProject(world_.wvProjectId, Step(&RecordUpdate::OnProject)))
      OnProject({});
  }

  void OnNotPushed(const Reply&) {
    // The files are there all the same, and the next try has to compare with them.
    auto selected = Use<Store>().Get(keys::kCurrentWorld);
    // Another world may have been selected in the meantime and must not receive this commit id. Of
    // the selected record, nothing but the id is changed.
    if (selected && selected->worldpath == world_.worldpath) {
      selected->lastCommitId = world_.lastCommitId;
      Use<Store>().Set(keys::kCurrentWorld, *selected);
    }
    done_(Error{L("更新服务器列表失败")});
  }

  void OnProject(const Reply& reply) {
    Store& store = Use<Store>();
    // The update must be built before the two flags are removed, because ProjectUpdate reads both.
    // A failed push does not get here, so the flags then stay in the store.
    WevoraServiceProject::UpdateProject(world_.wvProjectId, ProjectUpdate());
    store.Remove(keys::kIsPreviewUpdated);
    store.Remove(keys::kSetPrivateDuringSync);
    // A world that already has a status is stored as it is. One without is completed from the
    // project's detail; if that did not come, its level is NotFetched and its member count 0.
    store.Set(keys::kCurrentWorld,
              world_.status ? world_ : AsOnlineWorld(reply.Ok() ? reply.data : Value()));
    WevoraService::SetCurrentCommitId();
    done_({});
  }

  Record ProjectUpdate() const {
    constexpr ProjectId kParentOfHomeWorlds = -1;
    const Store& store = Use<Store>();
    // Both conditions are needed: a Mini world in "abc_main" goes under the parent -1, while a
    // Plain world of that name keeps its own parent.
    const bool isHome = TypeOf(world_) == WorldType::Mini && world_.foldername.ends_with("_main");
    Record extra{{"worldTagName", world_.name}};
    if (store.GetOr(keys::kIsPreviewUpdated)) extra.Set("imageUrl", previewUrl_);
    Record update{{"parentId", isHome ? kParentOfHomeWorlds : world_.parentProjectId},
                  {"extra", std::move(extra)}};
    if (store.GetOr(keys::kSetPrivateDuringSync))
      update.Set("visibility", ToValue(WorldProject::Visibility::Private));
    return update;
  }

  WorldInstance AsOnlineWorld(const Value& detail) const {
    WorldInstance world = WithProjectDetail(world_, detail);
    world.revision = revision_;
    world.modifyTime = UnixTime();
    // Set without a new comparison, since this folder is what was just uploaded.
    world.status = WorldStatus::Equal;
    world.IsFolder = true;
    world.is_zip = false;
    return GenerateWorldInstance(std::move(world));
  }

  WorldInstance world_;
  std::int64_t revision_;
  Callback<const Result<>&> done_;
  OnlineWorld online_;
  std::optional<std::string> previewUrl_;
};

}  // namespace

bool FindOnlineWorld(const WorldInstance& world, WevoraServiceWorld::WorldCallback done,
                     ReplyCallback failed) {
  // An owner is named for shared worlds alone: a shared world of user 42 passes 42, while an
  // unshared one, or a shared one without a user id, passes 0.
  const UserId owner = world.shared ? world.user.id.value_or(0) : 0;
  return WevoraServiceWorld::GetWorld(world.foldername, world.shared, owner, std::move(done),
                                      std::move(failed));
}

void UpdateRecord(WorldInstance world, std::int64_t revision, Callback<const Result<>&> done) {
  // No one else holds the object: the callbacks of its pending requests own it, and it goes away
  // with the last of them.
  std::make_shared<RecordUpdate>(std::move(world), revision, std::move(done))->Start();
}

}  // namespace tovimar::vudod
