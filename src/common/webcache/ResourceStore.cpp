#include "common/webcache/ResourceStore.h"

#include "common/webcache/CaptureTask.h"
#include "common/webcache/TaskManager.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Time.h"

namespace tovimar::common {
namespace {

constexpr std::string_view kDefaultPolicy = "access plus 1 day";
/// A policy this long, well over a year, asks for the stored copy or nothing.
constexpr std::chrono::seconds kNeverFetch{47959200};
constexpr std::string_view kCapturedFilenameHeader = "X-Captured-Filename";

void GiveUp(const std::vector<std::string>& urls, const CaptureOptions& options) {
  for (const std::string& url : urls) {
    options.callbackProgressFunc({.state = DownloadState::Terminated}, options.ContextFor(url));
  }
}

}  // namespace

ResourceStore::ResourceStore(ServerType type, std::string dbName)
    : LocalServer(type, std::move(dbName)) {}

bool ResourceStore::CreateOrOpen(std::string_view securityOrigin, std::string name,
                                 std::string requiredCookie) {
  if (!GetDB()) return false;
  const auto findOrMakeRecords = [&]() -> Result<> {
    if (!LocalServer::CreateOrOpen(securityOrigin, name, std::move(requiredCookie))) {
      return Fail("cannot open the store {}", name);
    }
    if (GetDB()->FindVersion(GetServerId(), ReadyState::Current)) return {};
    const auto version = GetDB()->InsertVersion(GetServerId(), ReadyState::Current);
    return version ? Result<>() : version.GetError();
  };
  if (!Succeeded(GetDB()->Transaction(findOrMakeRecords))) return false;
  Flush();
  return TakeCurrentVersion();
}

bool ResourceStore::Open(RowId serverId) {
  return LocalServer::Open(serverId) && TakeCurrentVersion();
}

bool ResourceStore::Clone(const ResourceStore& other) {
  return LocalServer::Clone(other) && TakeCurrentVersion();
}

bool ResourceStore::GetFile(const std::optional<CachePolicy>& policy, std::vector<std::string> urls,
                            CaptureOptions options) {
  const CachePolicy rule = policy.value_or(CachePolicy(kDefaultPolicy));
  std::erase_if(urls, [&](const std::string& url) { return ServeFresh(url, rule, options); });
  if (urls.empty()) return true;
  if (rule.GetLifetime() >= kNeverFetch) {
    GiveUp(urls, options);
    return true;
  }

  auto request = Use<TaskManager>().new_request(std::move(urls));
  if (!request) {
    return Succeeded(
        Fail("warning: update ignored, since there is already a same request being processed. "));
  }
  request->options = std::move(options);
  if (const auto task = CaptureTask::Create(shared_from_this(), *request)) {
    task->Run();
  } else {
    for (const std::string& url : request->urls) Use<TaskManager>().ReleaseUrl(url);
    GiveUp(request->urls, request->options);
  }
  return true;
}

std::optional<CacheItem> ResourceStore::GetItem(std::string_view url, bool infoOnly) {
  if (!CheckOpen()) return std::nullopt;
  if (isMemoryMode_) {
    const auto found = memDb_.find(url);
    return found == memDb_.end() ? std::nullopt : std::optional(found->second);
  }
  auto entry = GetDB()->FindEntry(versionId_, url);
  if (!entry) return std::nullopt;
  auto payload = GetDB()->FindPayload(entry->payloadId, infoOnly);
  if (!payload) {
    log::Warn(kLogTag,
              "warning: ResourceStore item {} are expected to have a payload. But it does not.",
              url);
    return std::nullopt;
  }
  return CacheItem{std::move(*entry), std::move(*payload)};
}

std::optional<std::string> ResourceStore::GetCapturedFileName(std::string_view url) {
  const auto headers = GetAllHeaders(url);
  if (!headers) return std::nullopt;
  return net::HeaderValue(*headers, kCapturedFilenameHeader);
}

std::optional<net::Headers> ResourceStore::GetAllHeaders(std::string_view url) {
  const auto item = GetItemInfo(url);
  return item ? std::optional(item->payload.headers) : std::nullopt;
}

bool ResourceStore::PutItem(CacheItem item, bool forceFlush) {
  if (!CheckOpen()) return false;
  if (isMemoryMode_) {
    item.payload.creationDate = UnixTime();
    memDb_.insert_or_assign(item.entry.url, item);
    return true;
  }
  if (!Succeeded(GetDB()->Transaction([&] { return ReplaceItem(std::move(item)); }))) return false;
  return !forceFlush || Flush();
}

bool ResourceStore::Delete(std::string_view url) {
  if (!CheckOpen()) return false;
  const auto item = GetItemInfo(url);
  if (isMemoryMode_) memDb_.erase(std::string(url));
  if (!Succeeded(GetDB()->DeleteEntry(versionId_, url))) return false;

  // An item may name a file elsewhere, which is not the store's to delete.
  const std::string file = item ? item->payload.cachedFilepath : "";
  const auto folder = file.empty() ? std::nullopt : GetDataDir();
  if (!folder || !fs::IsInside(*folder, file) || GetDB()->IsFileInUse(file)) return true;
  return Succeeded(fs::RemoveFile(file));
}

bool ResourceStore::DeleteAll() {
  if (!CheckOpen()) return false;
  const bool deleted = Succeeded(GetDB()->DeleteEntries(versionId_));
  Succeeded(GetDB()->DeleteDataDir(GetServerId()));
  return deleted;
}

bool ResourceStore::Rename(std::string_view origUrl, std::string_view newUrl) {
  return Relocate(origUrl, newUrl,
                  {.missing = fmt::format(
                       "warning: trying to rename an orig_url {} that is not captured.", origUrl),
                   .notFreed = "warning: calling delete new_url failed in Rename.",
                   .notPlaced = "warning: can not update an url during Rename. "},
                  [&](const CacheEntry& entry) { return GetDB()->SetEntryUrl(entry.id, newUrl); });
}

bool ResourceStore::Copy(std::string_view srcUrl, std::string_view dstUrl) {
  return Relocate(srcUrl, dstUrl, {}, [&](CacheEntry entry) -> Result<> {
    entry.url = dstUrl;
    const auto inserted = GetDB()->InsertEntry(entry);
    return inserted ? Result<>() : inserted.GetError();
  });
}

bool ResourceStore::Flush() { return GetDB() && Succeeded(GetDB()->Flush()); }

void ResourceStore::SetMemoryMode(bool on) {
  isMemoryMode_ = on;
  if (on) log::Info(kLogTag, "localserver: {} enters memory mode", GetDbName());
}

bool ResourceStore::TakeCurrentVersion() {
  const auto version = GetDB()->FindVersion(GetServerId(), ReadyState::Current);
  versionId_ = version ? version->id : 0;
  SetOpen(version.has_value());
  return IsOpen();
}

bool ResourceStore::CheckOpen() const {
  return IsOpen() || Succeeded(Fail("warning: localserver instance uninitialized."));
}

bool ResourceStore::ServeFresh(const std::string& url, const CachePolicy& policy,
                               const CaptureOptions& options) {
  auto item = GetItem(url);
  if (!item || policy.IsExpired(item->payload.creationDate)) return false;
  const std::string& file = item->payload.cachedFilepath;
  if (!file.empty() && !fs::IsFile(file)) return false;

  log::Debug(kLogTag, "Unexpired local version is used for {}", url);
  item->IsFromCache = true;
  options.callbackFunc(std::move(*item), options.ContextFor(url));
  return true;
}

Result<> ResourceStore::ReplaceItem(CacheItem item) {
  if (!StillExistsInDB()) return Fail("warning: server no longer in db when ResourceStore:PutItem");
  if (auto deleted = GetDB()->DeleteEntry(versionId_, item.entry.url); !deleted) return deleted;

  const auto payloadId = GetDB()->InsertPayload(GetServerId(), item.payload);
  if (!payloadId) return Fail("warning: insert payload failed. when ResourceStore:PutItem");
  item.entry.versionId = versionId_;
  item.entry.payloadId = *payloadId;
  if (!GetDB()->InsertEntry(item.entry)) {
    return Fail("warning: insert xxxxxxxxInsertEntry failed. when ResourceStore:PutItem");
  }
  return {};
}

bool ResourceStore::Relocate(std::string_view from, std::string_view to, const Warnings& warnings,
                             const std::function<Result<>(CacheEntry)>& place) {
  if (!CheckOpen()) return false;
  const std::string* warning = nullptr;
  const Result<> placed = GetDB()->Transaction([&]() -> Result<> {
    auto entry = GetDB()->FindEntry(versionId_, from);
    if (!entry) {
      warning = &warnings.missing;
      return Fail("warning: {} is not stored", from);
    }
    if (from == to) return {};
    if (auto freed = GetDB()->DeleteEntry(versionId_, to); !freed) {
      warning = &warnings.notFreed;
      return freed;
    }
    auto moved = place(std::move(*entry));
    if (!moved) warning = &warnings.notPlaced;
    return moved;
  });
  if (placed || !warning || warning->empty()) return Succeeded(placed);
  log::Warn(kLogTag, "{}", *warning);
  return false;
}

}  // namespace tovimar::common
