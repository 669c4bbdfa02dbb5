#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "zem_mod/AutoUpdater/AssetsManager.h"

namespace tovimar::autoupdater::detail {

/// What installing one file of the list came to.
struct UnitOutcome {
  std::optional<std::pair<fs::Path, UpdateFailedReason>> failure;
  /// The destination, once its move was tried; what the moving-file callback is told.
  std::optional<fs::Path> moved;
  std::optional<HeldVersionFile> versionFile;
};

/// How the end of Apply went: the version file installed, or why not.
struct FinishOutcome {
  bool installed = false;
  std::optional<UpdateFailure> failure;
  fs::Path versionFile;
};

/// The file work of Apply: checking, unpacking and moving each file, setting aside what it
/// replaces, and the end with the delete list and the version file. It runs on a worker state, one
/// step at a time; the updater hands it over for a step and takes it back with the step's result.
class Installation {
 public:
  Installation(fs::Path root, fs::Path storage)
      : root_(std::move(root)), storage_(std::move(storage)) {}

  /// Opens the journal of an Apply that installs `version`; fails while an earlier one's stands.
  Result<> Begin(std::string_view version);
  UnitOutcome Install(const DownloadUnit& unit, std::size_t position, std::size_t count);
  /// The delete list, then, unless a file failed before, the version file; the journal ends.
  FinishOutcome Finish(bool failedBefore, std::optional<HeldVersionFile> versionFile,
                       std::string_view latestVersion, const fs::Path& versionCache);
  void DeleteOldFiles();
  void EndJournal();

  /// Runs one step unless Stop came first; nothing then.
  template <typename Work>
  auto Step(Work& work) -> std::optional<decltype(work(*this))> {
    const std::scoped_lock lock(stepping_);
    if (stopped_) return std::nullopt;
    return work(*this);
  }
  /// Waits for the step under way and refuses those that follow: the updater has gone, and the
  /// next one may take the installation back.
  void Stop() {
    const std::scoped_lock lock(stepping_);
    stopped_ = true;
  }

 private:
  /// Before Apply replaces or deletes a file, or adds one: keeps what was there, or notes the new.
  Result<> SetAside(const fs::Path& destination);
  /// Before the version file goes in: the journal learns its version and keeps the old one.
  Result<> NoteVersionFile(const fs::Path& incoming, const fs::Path& destination);

  const fs::Path root_;
  const fs::Path storage_;
  /// What this Apply has set aside, as paths below the root.
  std::set<std::string> setAside_;
  std::mutex stepping_;
  bool stopped_ = false;
};

}  // namespace tovimar::autoupdater::detail
