#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/fs/Paths.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Timer.h"

namespace tovimar::autoupdater {

/// The numbers are part of what the event handler receives.
enum class State {
  UNCHECKED = 1,
  PREDOWNLOAD_VERSION = 2,
  DOWNLOADING_VERSION = 3,
  VERSION_CHECKED = 4,
  VERSION_ERROR = 5,
  PREDOWNLOAD_MANIFEST = 6,
  DOWNLOADING_MANIFEST = 7,
  MANIFEST_DOWNLOADED = 8,
  MANIFEST_ERROR = 9,
  PREDOWNLOAD_ASSETS = 10,
  DOWNLOADING_ASSETS = 11,
  ASSETS_DOWNLOADED = 12,
  ASSETS_ERROR = 13,
  PREUPDATE = 14,
  UPDATING = 15,
  UPDATED = 16,
  FAIL_TO_UPDATED = 17,
};

/// Continues the numbering of State.
enum class UpdateFailedReason { MD5 = 18, Uncompress = 19, Move = 20 };

enum class CheckVersionEnum {
  CheckVersion_SameAsLast = 0,
  CheckVersion_FirstVersionChanged = 1,
  CheckVersion_SecondVersionChanged = 2,
  CheckVersion_ThirdVersionChanged = 3,
  CheckVersion_LocalVersionIsNewer = 100,
  CheckVersion_Error = -1,
};

/// One file of the list.
struct DownloadUnit {
  std::string srcUrl;
  /// Where the downloaded, still compressed file is kept. Text, not a path: a list of many
  /// thousand files would spend most of its reading on splitting paths that only a few need.
  std::string storagePath;
  /// The list name.
  std::string customId;
  std::string storageName;
  std::string md5;
  bool hasDownloaded = false;
  /// From the list; 0 when that field is no number.
  std::int64_t totalFileSize = 0;
  int PercentDone = 0;
};

/// What the file download says about the file under way.
struct DownloadReport {
  std::optional<int> rcode;
  std::optional<int> code;
  int PercentDone = 0;
  std::int64_t totalFileSize = 0;
};

/// The file that `FAIL_TO_UPDATED` names, when it names one.
struct UpdateFailure {
  fs::Path destination;
  UpdateFailedReason reason;
};

namespace detail {
class Installation;

/// The version file of the list, held back until every other file is in.
struct HeldVersionFile {
  fs::Path stored;
  fs::Path decompressed;
  fs::Path destination;
};
}  // namespace detail

/// Brings an installation up to the version that the update server publishes, in three steps
/// that the caller starts one after another: Check, Download, Apply. Installed files go below the
/// root given to OnInit; downloads wait in its "caches/" folder until Apply has verified them, and
/// the version file is written last, so a run cut short leaves the old version recorded.
///
/// While Apply runs, what it replaces or deletes is set aside in "caches/.applying/", with a note
/// of what it adds. A run that ends, well or with a failure, drops them; one that was killed leaves
/// them, and the next OnInit takes the installation back to the old version, or, when the new
/// version file was already in place, keeps the new one. So the installation is never half of each.
///
/// Names from the server (the version, the list's file names, the delete list's entries) are
/// confined to the root. One updater serves one run.
///
/// Apply checks, unpacks and moves the files on a worker state, one file at a time and in the same
/// order as they would go in here, so the frame only sees the progress.
class AssetsManager {
 public:
  static constexpr std::string_view defaultVersionFilename = "version.txt";

  using EventCallback = std::function<void(State, const std::optional<UpdateFailure>&)>;
  /// The destination, its place in the list from 1, and the list's length.
  using MovingFileCallback =
      std::function<void(const fs::Path& destination, std::size_t position, std::size_t count)>;

  struct Configs {
    std::optional<std::string> version_url;
    /// URL prefixes, each ending with "/".
    std::vector<std::string> hosts;
  };

  AssetsManager();
  AssetsManager(const AssetsManager&) = delete;
  AssetsManager& operator=(const AssetsManager&) = delete;
  virtual ~AssetsManager();

  /// Without a configuration file the updater has no version URL and no hosts.
  void OnInit(const fs::Path& writablePath, const std::optional<fs::Path>& config_filename,
              EventCallback event_callback, MovingFileCallback moving_file_callback = {});
  /// Learns the published version and compares it with `version`, or with the version file's
  /// when `version` is empty. `callback` gets whether the server answered with a version.
  void Check(std::string_view version, std::function<void(bool)> callback);
  /// Fetches the list and then each file on it; nothing when no update is needed.
  void Download();
  /// Installs what Download fetched, one file per 100 ms (or as soon as the one before is in, when
  /// that takes longer), the version file last.
  void Apply();

  bool IsNeedUpdate() const { return needUpdate_; }
  bool HasVersionFile() const { return hasVersionFile_; }
  const std::string& GetCurVersion() const { return curVersion_; }
  const std::string& GetLatestVersion() const { return latestVersion_; }
  CheckVersionEnum GetComparedVersion() const { return comparedVersion_; }
  const Configs& GetConfigs() const { return configs_; }
  const std::vector<DownloadUnit>& GetDownloadUnits() const { return downloadUnits_; }
  std::uint64_t Id() const { return id_; }

  /// The downloaded share of the total size, from 0 to 1.
  double GetPercent() const;
  std::int64_t GetTotalSize() const { return totalSize_; }
  std::int64_t GetDownloadedSize() const;
  bool IsAllDownloaded() const { return isAllDownloaded_; }

  /// major × 1000000 + second × 1000 + third; -1 without three numbers.
  static std::int64_t GetVersionNumberValue(std::string_view version);
  static CheckVersionEnum CompareVersions(std::string_view installed, std::string_view published);

  /// Where the file download's reports arrive; one for an updater that no longer exists, or for a
  /// file that is not the one under way, is dropped.
  static void DownloadCallback(std::uint64_t manager_id, std::string_view id,
                               const DownloadReport& report);

  /// Gunzips one file into another; an empty result is a valid file.
  static bool Decompress(const fs::Path& sourceFileName, const fs::Path& destFileName);
  static std::optional<std::string> GetMD5(const fs::Path& filename);
  static bool CheckMD5(const fs::Path& filename, std::string_view md5);
  void DeleteOldFiles();
  /// Adds the list's files, as they come from `host`, to the download list; false, adding none,
  /// when a name leaves the root. Needs the version that Check found.
  bool ParseManifest(std::string_view text, std::string_view host);

 protected:
  /// True leaves that line of the list out.
  virtual bool FilterFile(std::string_view filename);
  /// The path below the root under which a file is stored and installed.
  virtual std::string FilterStoragePath(std::string_view filename);

 private:
  /// What follows the last "=" of a version file, blanks left out; nothing when it cannot be read.
  static std::optional<std::string> RecordedVersion(const fs::Path& file);
  void LoadConfig(const fs::Path& file);
  void Raise(State state, const std::optional<UpdateFailure>& failure = {});
  void ReadVersionFile();
  void RequestVersion(std::function<void(bool)> callback);
  bool TakeVersionReply(const net::HttpResponse& response);
  void MergeHosts(const std::vector<std::string>& replyHosts);
  void RequestManifest(std::size_t hostIndex);

  void DownloadAssets();
  void DownloadNext();
  void OnReport(const DownloadReport& report);
  void EndPass();
  void ApplyNext();
  /// Runs `work` on the installation in the worker state and `then` here with its result.
  template <typename Work, typename Then>
  void Install(Work work, Then then);
  void FinishApply();
  void EndJournal();
  void RecoverInterruptedApply();

  std::uint64_t id_;
  Configs configs_;
  fs::Path writablePath_;
  fs::Path storagePath_;
  fs::Path localVersionTxt_;
  fs::Path assetsCachesPath_;
  std::string curVersion_;
  std::string latestVersion_;
  CheckVersionEnum comparedVersion_ = CheckVersionEnum::CheckVersion_Error;
  bool needUpdate_ = false;
  bool hasVersionFile_ = false;
  bool switchedToInstallation_ = false;
  std::vector<DownloadUnit> downloadUnits_;
  std::size_t validHostIndex_ = 0;
  std::int64_t totalSize_ = 0;
  EventCallback event_callback_;
  MovingFileCallback moving_file_callback_;

  std::size_t download_next_asset_index_ = 0;
  int try_num_ = 1;
  std::vector<std::size_t> failedDownloadUnits_;
  std::map<fs::Path, UpdateFailedReason> failedUpdateFiles_;
  bool isAllDownloaded_ = false;
  std::optional<detail::HeldVersionFile> versionFile_;
  std::size_t applyIndex_ = 0;
  /// Belongs to the worker while a step runs there (`installing_`), and here otherwise.
  std::shared_ptr<detail::Installation> installation_;
  bool installing_ = false;
  net::HttpCall transfer_;
  Timer applyTimer_;
  Lifetime lifetime_;
};

/// The text of a state, as the updater's page shows it.
std::string_view Describe(State state);

}  // namespace tovimar::autoupdater
