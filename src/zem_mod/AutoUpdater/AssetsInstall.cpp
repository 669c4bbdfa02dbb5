// The second half of the updater: the download passes, the progress and Apply.

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/fs/Compression.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Process.h"
#include "engine/runtime/Runtime.h"
#include "zem_mod/AutoUpdater/Installation.h"

namespace tovimar::autoupdater {
namespace {

constexpr std::string_view kTag = "AssetsManager";
constexpr int try_redownload_max_num = 3;
constexpr Duration kApplyPeriod = 100ms;
/// Where Apply's file work runs.
constexpr std::string_view kInstallState = "autoupdater_install";
constexpr std::string_view kDeleteList = "deletefile.list";
// Below the cache folder; a published version is three numbers, so no version folder has a name
// that starts with a dot.
constexpr std::string_view kJournal = ".applying";
/// Where a journal goes as it ends, so that it is whole or gone, never half removed.
constexpr std::string_view kEndedJournal = ".applied";
constexpr std::size_t kLargestVersionFile = 1 << 16;
constexpr std::string_view kJournalVersion = "version";
constexpr std::string_view kReplaced = "replaced";
constexpr std::string_view kCreated = "created";

/// The files below a folder, as paths relative to it.
std::vector<fs::Path> FilesBelow(const fs::Path& folder) {
  std::vector<fs::Path> files;
  std::error_code error;
  for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
       !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    if (!entry->is_directory(error)) files.push_back(entry->path().lexically_relative(folder));
  }
  return files;
}

bool IsVersionFile(const fs::Path& destination, const fs::Path& root) {
  return text::ToLower(destination.filename().string()) == AssetsManager::defaultVersionFilename &&
         destination.parent_path() == root;
}

/// The storage path less the last extension of its file name; nothing when it has none.
std::optional<fs::Path> WithoutExtension(const fs::Path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return path.parent_path() / name.substr(0, dot);
}

void RemoveStored(const fs::Path& stored) {
  if (const auto removed = fs::RemoveFile(stored); !removed)
    log::Error(kTag, "failed to delete file: {}", stored.string());
}

void EndJournalIn(const fs::Path& storage) {
  const fs::Path ended = storage / kEndedJournal;
  Result<> removed = fs::RemoveFolder(ended);
  if (removed && fs::IsFolder(storage / kJournal)) removed = fs::Move(storage / kJournal, ended);
  if (removed) removed = fs::RemoveFolder(ended);
  if (!removed) log::Warn(kTag, "{}", removed.Message());
}

}  // namespace

void AssetsManager::DownloadAssets() {
  Raise(State::PREDOWNLOAD_ASSETS);
  download_next_asset_index_ = 0;
  DownloadNext();
}

void AssetsManager::DownloadNext() {
  while (download_next_asset_index_ < downloadUnits_.size() &&
         downloadUnits_[download_next_asset_index_].hasDownloaded) {
    ++download_next_asset_index_;
  }
  if (download_next_asset_index_ >= downloadUnits_.size()) return EndPass();

  const DownloadUnit& unit = downloadUnits_[download_next_asset_index_];
  log::Info(kTag, "downloading: {}", unit.srcUrl);
  log::Info(kTag, "temp storagePath: {}", unit.storagePath);
  const std::size_t index = download_next_asset_index_;
  const auto report = [this, index, id = unit.customId](const DownloadReport& progress) {
    // A report of an earlier transfer arrives after its unit has been given up.
    if (index == download_next_asset_index_) DownloadCallback(id_, id, progress);
  };
  transfer_ = net::Download(
      {.url = unit.srcUrl}, unit.storagePath,
      lifetime_.Bind(
          [report, path = fs::Path(unit.storagePath)](const net::HttpResponse& response) {
            const auto size = fs::Stat(path);
            report({.rcode = response.status,
                    .code = response.status == 200 ? 0 : 1,
                    .PercentDone = response.status == 200 ? 100 : 0,
                    .totalFileSize = size ? static_cast<std::int64_t>(size->size) : 0});
          }),
      lifetime_.Bind([report](const net::DownloadProgress& progress) {
        if (!progress.total || *progress.total <= 0 || progress.received >= *progress.total) return;
        report({.PercentDone = static_cast<int>(progress.received * 100 / *progress.total),
                .totalFileSize = *progress.total});
      }));
}

void AssetsManager::OnReport(const DownloadReport& report) {
  Raise(State::DOWNLOADING_ASSETS);
  DownloadUnit& unit = downloadUnits_[download_next_asset_index_];
  if ((report.rcode && *report.rcode != 200) || (report.code && *report.code != 0)) {
    log::Warn(kTag, "download failed: {}, code: {}", unit.srcUrl, report.code.value_or(0));
    failedDownloadUnits_.push_back(download_next_asset_index_);
    ++download_next_asset_index_;
    return DownloadNext();
  }
  unit.PercentDone = report.PercentDone;
  if (report.PercentDone < 100) return;
  if (report.totalFileSize != unit.totalFileSize) {
    log::Warn(kTag, "the size of this file is wrong possibly due to slow connection: {}",
              unit.storagePath);
  }
  unit.hasDownloaded = true;
  ++download_next_asset_index_;
  DownloadNext();
}

void AssetsManager::EndPass() {
  if (!failedDownloadUnits_.empty()) {
    log::Info(kTag, "download assets uncompleted by loop:{}", try_num_);
    if (try_num_ >= try_redownload_max_num) return Raise(State::ASSETS_ERROR);
    ++try_num_;
    failedDownloadUnits_.clear();
    return DownloadAssets();
  }
  log::Info(kTag, "all of assets have been downloaded");
  isAllDownloaded_ = true;
  Raise(State::ASSETS_DOWNLOADED);
}

double AssetsManager::GetPercent() const {
  if (totalSize_ <= 0) return 0;
  double done = 0;
  for (const DownloadUnit& unit : downloadUnits_) {
    done += unit.hasDownloaded ? static_cast<double>(unit.totalFileSize)
                               : static_cast<double>(unit.totalFileSize) * unit.PercentDone / 100;
  }
  return done / static_cast<double>(totalSize_);
}

std::int64_t AssetsManager::GetDownloadedSize() const {
  return static_cast<std::int64_t>(GetPercent() * static_cast<double>(totalSize_));
}

bool AssetsManager::Decompress(const fs::Path& sourceFileName, const fs::Path& destFileName) {
  if (sourceFileName.empty() || destFileName.empty()) return false;
  const auto packed = fs::ReadFile(sourceFileName);
  if (!packed) return false;
  const auto data = compression::Gunzip(*packed, fs::kMaxReadBytes);
  if (!data) return false;
  return static_cast<bool>(fs::WriteFile(destFileName, *data, {.durable = false}));
}

void AssetsManager::EndJournal() { EndJournalIn(storagePath_); }

void AssetsManager::RecoverInterruptedApply() {
  if (const auto removed = fs::RemoveFolder(storagePath_ / kEndedJournal); !removed)
    log::Warn(kTag, "{}", removed.Message());
  const fs::Path journal = storagePath_ / kJournal;
  if (!fs::IsFolder(journal)) return;
  const std::string installing = RecordedVersion(journal / kJournalVersion).value_or("");
  if (installing.empty() || RecordedVersion(writablePath_ / defaultVersionFilename) != installing) {
    log::Warn(kTag, "an update to {} was cut short: the installation goes back", installing);
    const std::string created = fs::ReadFile(journal / kCreated).ValueOr("");
    // A line without its line break was never written whole.
    for (const std::string& added :
         text::Split(std::string_view(created).substr(0, created.rfind('\n') + 1), "\n")) {
      const auto path = fs::Confine(writablePath_, added);
      if (added.empty() || !path) continue;
      if (const auto removed = fs::RemoveFile(*path); !removed)
        return log::Error(kTag, "{}", removed.Message());
    }
    for (const fs::Path& kept : FilesBelow(journal / kReplaced)) {
      if (const auto moved = fs::Move(journal / kReplaced / kept, writablePath_ / kept); !moved)
        return log::Error(kTag, "{}", moved.Message());
    }
  }
  EndJournal();
}

void AssetsManager::Apply() {
  // A second Apply would start over while the worker still installs for the first.
  if (installation_) return log::Warn(kTag, "the update is being installed already");
  Raise(State::PREUPDATE);
  applyIndex_ = 0;
  failedUpdateFiles_.clear();
  versionFile_.reset();
  installation_ = std::make_shared<detail::Installation>(writablePath_, storagePath_);
  Install([version = latestVersion_](
              detail::Installation& installation) { return installation.Begin(version); },
          [this](const Result<>& opened) {
            if (!opened) {
              // Without the journal a kill could leave half of each version, so nothing is
              // installed.
              log::Error(kTag, "{}", opened.Message());
              installation_.reset();
              return Raise(State::FAIL_TO_UPDATED);
            }
            applyTimer_ = Timer::Every(0ms, kApplyPeriod, lifetime_.Bind([this] { ApplyNext(); }));
          });
}

template <typename Work, typename Then>
void AssetsManager::Install(Work work, Then then) {
  installing_ = true;
  const Mailbox worker = Runtime::Current().StartState(kInstallState);
  // Unpacking takes a processor for a while; the frames come first.
  worker.Post([] { SetThreadPriority(ThreadPriority::Background); });
  // The handler goes there and back, so that what it holds ends in this state.
  worker.Post([installation = installation_, work = std::move(work),
               caller = tovimar::State::Current().GetMailbox(),
               done = lifetime_.Bind([this, then = std::move(then)](const auto& result) {
                 installing_ = false;
                 then(result);
               })]() mutable {
    auto result = installation->Step(work);
    if (!result) return;
    caller.Post([result = std::move(*result), done = std::move(done)]() mutable { done(result); });
  });
}

void AssetsManager::ApplyNext() {
  // A slow disk holds the next file back until the one before is in.
  if (installing_) return;
  if (applyIndex_ >= downloadUnits_.size()) return FinishApply();
  const std::size_t position = ++applyIndex_;
  const std::size_t count = downloadUnits_.size();
  Install(
      [unit = downloadUnits_[position - 1], position, count](detail::Installation& installation) {
        return installation.Install(unit, position, count);
      },
      [this, position, count](const detail::UnitOutcome& outcome) {
        if (outcome.failure) failedUpdateFiles_.insert(*outcome.failure);
        if (outcome.versionFile) versionFile_ = outcome.versionFile;
        if (outcome.moved && moving_file_callback_)
          moving_file_callback_(*outcome.moved, position, count);
      });
}

void AssetsManager::FinishApply() {
  applyTimer_.Stop();
  Install(
      [failed = !failedUpdateFiles_.empty(), versionFile = versionFile_, version = latestVersion_,
       cache = assetsCachesPath_](detail::Installation& installation) {
        return installation.Finish(failed, versionFile, version, cache);
      },
      [this](const detail::FinishOutcome& outcome) {
        needUpdate_ = false;
        installation_.reset();
        if (!failedUpdateFiles_.empty()) {
          // A failure that is reported keeps what went in, and the old version recorded.
          const auto& [destination, reason] = *failedUpdateFiles_.begin();
          return Raise(State::FAIL_TO_UPDATED, UpdateFailure{destination, reason});
        }
        if (!outcome.installed) return Raise(State::FAIL_TO_UPDATED, outcome.failure);
        hasVersionFile_ = true;
        localVersionTxt_ = outcome.versionFile;
        Raise(State::UPDATED);
      });
}

void AssetsManager::DeleteOldFiles() {
  detail::Installation(writablePath_, storagePath_).DeleteOldFiles();
}

namespace detail {

Result<> Installation::Begin(std::string_view version) {
  const fs::Path journal = storage_ / kJournal;
  setAside_.clear();
  // Only a start that could not take an earlier Apply back leaves its journal, which then holds
  // the only copy of the files that it replaced.
  if (fs::IsFolder(journal)) return Fail("an earlier update could not be taken back");
  return fs::WriteFile(journal / kJournalVersion, fmt::format("ver={}\n", version));
}

Result<> Installation::NoteVersionFile(const fs::Path& incoming, const fs::Path& destination) {
  const fs::Path journal = storage_ / kJournal;
  // A kill after the new file went in keeps the new version only if the journal names the version
  // that this file records, whatever the server announced.
  const auto recorded = fs::ReadFile(incoming, kLargestVersionFile);
  if (!recorded) return recorded.GetError();
  if (auto noted = fs::WriteFile(journal / kJournalVersion, *recorded, {.durable = false}); !noted)
    return noted;
  // The old file stays in place until the new one replaces it at once; a kill before that takes
  // the files back to its version, and the journal keeps a copy of it for that.
  const fs::Path relative = destination.lexically_relative(root_);
  if (!setAside_.insert(relative.string()).second) return {};
  if (!fs::IsFile(destination)) return fs::AppendFile(journal / kCreated, relative.string() + "\n");
  const auto old = fs::ReadFile(destination, kLargestVersionFile);
  if (!old) return old.GetError();
  return fs::WriteFile(journal / kReplaced / relative, *old, {.durable = false});
}

Result<> Installation::SetAside(const fs::Path& destination) {
  const fs::Path relative = destination.lexically_relative(root_);
  // Set aside once: a second change of the same file keeps the first one's original.
  if (!setAside_.insert(relative.string()).second) return {};
  const fs::Path journal = storage_ / kJournal;
  if (fs::IsFile(destination)) return fs::Move(destination, journal / kReplaced / relative);
  // One line, written at once, so a kill leaves it whole or absent. Like the installed files, the
  // list need not wait for the disk: it guards against a kill, not against a power cut.
  return fs::AppendFile(journal / kCreated, relative.string() + "\n");
}

void Installation::EndJournal() { EndJournalIn(storage_); }

UnitOutcome Installation::Install(const DownloadUnit& unit, std::size_t position,
                                  std::size_t count) {
  UnitOutcome outcome;
  const auto fail = [&](fs::Path destination, UpdateFailedReason reason) {
    outcome.failure.emplace(std::move(destination), reason);
    RemoveStored(unit.storagePath);
    return outcome;
  };
  // A link inside the installation must not lead the file out of it.
  const auto confined = fs::Confine(root_, unit.storageName);
  if (!confined) {
    log::Error(kTag, "failed to move file: {} -> {}", unit.storagePath, unit.storageName);
    return fail(root_ / unit.storageName, UpdateFailedReason::Move);
  }
  const fs::Path destinationWithExtension = *confined;
  const auto decompressed = WithoutExtension(unit.storagePath);
  const auto destination = WithoutExtension(destinationWithExtension);
  const fs::Path named = destination.value_or(destinationWithExtension);

  const auto size = fs::Stat(unit.storagePath);
  const bool sizeFits = unit.totalFileSize <= 0 ||
                        (size && static_cast<std::int64_t>(size->size) == unit.totalFileSize);
  if (!sizeFits || !AssetsManager::CheckMD5(unit.storagePath, unit.md5)) {
    log::Error(kTag, "failed to compare md5 file: {}", unit.storagePath);
    return fail(named, UpdateFailedReason::MD5);
  }
  if (!decompressed || !AssetsManager::Decompress(unit.storagePath, *decompressed)) {
    log::Error(kTag, "failed to uncompress file: {}", unit.storagePath);
    return fail(named, UpdateFailedReason::Uncompress);
  }
  if (IsVersionFile(*destination, root_)) {
    outcome.versionFile = HeldVersionFile{unit.storagePath, *decompressed, *destination};
    return outcome;
  }
  RemoveStored(unit.storagePath);
  Result<> moved = SetAside(*destination);
  if (moved) moved = fs::Move(*decompressed, *destination);
  if (!moved) {
    log::Error(kTag, "failed to move file: {} -> {}", decompressed->string(),
               destination->string());
    outcome.failure.emplace(*destination, UpdateFailedReason::Move);
  }
  log::Info(kTag, "moving file({}/{}):{}", position, count, destination->string());
  outcome.moved = *destination;
  return outcome;
}

FinishOutcome Installation::Finish(bool failedBefore, std::optional<HeldVersionFile> versionFile,
                                   std::string_view latestVersion, const fs::Path& versionCache) {
  DeleteOldFiles();
  FinishOutcome outcome;
  const auto fail = [&](std::optional<UpdateFailure> failure) {
    EndJournal();
    outcome.failure = std::move(failure);
    return outcome;
  };
  if (failedBefore) return fail(std::nullopt);
  const fs::Path versionDestination = root_ / AssetsManager::defaultVersionFilename;
  if (!versionFile) {
    if (latestVersion.empty()) {
      log::Error(kTag, "can't find latest version to update at last");
      return fail(std::nullopt);
    }
    const fs::Path written = versionCache / AssetsManager::defaultVersionFilename;
    if (const auto saved = fs::WriteFile(written, fmt::format("ver={}\n", latestVersion)); !saved) {
      log::Error(kTag, "failed to move file: {} -> {}", written.string(),
                 versionDestination.string());
      return fail(UpdateFailure{versionDestination, UpdateFailedReason::Move});
    }
    versionFile = HeldVersionFile{{}, written, versionDestination};
  } else {
    RemoveStored(versionFile->stored);
  }
  if (const auto noted = NoteVersionFile(versionFile->decompressed, versionFile->destination);
      !noted) {
    log::Error(kTag, "failed to move file: {} -> {}: {}", versionFile->decompressed.string(),
               versionFile->destination.string(), noted.Message());
    return fail(UpdateFailure{versionFile->destination, UpdateFailedReason::Move});
  }
  // The files went in without waiting for the disk; the version must not be recorded before them,
  // or a power cut could leave an installation that counts as current with files missing.
  if (const auto flushed = fs::FlushFileSystem(root_); !flushed) {
    log::Warn(kTag, "the installed files may not be on the disk yet: {}", flushed.Message());
  }
  if (const auto moved = fs::Move(versionFile->decompressed, versionFile->destination); !moved) {
    log::Error(kTag, "failed to move file: {} -> {}", versionFile->decompressed.string(),
               versionFile->destination.string());
    return fail(UpdateFailure{versionFile->destination, UpdateFailedReason::Move});
  }
  EndJournal();
  if (const auto removed = fs::RemoveFolder(storage_); !removed)
    log::Warn(kTag, "{}", removed.Message());
  outcome.installed = true;
  outcome.versionFile = versionFile->destination;
  return outcome;
}

void Installation::DeleteOldFiles() {
  const fs::Path list = root_ / kDeleteList;
  log::Info(kTag, "beginning delete old files from:{}", list.string());
  const auto content = fs::ReadFile(list, 16 << 20);
  if (!content) {
    log::Info(kTag, "can't open file:{}", list.string());
  } else {
    for (std::string entry : text::Split(*content, ",")) {
      std::erase_if(entry, [](unsigned char c) { return std::isspace(c) != 0; });
      if (entry.empty()) continue;
      const auto path = fs::Confine(root_, entry);
      if (!path) {
        log::Warn(kTag, "the delete list names a file outside the installation: {}", entry);
        continue;
      }
      if (!fs::IsFile(*path)) continue;
      // During Apply the file is kept aside first, unless an earlier step kept its original.
      const bool applying = fs::IsFolder(storage_ / kJournal);
      if ((applying && !SetAside(*path)) || !fs::RemoveFile(*path))
        log::Warn(kTag, "can't delete the file:{}", path->string());
    }
  }
  log::Info(kTag, "finished delete old files from:{}", list.string());
}

}  // namespace detail
}  // namespace tovimar::autoupdater
