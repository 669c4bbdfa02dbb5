#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/webcache/WebCacheDB.h"

namespace tovimar::common {

/// What every cache store has: an identity, the server record that stands for it, and a folder.
/// Nothing here throws; a store that is not open finds nothing and changes nothing.
class LocalServer {
 public:
  /// Whether the default database can answer the URL.
  static bool CanServeLocally(std::string_view url);

  /// Null when the database cannot be opened.
  WebCacheDB* GetDB();
  bool IsOpen() const { return isInitialized_; }

  const std::string& GetSecurityOrigin() const { return identity_.securityOrigin; }
  const std::string& GetName() const { return identity_.name; }
  const std::string& GetRequiredCookie() const { return identity_.requiredCookie; }

  std::optional<ServerRecord> GetServer();
  std::optional<ServerRecord> FindServer(const ServerIdentity& identity);
  std::optional<RowId> ExistsInDB(const ServerIdentity& identity);
  bool StillExistsInDB();
  /// Deletes the store with all that it holds.
  bool Remove();

  std::optional<bool> IsEnabled();
  bool SetEnabled(bool enabled);
  std::optional<VersionRecord> GetVersion(ReadyState state);
  std::optional<VersionRecord> GetVersion(std::string_view versionText);
  /// Ends with "/"; absent when it cannot be made.
  std::optional<std::string> GetDataDir();

 protected:
  static constexpr std::string_view kLogTag = "localserver";

  LocalServer(ServerType type, std::string dbName);
  ~LocalServer() = default;

  // These give the store its identity. The derived store then marks it as open.

  /// Finds the server record, or makes it. Of `securityOrigin` only scheme, host and port count.
  bool CreateOrOpen(std::string_view securityOrigin, std::string name, std::string requiredCookie);
  bool Open(RowId serverId);
  /// From an open store of the same kind and database.
  bool Clone(const LocalServer& other);
  void SetOpen(bool open) { isInitialized_ = open; }

  RowId GetServerId() const { return serverId_; }
  const std::string& GetDbName() const { return dbName_; }
  /// Logs a failure.
  static bool Succeeded(const Result<>& result);

 private:
  /// Logs `warning` when the instance is open already.
  bool CanBeOpened(std::string_view warning);

  std::string dbName_;
  ServerIdentity identity_;
  RowId serverId_ = 0;
  bool isInitialized_ = false;
  bool storeMightExist_ = true;
  std::shared_ptr<WebCacheDB> webDb_;
};

}  // namespace tovimar::common
