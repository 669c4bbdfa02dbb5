/*
 * Runs the part of a sync that both directions share. The two file lists are merged by path into
 * compareList_, which HandleCompareList then walks: each entry goes to the subclass's HandleEntry,
 * and Next moves on to the following one. The walk ends in OnAllEntriesDone, on a request to stop,
 * or when the subclass fails the run. A listing that fails ends the run before the walk begins.
 */
#include "Mod/VudodUrove/service/SyncService/FileSync.h"

#include <algorithm>
#include <functional>

#include "Mod/VudodUrove/helper/Texts.h"
#include "Mod/VudodUrove/service/SyncService/IgnoreFile.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "engine/runtime/Timer.h"
#include "host/core/Translation.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod {
namespace {

constexpr int kNotFound = 404;
constexpr Duration kSkipPause = 10ms;

}  // namespace

Repository RepositoryOf(const WorldInstance& world) {
  return {world.foldername, world.user.username};
}

bool HasForeignOwner(const WorldInstance& world) {
  return world.user.id && world.user.id != Use<Store>().Get(keys::kUserId);
}

bool FileSync::Entry::IsRevision() const {
  return text::EqualsIgnoringCase(file, host::kRevisionFile);
}

FileSync::FileSync(Direction direction, SyncCallback callback)
    : SyncRun(std::move(callback)), direction_(direction) {}

void FileSync::ListRepository(const std::string& commitId, TreeCallback done) {
  Report({.msg = L("正在对比文件列表...")});
  GitService::GetTree(RepositoryOf(currentWorld_), commitId,
                      Kept([this, done = std::move(done)](const TreeReply& tree) {
                        if (tree.files) return done(*tree.files);
                        // A missing repository counts as an empty one; other failures must not, or
                        // files that exist there would look absent.
                        tree.reply.status == kNotFound ? done({}) : FailListing();
                      }));
}

std::optional<std::vector<LocalFile>> FileSync::ListFolder() {
  FileList list = LocalService::LoadFiles(currentWorld_.worldpath, {.keepContent = false});
  // A file left out here would become an entry without a local side, as if it had been deleted.
  if (list.incomplete) {
    log::Error("SyncService", "the world's files cannot be listed: {}", list.incomplete->message);
    FailListing();
    return std::nullopt;
  }
  IgnoreFiles(currentWorld_.worldpath, list.files);
  return std::move(list.files);
}

void FileSync::FailListing() {
  Fail(IsUpload() ? L("获取列表失败（上传）") : L("获取列表失败（下载）"));
}

void FileSync::Run(std::vector<LocalFile> localFiles, std::vector<RepositoryFile> dataSourceFiles) {
  // Holds places instead of pointers, as compareList_ may reallocate while it grows. With a and b
  // local and b and c remote, an upload lists a, b, c and a download b, c, a; b is one entry with
  // both sides.
  StringMap<std::size_t> places;
  const auto entryOf = [&](std::string file) -> Entry& {
    const auto [place, isNew] = places.try_emplace(file, compareList_.size());
    if (isNew) compareList_.push_back({.file = std::move(file)});
    return compareList_[place->second];
  };
  const auto addLocalFiles = [&] {
    for (LocalFile& file : localFiles) entryOf(file.filename).local = std::move(file);
  };

  // The side that is copied from comes first, so what is to be deleted comes after it.
  if (IsUpload()) addLocalFiles();
  for (RepositoryFile& file : dataSourceFiles) entryOf(file.path).remote = std::move(file);
  if (!IsUpload()) addLocalFiles();

  // Equal revisions mean equal worlds, which holds only once everything else has been moved.
  std::stable_partition(compareList_.begin(), compareList_.end(), std::not_fn(&Entry::IsRevision));
  HandleCompareList();
}

void FileSync::HandleCompareList() {
  // Checked before the stop request, so a run whose last entry is done still completes.
  if (compareListIndex_ == compareList_.size()) {
    compareList_ = {};
    return OnAllEntriesDone();
  }
  if (IsBroke()) {
    SetFinish();
    return log::Debug("SyncService", "{}", IsUpload() ? "上传被中断" : "下载被中断");
  }
  HandleEntry(compareList_[compareListIndex_]);
}

void FileSync::Next() {
  OnEntryDone(compareList_[compareListIndex_]);
  ++compareListIndex_;
  // Posted rather than called, so a long list of quickly handled entries does not nest calls ever
  // deeper.
  Post(Kept([this] { HandleCompareList(); }));
}

void FileSync::NextAfterPause() {
  Timer::After(kSkipPause, Kept([this] { Next(); })).Detach();
}

void FileSync::Progress(std::string msg) const {
  Report({.msg = std::move(msg), .current = compareListIndex_ + 1, .total = compareList_.size()});
}

void FileSync::End(const SyncReport& report) {
  SetFinish();
  Report(report);
}

std::string FileSync::SizeText(std::optional<std::uint64_t> bytes) {
  return Utils::FormatFileSize(bytes, Utils::SizeUnit::KB);
}

}  // namespace tovimar::vudod
