#include "local/lumiko/Schema.h"

namespace tovimar::local::lumiko {
namespace {

constexpr int kVersion = 2;

// Times are ISO 8601 text in UTC; `value` holds JSON.
constexpr std::string_view kTables = R"(
CREATE TABLE config(name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE activations(id INTEGER PRIMARY KEY AUTOINCREMENT, deviceId TEXT NOT NULL UNIQUE,
  appMarket TEXT NOT NULL, userAgent TEXT NOT NULL, createdAt TEXT NOT NULL);
CREATE TABLE startups(id INTEGER PRIMARY KEY AUTOINCREMENT, appMarket TEXT NOT NULL,
  userAgent TEXT NOT NULL, createdAt TEXT NOT NULL);
)";

// Object storage: temporary credentials, and the objects put with them, whose bytes are files.
constexpr std::string_view kStorageTables = R"(
CREATE TABLE cumuloCredentials(secretId TEXT PRIMARY KEY, secretKey TEXT NOT NULL,
  sessionToken TEXT NOT NULL, expiresAt INTEGER NOT NULL);
CREATE TABLE cumuloObjects(bucket TEXT NOT NULL, path TEXT NOT NULL, size INTEGER NOT NULL,
  md5 TEXT NOT NULL, contentType TEXT NOT NULL, createdAt INTEGER NOT NULL,
  PRIMARY KEY(bucket, path));
)";

}  // namespace

Result<> PrepareSchema(sqlite::Database& database) {
  auto tuned = database.RunScript("PRAGMA synchronous = NORMAL; PRAGMA journal_mode = WAL");
  if (!tuned) return tuned;
  return database.Transaction([&]() -> Result<> {
    const auto row = database.QueryRow("PRAGMA user_version");
    if (!row) return row.GetError();
    const std::int64_t version = (*row)["user_version"].AsInteger().value_or(0);
    if (version == 0) {
      return database.RunScript(
          fmt::format("{}{}PRAGMA user_version = {}", kTables, kStorageTables, kVersion));
    }
    if (version == 1) {
      return database.RunScript(
          fmt::format("{}PRAGMA user_version = {}", kStorageTables, kVersion));
    }
    if (version != kVersion)
      return Fail("the education service's database is of version {}", version);
    return {};
  });
}

}  // namespace tovimar::local::lumiko
