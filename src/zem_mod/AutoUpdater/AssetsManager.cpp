#include "zem_mod/AutoUpdater/AssetsManager.h"

#include <algorithm>
#include <array>
#include <regex>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/data/Xml.h"
#include "engine/fs/Files.h"
#include "engine/fs/Paths.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Time.h"
#include "zem_mod/AutoUpdater/Installation.h"

namespace tovimar::autoupdater {
namespace {

constexpr std::string_view kTag = "AssetsManager";
constexpr std::size_t kLargestVersionFile = 1 << 16;

/// Every updater of this state by its id, for the reports of the file download.
struct GlobalInstances {
  std::uint64_t lastId = 0;
  std::map<std::uint64_t, AssetsManager*> byId;
};

std::vector<std::int64_t> Numbers(std::string_view version) {
  std::vector<std::int64_t> numbers;
  static const std::regex kDigits("[0-9]+");
  const std::string text(version);
  for (auto match = std::sregex_iterator(text.begin(), text.end(), kDigits);
       match != std::sregex_iterator(); ++match) {
    numbers.push_back(text::ParseInteger(match->str().substr(0, 15)).value_or(0));
  }
  return numbers;
}

std::string VersionStamp() { return FormatTime("%Y-%m-%d-%H-%M", ToLocalTime(UnixTime())); }

/// A "FullUpdatePackUrl" becomes the prefix before its first "coredownload".
std::string HostPrefix(std::string_view text) {
  if (text.ends_with('/')) return std::string(text);
  return std::string(text.substr(0, text.find("coredownload")));
}

/// The first three non-empty runs between commas; nothing when there are fewer.
std::optional<std::array<std::string_view, 3>> FirstFields(std::string_view line) {
  std::array<std::string_view, 3> fields;
  std::size_t found = 0;
  while (found < fields.size() && !line.empty()) {
    const std::size_t comma = line.find(',');
    const std::string_view field = line.substr(0, comma);
    if (!field.empty()) fields[found++] = field;
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  if (found < fields.size()) return std::nullopt;
  return fields;
}

/// Lines end with a line feed, a carriage return and a line feed, or a carriage return.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c != '\n' && c != '\r') continue;
    lines.push_back(text.substr(start, at - start));
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    start = at + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

std::string_view Describe(State state) {
  switch (state) {
    case State::UNCHECKED:
      return "尚未检查";
    case State::PREDOWNLOAD_VERSION:
    case State::DOWNLOADING_VERSION:
      return "正在检查版本…";
    case State::VERSION_CHECKED:
      return "版本已检查";
    case State::VERSION_ERROR:
      return "无法获取最新版本";
    case State::PREDOWNLOAD_MANIFEST:
    case State::DOWNLOADING_MANIFEST:
      return "正在获取文件列表…";
    case State::MANIFEST_DOWNLOADED:
      return "文件列表已获取";
    case State::MANIFEST_ERROR:
      return "无法获取文件列表";
    case State::PREDOWNLOAD_ASSETS:
    case State::DOWNLOADING_ASSETS:
      return "正在下载文件…";
    case State::ASSETS_DOWNLOADED:
      return "文件已下载";
    case State::ASSETS_ERROR:
      return "文件下载失败";
    case State::PREUPDATE:
    case State::UPDATING:
      return "正在安装更新…";
    case State::UPDATED:
      return "更新完成";
    case State::FAIL_TO_UPDATED:
      return "更新失败";
  }
  return {};
}

AssetsManager::AssetsManager() : id_(++Use<GlobalInstances>().lastId) {
  Use<GlobalInstances>().byId[id_] = this;
}

AssetsManager::~AssetsManager() {
  transfer_.Cancel();
  if (installation_) installation_->Stop();
  Use<GlobalInstances>().byId.erase(id_);
}

void AssetsManager::OnInit(const fs::Path& writablePath,
                           const std::optional<fs::Path>& config_filename,
                           EventCallback event_callback, MovingFileCallback moving_file_callback) {
  writablePath_ = fs::Resolve(writablePath).lexically_normal();
  if (!writablePath_.has_filename()) writablePath_ = writablePath_.parent_path();
  storagePath_ = writablePath_ / "caches";
  localVersionTxt_ = writablePath_ / defaultVersionFilename;
  event_callback_ = std::move(event_callback);
  moving_file_callback_ = std::move(moving_file_callback);
  log::Info(kTag, "writablePath: {}/, storagePath: {}/, version file: {}, config: {}",
            writablePath_.string(), storagePath_.string(), localVersionTxt_.string(),
            config_filename ? config_filename->string() : "none");
  RecoverInterruptedApply();
  if (config_filename) LoadConfig(*config_filename);
}

void AssetsManager::LoadConfig(const fs::Path& file) {
  const auto document = xml::ParseFile(fs::Resolve(file));
  if (!document) return log::Error(kTag, "file {} does not exist", file.string());
  for (const xml::Node* version : xml::Select(*document, "/configs/version"))
    configs_.version_url = version->InnerText();
  for (const xml::Node* host : xml::Select(*document, "/configs/hosts/host"))
    configs_.hosts.push_back(host->InnerText());
  log::Info(kTag, "version_url: {}, hosts: {}", configs_.version_url.value_or(""),
            text::Join(configs_.hosts, ", "));
}

void AssetsManager::Raise(State state, const std::optional<UpdateFailure>& failure) {
  if (event_callback_) event_callback_(state, failure);
}

void AssetsManager::Check(std::string_view version, std::function<void(bool)> callback) {
  Raise(State::PREDOWNLOAD_VERSION);
  hasVersionFile_ = fs::IsFile(localVersionTxt_);
  if (!hasVersionFile_ && !switchedToInstallation_ &&
      writablePath_ == fs::Resolve(GetEnvironment().dataFolder).lexically_normal()) {
    // A fresh data folder: the installation's own version file tells what is installed.
    switchedToInstallation_ = true;
    localVersionTxt_ = GetEnvironment().assetFolder / defaultVersionFilename;
    hasVersionFile_ = fs::IsFile(localVersionTxt_);
  }
  totalSize_ = 0;
  if (version.empty()) {
    ReadVersionFile();
  } else {
    curVersion_ = version;
  }
  RequestVersion(std::move(callback));
}

std::optional<std::string> AssetsManager::RecordedVersion(const fs::Path& file) {
  const auto content = fs::ReadFile(file, kLargestVersionFile);
  if (!content) return std::nullopt;
  std::string compact = *content;
  std::erase_if(compact, [](unsigned char c) { return std::isspace(c) != 0; });
  const std::size_t equals = compact.rfind('=');
  return equals == std::string::npos ? std::string() : compact.substr(equals + 1);
}

void AssetsManager::ReadVersionFile() {
  const auto recorded = RecordedVersion(localVersionTxt_);
  curVersion_ = recorded.value_or("0");
  if (!recorded) log::Warn(kTag, "file {} not FOUND", localVersionTxt_.string());
}

void AssetsManager::RequestVersion(std::function<void(bool)> callback) {
  const auto answer = [this, callback = std::move(callback)](bool succeeded) {
    if (!succeeded) Raise(State::VERSION_ERROR);
    if (callback) callback(succeeded);
  };
  if (!configs_.version_url || configs_.version_url->empty()) {
    log::Warn(kTag, "no version url is configured");
    return answer(false);
  }
  Raise(State::DOWNLOADING_VERSION);
  net::HttpRequest request{.url = fmt::format("{}?v={}", *configs_.version_url, VersionStamp())};
  net::Fetch(request, lifetime_.Bind([this, answer](const net::HttpResponse& response) {
    if (!TakeVersionReply(response)) {
      log::Warn(kTag, "failed to check the version, status: {}", response.status);
      return answer(false);
    }
    comparedVersion_ = CompareVersions(curVersion_, latestVersion_);
    needUpdate_ = comparedVersion_ == CheckVersionEnum::CheckVersion_FirstVersionChanged ||
                  comparedVersion_ == CheckVersionEnum::CheckVersion_SecondVersionChanged ||
                  comparedVersion_ == CheckVersionEnum::CheckVersion_ThirdVersionChanged;
    assetsCachesPath_ = storagePath_ / latestVersion_;
    if (const auto made = fs::CreateFolder(assetsCachesPath_); !made) {
      log::Warn(kTag, "{}", made.Message());
    }
    Raise(State::VERSION_CHECKED);
    answer(true);
  }));
}

bool AssetsManager::TakeVersionReply(const net::HttpResponse& response) {
  latestVersion_.clear();
  if (response.status != 200 || response.body.empty()) return false;
  const auto document = xml::Parse("<root>" + response.body + "</root>");
  if (!document) return false;
  if (const xml::Node* version = xml::SelectFirst(*document, "//UpdateVersion"))
    latestVersion_ = version->InnerText();
  std::vector<std::string> replyHosts;
  for (const xml::Node* url : xml::Select(*document, "//FullUpdatePackUrl")) {
    const std::string text = url->InnerText();
    if (text.empty()) {
      log::Info(kTag, "FullUpdatePackUrl not found");
      continue;
    }
    replyHosts.push_back(HostPrefix(text));
  }
  MergeHosts(replyHosts);
  if (latestVersion_.empty()) return false;
  // The version names a folder of the cache.
  if (!fs::Confine(storagePath_, latestVersion_) ||
      latestVersion_.find_first_of("/\\") != std::string::npos) {
    log::Warn(kTag, "the published version {:?} is no folder name", latestVersion_);
    latestVersion_.clear();
    return false;
  }
  return true;
}

void AssetsManager::MergeHosts(const std::vector<std::string>& replyHosts) {
  auto& hosts = configs_.hosts;
  std::size_t inserted = 0;
  for (const std::string& host : replyHosts) {
    hosts.insert(hosts.begin() + static_cast<std::ptrdiff_t>(inserted), host);
    ++inserted;
    const auto behind =
        std::find(hosts.begin() + static_cast<std::ptrdiff_t>(inserted), hosts.end(), host);
    if (behind == hosts.end()) continue;
    log::Info(kTag, "remove duplicates at {}", behind - hosts.begin() + 1);
    hosts.erase(behind);
  }
}

CheckVersionEnum AssetsManager::CompareVersions(std::string_view installed,
                                                std::string_view published) {
  using enum CheckVersionEnum;
  if (installed == "0") return CheckVersion_FirstVersionChanged;
  if (installed == published) return CheckVersion_SameAsLast;
  const auto mine = Numbers(installed);
  const auto theirs = Numbers(published);
  if (mine.size() < 3 || theirs.size() < 3) return CheckVersion_Error;
  constexpr CheckVersionEnum kChanged[] = {CheckVersion_FirstVersionChanged,
                                           CheckVersion_SecondVersionChanged,
                                           CheckVersion_ThirdVersionChanged};
  for (std::size_t part = 0; part < 3; ++part) {
    if (mine[part] < theirs[part]) return kChanged[part];
    if (mine[part] > theirs[part]) return CheckVersion_LocalVersionIsNewer;
  }
  return CheckVersion_SameAsLast;
}

std::int64_t AssetsManager::GetVersionNumberValue(std::string_view version) {
  const auto numbers = Numbers(version);
  if (numbers.size() < 3) return -1;
  return numbers[0] * 1000 * 1000 + numbers[1] * 1000 + numbers[2];
}

void AssetsManager::Download() {
  if (!needUpdate_) return;
  try_num_ = 1;
  if (configs_.hosts.empty()) {
    log::Warn(kTag, "there is no host to ask for the list");
    return Raise(State::MANIFEST_ERROR);
  }
  RequestManifest(0);
}

void AssetsManager::RequestManifest(std::size_t hostIndex) {
  if (hostIndex >= configs_.hosts.size()) return;
  validHostIndex_ = hostIndex;
  const std::string& host = configs_.hosts[hostIndex];
  const bool full = comparedVersion_ != CheckVersionEnum::CheckVersion_ThirdVersionChanged;
  const std::string url =
      full ? fmt::format("{}coredownload/{}/list/full.p", host, latestVersion_)
           : fmt::format("{}coredownload/{}/list/patch_{}.p", host, latestVersion_, curVersion_);
  Raise(State::PREDOWNLOAD_MANIFEST);
  log::Info(kTag, "asking {} for the list {}", host, url);
  Raise(State::DOWNLOADING_MANIFEST);
  net::Fetch({.url = url}, lifetime_.Bind([this, hostIndex](const net::HttpResponse& response) {
    const bool last = hostIndex + 1 >= configs_.hosts.size();
    if (response.status != 200 || response.body.empty()) {
      log::Warn(kTag, "no list from {}, status: {}", configs_.hosts[hostIndex], response.status);
      if (last) return Raise(State::MANIFEST_ERROR);
      return RequestManifest(hostIndex + 1);
    }
    Raise(State::MANIFEST_DOWNLOADED);
    if (!ParseManifest(response.body, configs_.hosts[hostIndex])) {
      return Raise(State::MANIFEST_ERROR);
    }
    DownloadAssets();
  }));
}

bool AssetsManager::ParseManifest(std::string_view text, std::string_view host) {
  // One walk of the cache in place of a look for each line.
  std::unordered_set<std::string> cached;
  std::error_code error;
  for (auto entry = std::filesystem::recursive_directory_iterator(assetsCachesPath_, error);
       !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    if (entry->is_regular_file(error)) cached.insert(entry->path().lexically_normal().string());
  }
  const std::vector<std::string_view> lines = Lines(text);
  // The new units go straight into the list, which does not move while they are added, so the
  // set of addresses can point into them; a refused list takes them out again.
  const std::size_t first = downloadUnits_.size();
  downloadUnits_.reserve(first + lines.size());
  std::unordered_set<std::string_view> urls;
  urls.reserve(downloadUnits_.capacity());
  for (const DownloadUnit& unit : downloadUnits_) urls.insert(unit.srcUrl);
  const std::string cachePrefix =
      assetsCachesPath_.empty() ? std::string() : assetsCachesPath_.string() + '/';
  std::int64_t total = 0;
  for (const std::string_view line : lines) {
    const auto fields = FirstFields(line);
    if (!fields) continue;
    const auto [name, md5, size] = *fields;
    if (FilterFile(name)) continue;

    std::string srcUrl;
    srcUrl.reserve(host.size() + name.size() + md5.size() + size.size() + 24);
    srcUrl.append(host).append("coredownload/update/").append(name);
    srcUrl.append(",").append(md5).append(",").append(size).append(".p");
    if (urls.contains(srcUrl)) {
      log::Debug(kTag, "found duplicated url: {}", srcUrl);
      continue;
    }
    std::string storageName = FilterStoragePath(name);
    // Links are looked at when the file is installed; here the name alone must stay inside.
    if (fs::LeavesFolder(storageName)) {
      log::Warn(kTag, "the list names a file outside the installation: {}", name);
      downloadUnits_.resize(first);
      return false;
    }
    std::string storagePath = cachePrefix + storageName;
    DownloadUnit& unit = downloadUnits_.emplace_back(
        DownloadUnit{.srcUrl = std::move(srcUrl),
                     .storagePath = std::move(storagePath),
                     .customId = std::string(name),
                     .storageName = std::move(storageName),
                     .md5 = std::string(md5),
                     .totalFileSize = text::ParseInteger(size).value_or(0)});
    if (!cached.empty() &&
        cached.contains(fs::Path(unit.storagePath).lexically_normal().string()) &&
        CheckMD5(unit.storagePath, unit.md5)) {
      unit.hasDownloaded = true;
      unit.PercentDone = 100;
      log::Info(kTag, "this file has existed: {}", unit.storagePath);
    }
    total = SaturatingAdd(total, std::max<std::int64_t>(unit.totalFileSize, 0));
    urls.insert(unit.srcUrl);
  }
  totalSize_ = SaturatingAdd(totalSize_, total);
  log::Info(kTag, "the length of downloadUnits:{}", downloadUnits_.size());
  return true;
}

void AssetsManager::DownloadCallback(std::uint64_t manager_id, std::string_view id,
                                     const DownloadReport& report) {
  const auto& instances = Use<GlobalInstances>().byId;
  const auto found = instances.find(manager_id);
  if (found == instances.end()) return;
  AssetsManager& manager = *found->second;
  if (manager.download_next_asset_index_ >= manager.downloadUnits_.size() ||
      manager.downloadUnits_[manager.download_next_asset_index_].customId != id) {
    return;
  }
  manager.OnReport(report);
}

bool AssetsManager::FilterFile(std::string_view /*filename*/) { return false; }

std::string AssetsManager::FilterStoragePath(std::string_view filename) {
  return std::string(filename);
}

std::optional<std::string> AssetsManager::GetMD5(const fs::Path& filename) {
  const auto content = fs::ReadFile(filename);
  if (!content) return std::nullopt;
  return digest::Md5(*content);
}

bool AssetsManager::CheckMD5(const fs::Path& filename, std::string_view md5) {
  const auto digest = GetMD5(filename);
  return digest && *digest == md5;
}

}  // namespace tovimar::autoupdater
