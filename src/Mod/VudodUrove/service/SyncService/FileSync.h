#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/VudodUrove/service/GitService.h"
#include "Mod/VudodUrove/service/LocalService/FileList.h"
#include "Mod/VudodUrove/service/SyncService/SyncRun.h"
#include "Mod/VudodUrove/store/WorldInstance.h"

namespace tovimar::vudod {

Repository RepositoryOf(const WorldInstance& world);
/// Whether the record names an owner who is not the signed-in user.
bool HasForeignOwner(const WorldInstance& world);

/// What an upload and a download have in common: the list of the files on either side, worked
/// through one at a time with the revision last. Its pending callbacks keep it alive.
class FileSync : public SyncRun, public std::enable_shared_from_this<FileSync> {
 protected:
  enum class Direction { Upload, Download };

  /// One path; at least one side has it.
  struct Entry {
    std::string file;
    std::optional<LocalFile> local;
    std::optional<RepositoryFile> remote;

    bool IsEqual() const { return local && remote && local->sha1 == remote->id; }
    bool IsRevision() const;
  };

  using TreeCallback = Callback<const std::vector<RepositoryFile>&>;

  FileSync(Direction direction, SyncCallback callback);

  /// A callback that keeps this run alive.
  template <typename F>
  auto Kept(F callback) {
    return [self = shared_from_this(), callback = std::move(callback)](auto&&... arguments) {
      callback(std::forward<decltype(arguments)>(arguments)...);
    };
  }

  /// Answers with the repository's files, of which one that does not exist has none; or fails.
  void ListRepository(const std::string& commitId, TreeCallback done);
  /// The folder's files less the ignored ones. Fails rather than miss one.
  std::optional<std::vector<LocalFile>> ListFolder();
  void Run(std::vector<LocalFile> localFiles, std::vector<RepositoryFile> dataSourceFiles);

  /// Must come to Next, NextAfterPause or FailFile.
  virtual void HandleEntry(const Entry& entry) = 0;
  virtual void OnEntryDone(const Entry&) {}
  virtual void OnAllEntriesDone() = 0;

  void Next();
  /// For an entry that took no time, so that its report can be shown.
  void NextAfterPause();
  void Progress(std::string msg) const;

  // These end the run.
  void End(const SyncReport& report);
  void Fail(std::string msg) { End({SyncReport::Kind::Failed, std::move(msg)}); }
  void FailFile(std::string msg) {
    StopAtFile();
    Report({SyncReport::Kind::FileFailed, std::move(msg)});
  }

  static std::string SizeText(std::optional<std::uint64_t> bytes);

  WorldInstance currentWorld_;

 private:
  bool IsUpload() const { return direction_ == Direction::Upload; }
  void FailListing();
  void HandleCompareList();

  Direction direction_;
  std::vector<Entry> compareList_;
  /// Counted from 0.
  std::size_t compareListIndex_ = 0;
};

}  // namespace tovimar::vudod
