#include "local/lumiko/Schema.h"

#include "local/state/Schema.h"

namespace tovimar::local::lumiko {
namespace {

constexpr int kVersion = 5;

// Times are ISO 8601 text in UTC; `value` holds JSON.
constexpr std::string_view kTables = R"(
CREATE TABLE config(name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE activations(id INTEGER PRIMARY KEY AUTOINCREMENT, deviceId TEXT NOT NULL UNIQUE,
  appMarket TEXT NOT NULL, userAgent TEXT NOT NULL, createdAt TEXT NOT NULL);
CREATE TABLE startups(id INTEGER PRIMARY KEY AUTOINCREMENT, appMarket TEXT NOT NULL,
  userAgent TEXT NOT NULL, createdAt TEXT NOT NULL);
)";

// Users sign in by password, SMS code, visitor id or token. `no` is the user number that the
// client shows; a visitor has a `visitorId` and no `mobile`. Tokens and codes are stored as their
// fingerprints under the key in `signing`.
constexpr std::string_view kUserTables = R"(
CREATE TABLE signing(key TEXT NOT NULL);
CREATE TABLE users(id INTEGER PRIMARY KEY AUTOINCREMENT, no TEXT NOT NULL UNIQUE, mobile TEXT UNIQUE,
  visitorId TEXT UNIQUE, passwordHash TEXT, nickname TEXT, randomName TEXT,
  tLevel INTEGER NOT NULL DEFAULT 0, appMarket TEXT, createdAt TEXT NOT NULL);
CREATE TABLE tokens(digest TEXT PRIMARY KEY, userId INTEGER NOT NULL, expiresAt INTEGER NOT NULL);
CREATE TABLE smsCodes(mobile TEXT PRIMARY KEY, codeDigest TEXT NOT NULL, mobileToken TEXT NOT NULL,
  expiresAt INTEGER NOT NULL, tries INTEGER NOT NULL DEFAULT 0);
CREATE TABLE worlds(id INTEGER PRIMARY KEY AUTOINCREMENT, wevoraProjectId INTEGER NOT NULL UNIQUE,
  name TEXT NOT NULL, world TEXT NOT NULL, courseEntry INTEGER NOT NULL DEFAULT 0);
)";

// One row for each stay of a user in a course world or a house; the times are the client's own.
constexpr std::string_view kLearnLogTables = R"(
CREATE TABLE learnLogs(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL,
  kind TEXT NOT NULL, subjectId INTEGER NOT NULL, templateId INTEGER, entryAt TEXT NOT NULL,
  leaveAt TEXT NOT NULL, createdAt TEXT NOT NULL);
)";

// Object storage: temporary credentials, and the objects put with them, whose bytes are files.
constexpr std::string_view kStorageTables = R"(
CREATE TABLE cumuloCredentials(secretId TEXT PRIMARY KEY, secretKey TEXT NOT NULL,
  sessionToken TEXT NOT NULL, expiresAt INTEGER NOT NULL);
CREATE TABLE cumuloObjects(bucket TEXT NOT NULL, path TEXT NOT NULL, size INTEGER NOT NULL,
  md5 TEXT NOT NULL, contentType TEXT NOT NULL, createdAt INTEGER NOT NULL,
  PRIMARY KEY(bucket, path));
)";

// The tasks that every user has, with their rewards as JSON; a user's progress is counted per
// period (the day for `daily` and `finished`, the week for `week`). Wallets hold what the user
// was given, one row for each currency.
constexpr std::string_view kTaskTables = R"(
CREATE TABLE tasks(id INTEGER PRIMARY KEY, kind TEXT NOT NULL, title TEXT NOT NULL,
  finishCount INTEGER NOT NULL, finishType INTEGER NOT NULL DEFAULT 1,
  courseIdType INTEGER NOT NULL DEFAULT 4, redirect INTEGER, rewards TEXT NOT NULL DEFAULT '[]');
CREATE TABLE taskProgress(userId INTEGER NOT NULL, taskId INTEGER NOT NULL, period TEXT NOT NULL,
  count INTEGER NOT NULL DEFAULT 0, received INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(userId, taskId, period));
CREATE TABLE wallets(userId INTEGER NOT NULL, currencyId INTEGER NOT NULL,
  amount INTEGER NOT NULL, PRIMARY KEY(userId, currencyId));
)";

}  // namespace

Result<> PrepareSchema(sqlite::Database& database) {
  return PrepareVersioned(database, [&](std::int64_t version) -> Result<> {
    if (version == 0) {
      return database.RunScript(fmt::format("{}{}{}{}{}PRAGMA user_version = {}", kTables,
                                            kUserTables, kLearnLogTables, kStorageTables,
                                            kTaskTables, kVersion));
    }
    if (version == 1) {
      return database.RunScript(fmt::format("{}{}{}{}PRAGMA user_version = {}", kUserTables,
                                            kLearnLogTables, kStorageTables, kTaskTables,
                                            kVersion));
    }
    if (version == 2) {
      return database.RunScript(fmt::format("{}{}{}PRAGMA user_version = {}", kLearnLogTables,
                                            kStorageTables, kTaskTables, kVersion));
    }
    if (version == 3) {
      return database.RunScript(
          fmt::format("{}{}PRAGMA user_version = {}", kStorageTables, kTaskTables, kVersion));
    }
    if (version == 4) {
      return database.RunScript(fmt::format("{}PRAGMA user_version = {}", kTaskTables, kVersion));
    }
    if (version != kVersion)
      return Fail("the education service's database is of version {}", version);
    return {};
  });
}

}  // namespace tovimar::local::lumiko
