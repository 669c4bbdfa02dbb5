#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/webcache/CachePolicy.h"
#include "common/webcache/CaptureRequest.h"
#include "common/webcache/LocalServer.h"
#include "engine/core/Text.h"

namespace tovimar::common {

/// Keeps fetched files and answers under their URLs. The StoreFactory hands out open ones. Each
/// change is made whole or not at all, and a failure is logged.
class ResourceStore : public LocalServer, public std::enable_shared_from_this<ResourceStore> {
 public:
  explicit ResourceStore(ServerType type = ServerType::Resources,
                         std::string dbName = std::string(WebCacheDB::kDefaultName));

  bool CreateOrOpen(std::string_view securityOrigin, std::string name, std::string requiredCookie);
  /// Makes no rows.
  bool Open(RowId serverId);
  bool Clone(const ResourceStore& other);

  /// Answers the URLs with a fresh copy at once (by default one up to a day old) and fetches the
  /// others one after another. A URL that is being fetched already is left out without a word;
  /// false when that leaves nothing to fetch.
  bool GetFile(const std::optional<CachePolicy>& policy, std::vector<std::string> urls,
               CaptureOptions options);

  std::optional<CacheItem> GetItem(std::string_view url, bool infoOnly = false);
  /// Without the payload's data.
  std::optional<CacheItem> GetItemInfo(std::string_view url) { return GetItem(url, true); }
  bool IsCaptured(std::string_view url) { return GetItemInfo(url).has_value(); }
  std::optional<std::string> GetCapturedFileName(std::string_view url);
  std::optional<net::Headers> GetAllHeaders(std::string_view url);

  /// Replaces whatever the item's URL had.
  bool PutItem(CacheItem item, bool forceFlush = false);
  /// The cached file goes too, unless another URL shares it.
  bool Delete(std::string_view url);
  bool DeleteAll();
  bool Rename(std::string_view origUrl, std::string_view newUrl);
  /// The two URLs then share one payload.
  bool Copy(std::string_view srcUrl, std::string_view dstUrl);
  bool Flush();

  /// While it is on, GetItem and PutItem work on a map in place of the database.
  void SetMemoryMode(bool on);
  StringMap<CacheItem>& GetMemDB() { return memDb_; }

 private:
  bool TakeCurrentVersion();
  bool CheckOpen() const;
  bool ServeFresh(const std::string& url, const CachePolicy& policy, const CaptureOptions& options);
  Result<> ReplaceItem(CacheItem item);
  /// What a relocation logs at each of its ends; nothing more than the failure where empty.
  struct Warnings {
    std::string missing;
    std::string notFreed;
    std::string notPlaced;
  };
  /// Frees `to` and lets `place` put the entry of `from` there, in one transaction.
  bool Relocate(std::string_view from, std::string_view to, const Warnings& warnings,
                const std::function<Result<>(CacheEntry)>& place);

  RowId versionId_ = 0;
  bool isMemoryMode_ = false;
  StringMap<CacheItem> memDb_;
};

}  // namespace tovimar::common
