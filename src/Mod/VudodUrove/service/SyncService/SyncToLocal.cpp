/*
 * Makes a world's folder match its repository at one commit. Start settles the folder and the
 * commit and asks for the file tree, and OnTree then picks the route. A world that is JustRemote
 * is fetched as one archive, while other worlds have their local list compared with the tree and
 * go through HandleEntry one entry at a time. An entry's handler has to end in Next,
 * NextAfterPause or FailFile, or the run would stall. Both routes finish in OnAllEntriesDone,
 * which stores the world as the selected one.
 */
#include "Mod/VudodUrove/service/SyncService/SyncToLocal.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"
#include "Mod/VudodUrove/service/SyncService/FileSync.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/OnlineWorld.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"
#include "host/world/WorldRevision.h"

namespace tovimar::vudod {
namespace {

/// The host's menu backs up only the world that is open.
bool BackUp(const std::string& worldpath) {
  // Both paths are normalised first, so two spellings of one folder still count as the open world.
  if (host::NormalWorldPath(worldpath) ==
      host::NormalWorldPath(Use<host::WorldCommon>().GetWorldPath())) {
    return host::GameLogic::RunCommand("/menu file.worldrevision");
  }
  host::WorldRevision revision(worldpath);
  revision.Checkout();
  const auto archive = revision.Backup();
  if (!archive) {
    log::Error("SyncToLocal", "no backup was made: {}", archive.Message());
    return false;
  }
  // The archive's path is left in the store by this branch alone; the menu command above returns
  // without setting it.
  Use<Store>().Set(keys::kSyncBackup, archive->string());
  return true;
}

class Download : public FileSync {
 public:
  Download(WorldInstance world, SyncCallback callback)
      : FileSync(Direction::Download, std::move(callback)) {
    currentWorld_ = std::move(world);
  }

  bool Start() {
    if (currentWorld_.worldpath.empty() && !DeriveWorldPath()) {
      Fail(L("下载失败，原因：下载目录为空"));
      return false;
    }
    // An empty id would make the listing use the newest commit instead of the one recorded for
    // this world.
    if (CommitId().empty()) {
      Fail(L("commitId不存在"));
      return false;
    }
    ListRepository(CommitId(),
                   Kept([this](const std::vector<RepositoryFile>& tree) { OnTree(tree); }));
    return true;
  }

 private:
  std::string CommitId() const { return currentWorld_.lastCommitId.value_or(""); }

  bool DeriveWorldPath() {
    std::optional<std::string> owner;
    // The owner stays absent for the user's own world. A foreign owner without a name is passed as
    // "", which keeps the two cases apart.
    if (HasForeignOwner(currentWorld_)) owner = currentWorld_.user.username.value_or("");
    const auto path = OnlineWorldPath(currentWorld_.foldername, owner);
    if (!path) return false;
    currentWorld_.worldpath = *path;
    currentWorld_.remotefile = std::string(host::RemoteWorld::kLocalScheme) + *path;
    // The selected row still lacks the path that was just derived, so it is replaced with the
    // completed record.
    Use<host::InternetLoadWorld>().ReplaceSelectedRow(ToValue(currentWorld_));
    return true;
  }

  void OnTree(const std::vector<RepositoryFile>& tree) {
    // This has to come before the comparison: against an empty tree, each local file would look
    // like one that was removed online, and would be deleted.
    if (tree.empty()) return End({SyncReport::Kind::NewWorld});
    if (currentWorld_.status == WorldStatus::JustRemote) return DownloadZIP();
    auto localFiles = ListFolder();
    if (!localFiles) return;
    if (!HoldsRevision(tree)) KeepFilesOnlyHere(*localFiles, tree);
    Run(std::move(*localFiles), tree);
  }

  static bool HoldsRevision(const std::vector<RepositoryFile>& tree) {
    return std::ranges::any_of(tree, [](const RepositoryFile& file) {
      return text::EqualsIgnoringCase(file.path, host::kRevisionFile);
    });
  }

  /// The revision file is uploaded last, so a repository without one holds an upload that never
  /// finished: a file that it lacks may be one that was still to be sent, and stays.
  static void KeepFilesOnlyHere(std::vector<LocalFile>& localFiles,
                                const std::vector<RepositoryFile>& tree) {
    std::unordered_set<std::string_view> online;
    for (const RepositoryFile& file : tree) online.insert(file.path);
    // Leaving the list is what saves a file. With "a.xml" online and "a.xml" and "b.xml" here,
    // "b.xml" is taken out, so it never becomes an entry without a remote side and DeleteOne does
    // not see it.
    std::erase_if(localFiles,
                  [&online](const LocalFile& local) { return !online.contains(local.filename); });
  }

  void HandleEntry(const Entry& entry) override {
    // The repository decides: a file that it does not hold at this commit is removed from the
    // folder.
    if (!entry.remote) return DeleteOne(entry);
    if (!entry.IsEqual()) return FetchOne(entry);
    Progress(L("{} 相等跳过", entry.file));
    NextAfterPause();
  }

  void FetchOne(const Entry& entry) {
    Progress(entry.local ? L("{} 更新中", entry.file) : L("{} 下载中", entry.file));
    // The content is asked for at the commit that was listed, so a newer commit cannot mix its
    // files into the folder. The callback holds the entry by reference, which means the entry must
    // outlive the request.
    GitService::GetContentWithRaw(RepositoryOf(currentWorld_), entry.file, CommitId(),
                                  Kept([this, &entry](const std::optional<std::string>& content) {
                                    WriteOne(entry, content);
                                  }));
  }

  void WriteOne(const Entry& entry, const std::optional<std::string>& content) {
    // A failed fetch is turned into an error like that of a failed write, so both share the branch
    // below. Past that branch the content is known to be present.
    const Result<> written =
        content ? LocalService::Write(currentWorld_.worldpath, entry.file, *content)
                : Error{"it could not be fetched"};
    if (!written) {
      log::Error("SyncToLocal", "{}: {}", entry.file, written.Message());
      return FailFile(entry.local ? L("同步失败，原因： {} 更新失败", entry.file)
                                  : DownloadFailed(entry.file));
    }
    const std::string size = SizeText(content->size());
    Progress(entry.local ? L("{} （{}） 更新成功", entry.file, size)
                         : L("{} （{}） 下载成功", entry.file, size));
    Next();
  }

  void DeleteOne(const Entry& entry) {
    // The size comes from the listing, so it can still be shown after the file is gone.
    const std::string size = SizeText(entry.local->filesize);
    Progress(L("{} （{}） 删除中", entry.file, size));
    if (const auto deleted = LocalService::Delete(currentWorld_.worldpath, entry.file); !deleted) {
      log::Error("SyncToLocal", "{}: {}", entry.file, deleted.Message());
      return FailFile(L("同步失败，原因： {} 删除失败", entry.file));
    }
    Progress(L("{} （{}） 删除成功", entry.file, size));
    Next();
  }

  void DownloadZIP() {
    // Without a project id, or when present files could not be backed up, nothing is fetched and
    // the run ends as it does for a failed archive.
    if (currentWorld_.wvProjectId == 0 || !ProtectPresentFiles()) return OnArchive(false);
    LocalServiceWorld::DownLoadZipWorld(RepositoryOf(currentWorld_), CommitId(),
                                        currentWorld_.worldpath,
                                        Kept([this](bool unpacked) { OnArchive(unpacked); }));
  }

  bool ProtectPresentFiles() const {
    const std::string& folder = currentWorld_.worldpath;
    // A world that is JustRemote may still have files in its target folder. Just their presence
    // matters here, so their content is not loaded. False means that the backup failed and the
    // files must not be overwritten.
    if (LocalService::LoadFiles(folder, {.content = false}).files.empty()) return true;
    log::Warn("SyncToLocal",
              "target directory: {} is not empty, we will overwrite files in the folder", folder);
    return BackUp(folder);
  }

  void OnArchive(bool unpacked) {
    if (!unpacked)
      return End({SyncReport::Kind::FileFailed, DownloadFailed(currentWorld_.foldername)});
    // The name is read after unpacking, when a tag file from the archive is in place.
    currentWorld_.name = LocalService::GetTag(currentWorld_.worldpath)["name"].TextOr();
    OnAllEntriesDone();
  }

  void OnAllEntriesDone() override {
    // The world is stored before the commit id is set, since the next call is not handed a world.
    Use<Store>().Set(keys::kCurrentWorld, currentWorld_);
    WevoraService::SetCurrentCommitId();
    End({SyncReport::Kind::Finished});
  }

  static std::string DownloadFailed(const std::string& name) {
    return L("同步失败，原因： {} 下载失败", name);
  }
};

}  // namespace

std::shared_ptr<SyncRun> SyncToLocal::Init(SyncCallback callback) {
  // The run works on this copy, so selecting another world meanwhile does not redirect it. On
  // success the copy becomes the selected world again.
  auto world = Use<Store>().Get(keys::kCurrentWorld);
  if (!world) return nullptr;
  const auto download = std::make_shared<Download>(std::move(*world), std::move(callback));
  return download->Start() ? download : nullptr;
}

}  // namespace tovimar::vudod
