#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/webcache/Records.h"
#include "engine/data/Sqlite.h"
#include "engine/fs/Paths.h"

namespace tovimar::common {

/// One cache database: "temp/webcache/<name>.db", and beside it a folder with the cached files. A
/// lookup that fails is logged and finds nothing.
class WebCacheDB {
 public:
  static constexpr std::string_view kDefaultName = "localserver";

  /// The current state's connection to it; null when it cannot be opened. A damaged one is begun
  /// anew, since all in it can be fetched again.
  static std::shared_ptr<WebCacheDB> Get(std::string_view name = kDefaultName);

  WebCacheDB(sqlite::Database database, fs::Path folder);

  Result<> Transaction(const std::function<Result<>()>& work);
  /// Commits do not wait for the disk; this does.
  Result<> Flush();

  std::optional<ServerRecord> FindServer(RowId id);
  std::optional<ServerRecord> FindServer(const ServerIdentity& identity);
  Result<RowId> InsertServer(const ServerIdentity& identity);
  Result<> SetServerEnabled(RowId id, bool enabled);
  /// With its versions, entries, payloads and files.
  Result<> DeleteServer(RowId id);

  std::optional<VersionRecord> FindVersion(RowId serverId, ReadyState state);
  std::optional<VersionRecord> FindVersion(RowId serverId, std::string_view versionText);
  Result<RowId> InsertVersion(RowId serverId, ReadyState state);

  std::optional<CacheEntry> FindEntry(RowId versionId, std::string_view url);
  Result<RowId> InsertEntry(const CacheEntry& entry);
  Result<> SetEntryUrl(RowId id, std::string_view url);
  /// A payload goes with its last entry; its file stays.
  Result<> DeleteEntry(RowId versionId, std::string_view url);
  Result<> DeleteEntries(RowId versionId);
  /// Whether the current version of an enabled store has the URL.
  bool CanService(std::string_view url);

  std::optional<CachePayload> FindPayload(RowId id, bool infoOnly);
  Result<RowId> InsertPayload(RowId serverId, const CachePayload& payload);
  bool IsFileInUse(std::string_view cachedFilepath);

  /// The absolute path, ending with "/".
  Result<std::string> CreateDataDir(RowId serverId) const;
  Result<> DeleteDataDir(RowId serverId) const;

 private:
  Value Find(std::string_view sql, Args parameters);
  Result<> Change(std::string_view sql, Args parameters);
  Result<RowId> Insert(std::string_view sql, Args parameters);
  fs::Path DataDir(RowId serverId) const;

  sqlite::Database database_;
  fs::Path folder_;
};

}  // namespace tovimar::common
