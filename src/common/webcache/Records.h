#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Value.h"
#include "engine/net/Http.h"

// The rows of the web cache. A store is one server record with one version, from which its entries
// hang; each entry names a URL and a payload.

namespace tovimar::common {

/// 0 stands for none.
using RowId = std::int64_t;

enum class ServerType { ManagedResources = 0, Resources = 1, WebServices = 2, UrlResources = 3 };

struct ServerIdentity {
  std::string securityOrigin;
  std::string name;
  std::string requiredCookie;
  ServerType type = ServerType::Resources;
};

struct ServerRecord {
  RowId id = 0;
  ServerIdentity identity;
  std::int64_t lastUpdateCheckTime = 0;
  bool enabled = true;
};

enum class ReadyState { Downloading = 0, Current = 1 };

struct VersionRecord {
  RowId id = 0;
  RowId serverId = 0;
  std::string versionText;
  ReadyState readyState = ReadyState::Current;
};

struct CacheEntry {
  RowId id = 0;
  RowId versionId = 0;
  std::string url;
  RowId payloadId = 0;
};

struct CachePayload {
  RowId id = 0;
  int statusCode = 200;
  std::string statusLine;
  net::Headers headers;
  /// The body: a record with `totalFileSize` for a file, else the answer's text.
  Value data;
  /// Empty for an answer that is no file.
  std::string cachedFilepath;
  /// In seconds since 1970; stamped when the payload is stored.
  std::int64_t creationDate = 0;
};

struct CacheItem {
  CacheEntry entry;
  CachePayload payload;
  bool IsFromCache = false;
};

}  // namespace tovimar::common
