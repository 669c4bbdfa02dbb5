#include "Mod/VudodUrove/service/SyncService/SyncToDataSource.h"

#include <algorithm>

#include "Mod/VudodUrove/helper/WevoraGen.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/LocalService/WorldData.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/SyncService/FileSync.h"
#include "Mod/VudodUrove/service/SyncService/UploadRecords.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"
#include "host/world/WorldPaths.h"
#include "host/world/WorldRevision.h"

namespace tovimar::vudod {
namespace {

constexpr std::string_view kReadme = "README.md";

bool IsPreview(std::string_view name) { return text::EqualsIgnoringCase(name, host::kPreviewFile); }

bool IsTooManyProjects(const Reply& reply) {
  return reply.status == 400 && reply.data["code"] == 17;
}

class Upload : public FileSync {
 public:
  explicit Upload(SyncCallback callback) : FileSync(Direction::Upload, std::move(callback)) {
    // Now, since another world may be selected while the token is being checked.
    currentWorld_ = Use<Store>().GetOr(keys::kCurrentWorld);
  }

  void Start() {
    Post(Kept([this] {
      auto& session = Use<WevoraServiceSession>();
      if (!session.IsSignedIn()) return AskToSignIn();
      session.CheckTokenExpire(Kept([this](bool valid) { valid ? CheckFolder() : AskToSignIn(); }));
    }));
  }

 private:
  void AskToSignIn() { End({SyncReport::Kind::ReEntry}); }
  void FailNotAMember() { Fail(L("该项目不属于您，无法上传分享")); }
  void FailToWrite(std::string_view file, const Error& error) {
    log::Error("SyncToDataSource", "{}", error.message);
    FailFile(L("{} 更新失败", file));
  }
  ReplyCallback OnLookupFailed() {
    return Kept([this](const Reply&) { Fail(L("获取列表失败（上传）")); });
  }

  // The project.

  void CheckFolder() {
    // Uploading a folder that is gone would empty the repository, and an empty path would name the
    // data folder.
    if (currentWorld_.worldpath.empty() || !fs::IsFolder(currentWorld_.worldpath)) {
      return Fail(L("上传失败，将使用离线模式，原因：上传目录为空"));
    }
    // A project that is not shared has no member but its owner.
    if (!currentWorld_.shared && HasForeignOwner(currentWorld_)) return FailNotAMember();
    if (const auto checked = Compare::CheckRevision(currentWorld_.worldpath); !checked) {
      return FailToWrite(host::kRevisionFile, checked.GetError());
    }
    const auto onWorld = Kept([this](const std::optional<OnlineWorld>& world) {
      world ? UseProject(*world) : CreateProject();
    });
    if (!FindOnlineWorld(currentWorld_, onWorld, OnLookupFailed())) AskToSignIn();
  }

  void UseProject(const OnlineWorld& world) {
    // What follows the platform's own commit was left by an upload that did not finish. Compared
    // with the commit, those files would be created or deleted a second time.
    if (!IsSyncedTo(world.commitId)) baseCommit_ = currentWorld_.lastCommitId.value_or("");

    if (currentWorld_.shared) {
      const std::string username = Use<Store>().GetOr(keys::kUsername);
      if (std::ranges::count(currentWorld_.members, username) == 0) return FailNotAMember();
      return SetProject(world.projectId);
    }
    const auto onId = Kept([this](std::optional<ProjectId> id) {
      SetProject(id.value_or(currentWorld_.wvProjectId));
    });
    if (!WevoraServiceProject::GetProjectIdByWorldName(currentWorld_.foldername, false, onId,
                                                       OnLookupFailed())) {
      AskToSignIn();
    }
  }

  /// The folder is asked too, since the record may be a copy from before the last sync.
  bool IsSyncedTo(const std::string& commitId) const {
    const auto recorded = WorldData::GetRevision(currentWorld_.worldpath);
    return currentWorld_.lastCommitId == commitId || (recorded && recorded->id == commitId);
  }

  void CreateProject() {
    // The platform does not list a world for someone who is no longer its member, and the row of
    // their copy then names no owner.
    if (currentWorld_.shared && currentWorld_.user.id != Use<Store>().Get(keys::kUserId)) {
      return FailNotAMember();
    }
    const auto onCreated = Kept([this](const Reply& reply) {
      if (IsTooManyProjects(reply)) {
        return Fail(L("您创建的托维玛(Tovimar)在线项目数量过多。请删除不需要的项目后再试。"));
      }
      const auto id = reply.data["id"].ToInteger();
      reply.Ok() && id ? SetProject(*id) : Fail(L("创建项目失败"));
    });
    if (!WevoraServiceProject::CreateProject(currentWorld_.foldername, onCreated)) AskToSignIn();
  }

  void SetProject(ProjectId projectId) {
    currentWorld_.wvProjectId = projectId;
    currentWorld_.hasPid = projectId != 0;
    Store& store = Use<Store>();
    store.Set(keys::kCurrentWorld, currentWorld_);
    // A comparison believes the entered world's record rather than the tag.
    if (auto entered = store.Get(keys::kCurrentEnterWorld);
        entered && entered->worldpath == currentWorld_.worldpath) {
      entered->wvProjectId = projectId;
      entered->hasPid = currentWorld_.hasPid;
      store.Set(keys::kCurrentEnterWorld, *entered);
    }
    if (projectId != 0) {
      Record tag = LocalService::GetTag(currentWorld_.worldpath);
      tag.Set("wvProjectId", projectId);
      if (const auto saved = LocalService::SetTag(currentWorld_.worldpath, tag); !saved) {
        return FailToWrite(host::kTagFile, saved.GetError());
      }
    }
    ListRepository(baseCommit_,
                   Kept([this](const std::vector<RepositoryFile>& tree) { OnTree(tree); }));
  }

  // The files.

  void OnTree(const std::vector<RepositoryFile>& tree) {
    auto localFiles = ListFolder();
    if (!localFiles) return;
    if (const auto checked = CheckReadmeFile(*localFiles); !checked) {
      return FailToWrite(kReadme, checked.GetError());
    }
    revision_ = host::WorldRevision(currentWorld_.worldpath).GetDiskRevision();
    Run(std::move(*localFiles), tree);
  }

  Result<> CheckReadmeFile(std::vector<LocalFile>& localFiles) {
    for (const LocalFile& file : localFiles) {
      if (file.filename != kReadme && text::EqualsIgnoringCase(file.filename, kReadme)) {
        misspeltReadmes_.push_back(file.filename);
      }
    }
    // The disk is asked, not the list: the user's own may be ignored.
    const fs::Path path = fs::Path(currentWorld_.worldpath) / kReadme;
    if (fs::Exists(path)) return {};
    std::string content = WevoraGen::GetReadmeFile();
    if (auto written = fs::WriteFile(path, content); !written) return written;
    localFiles.push_back({.filename = std::string(kReadme),
                          .file_path = path.string(),
                          .file_content_t = std::move(content)});
    return {};
  }

  void HandleEntry(const Entry& entry) override {
    if (!entry.local) return DeleteOne(entry);
    if (IsPreview(entry.file)) Use<Store>().Set(keys::kIsPreviewUpdated, !entry.IsEqual());
    entry.remote ? UpdateOne(entry) : UploadOne(entry);
  }

  /// A README that was just made has no size.
  static std::string SizeOf(const LocalFile& file) {
    return SizeText(file.sha1 ? std::optional(file.filesize) : std::nullopt);
  }

  Callback<bool> NextOrFail(std::string failure) {
    return Kept(
        [this, failure = std::move(failure)](bool sent) { sent ? Next() : FailFile(failure); });
  }

  void UploadOne(const Entry& entry) {
    Progress(L("{} （{}） 上传中", entry.file, SizeOf(*entry.local)));
    std::string failure = L("{} 上传失败", entry.file);
    const auto content = LocalService::ContentOf(*entry.local);
    if (!content) return FailUnread(entry, std::move(failure), content.GetError());
    GitService::Upload(RepositoryOf(currentWorld_), entry.file, *content,
                       NextOrFail(std::move(failure)));
  }

  /// The file was listed, but it went or became unreadable since.
  void FailUnread(const Entry& entry, std::string failure, const Error& error) {
    log::Error("SyncService", "{} cannot be read: {}", entry.file, error.message);
    FailFile(std::move(failure));
  }

  void UpdateOne(const Entry& entry) {
    const std::string size = SizeOf(*entry.local);
    Progress(L("{} （{}） 对比中", entry.file, size));
    // The revision's commit is what marks an upload as complete.
    if (entry.IsEqual() && !entry.IsRevision()) {
      Progress(L("{} （{}） 文件一致，跳过", entry.file, size));
      return NextAfterPause();
    }
    Progress(L("{} （{}） 更新中", entry.file, size));
    std::string failure = L("{} 更新失败", entry.file);
    const auto content = LocalService::ContentOf(*entry.local);
    if (!content) return FailUnread(entry, std::move(failure), content.GetError());
    GitService::Update(RepositoryOf(currentWorld_), entry.file, *content,
                       NextOrFail(std::move(failure)));
  }

  void DeleteOne(const Entry& entry) {
    if (IsPreview(entry.remote->name)) Use<Store>().Set(keys::kIsPreviewUpdated, false);
    Progress(L("{} 删除中", entry.file));
    GitService::DeleteFile(RepositoryOf(currentWorld_), entry.file,
                           NextOrFail(L("{} 删除失败", entry.remote->name)));
  }

  void OnEntryDone(const Entry& entry) override { Progress(L("{} 处理完成", entry.file)); }

  void OnAllEntriesDone() override {
    // Only now that the repository holds them.
    for (const std::string& file : misspeltReadmes_) {
      const Result<> deleted = LocalService::Delete(currentWorld_.worldpath, file);
      if (!deleted) log::Warn("SyncToDataSource", "{}", deleted.Message());
    }
    host::ApplyFilters("SyncWorldFinish", {});
    SetFinish();
    UpdateRecord(currentWorld_, revision_, Kept([this](const Result<>& updated) {
                   updated ? End({SyncReport::Kind::Finished}) : Fail(updated.Message());
                 }));
  }

  /// What the folder is compared with; "" for the newest commit.
  std::string baseCommit_;
  /// Of the files that were listed, whatever is saved while they are being sent.
  std::int64_t revision_ = 0;
  std::vector<std::string> misspeltReadmes_;
};

}  // namespace

std::shared_ptr<SyncRun> SyncToDataSource::Init(SyncCallback callback) {
  const auto upload = std::make_shared<Upload>(std::move(callback));
  upload->Start();
  return upload;
}

}  // namespace tovimar::vudod
