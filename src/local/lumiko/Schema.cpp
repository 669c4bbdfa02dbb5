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
/// What version 2 added to version 1.
constexpr std::string_view kVersion2 = R"(
CREATE TABLE learnLogs(id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL,
  subjectId INTEGER NOT NULL, templateId INTEGER, entryAt TEXT NOT NULL, leaveAt TEXT NOT NULL,
  createdAt TEXT NOT NULL);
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
          fmt::format("{}{}PRAGMA user_version = {}", kTables, kVersion2, kVersion));
    }
    if (version == 1) {
      return database.RunScript(fmt::format("{}PRAGMA user_version = {}", kVersion2, kVersion));
    }
    if (version != kVersion)
      return Fail("the education service's database is of version {}", version);
    return {};
  });
}

}  // namespace tovimar::local::lumiko
