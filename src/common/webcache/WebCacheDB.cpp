/*
 * Stores web cache records in SQLite: servers own versions and payloads, versions own entries, and
 * an entry points to the payload with its response. Get opens a database once per name and runs
 * the schema on it. The public methods wrap one statement each and go through Find for reads and
 * through Change or Insert for writes. Cached files lie outside the database, in one folder per
 * server id, so rows and files have to be removed in separate steps.
 */
#include "common/webcache/WebCacheDB.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Time.h"

namespace tovimar::common {
namespace {

constexpr std::string_view kLogTag = "localserver";
constexpr char kRoot[] = "temp/webcache";

// Server ids are never given twice, so a store that was removed cannot be taken for a later one.
constexpr std::string_view kSchema = R"(
  PRAGMA journal_mode = WAL;
  PRAGMA synchronous = NORMAL;
  CREATE TABLE IF NOT EXISTS servers (
    id INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER NOT NULL, origin TEXT NOT NULL,
    name TEXT NOT NULL, cookie TEXT NOT NULL, lastUpdateCheckTime INTEGER NOT NULL DEFAULT 0,
    enabled INTEGER NOT NULL DEFAULT 1, UNIQUE (origin, name, cookie, type));
  CREATE TABLE IF NOT EXISTS versions (
    id INTEGER PRIMARY KEY, serverId INTEGER NOT NULL REFERENCES servers ON DELETE CASCADE,
    version TEXT NOT NULL DEFAULT '', readyState INTEGER NOT NULL);
  CREATE TABLE IF NOT EXISTS payloads (
    id INTEGER PRIMARY KEY, serverId INTEGER NOT NULL REFERENCES servers ON DELETE CASCADE,
    statusCode INTEGER, statusLine TEXT, headers TEXT, data, dataIsText INTEGER, file TEXT,
    creationDate INTEGER);
  CREATE TABLE IF NOT EXISTS entries (
    id INTEGER PRIMARY KEY, versionId INTEGER NOT NULL REFERENCES versions ON DELETE CASCADE,
    url TEXT NOT NULL, payloadId INTEGER, UNIQUE (versionId, url));
  CREATE INDEX IF NOT EXISTS entriesByPayload ON entries (payloadId);
  CREATE TRIGGER IF NOT EXISTS dropUnusedPayload AFTER DELETE ON entries BEGIN
    DELETE FROM payloads WHERE id = OLD.payloadId
      AND NOT EXISTS (SELECT 1 FROM entries WHERE payloadId = OLD.payloadId);
  END;
)";

// Keeps the connections by database name. A null pointer in it marks a name whose opening failed.
struct OpenDatabases {
  StringMap<std::shared_ptr<WebCacheDB>> byName;
};

// The schema can run at every open because each of its objects is made only if it does not exist.
// A file that opens but does not take the schema counts as failed too, which lets OpenOrRenew
// replace it.
Result<sqlite::Database> OpenWithSchema(const std::string& file) {
  auto database = sqlite::Database::Open(file);
  if (!database) return database;
  if (auto made = database->RunScript(kSchema); !made) return made.GetError();
  return database;
}

// Derives both places from one confined path: the name "localserver" gives the file
// "localserver.db" and the folder "localserver" beside it.
Result<std::shared_ptr<WebCacheDB>> OpenOrRenew(std::string_view name) {
  const auto folder = fs::Confine(kRoot, name);
  if (!folder) return folder.GetError();
  const std::string file = folder->string() + ".db";
  auto database = OpenWithSchema(file);
  // A second try needs an existing file and the removal of both file and folder. The folder has to
  // go as well: a new database counts server ids from 1 again, and its servers would otherwise
  // find the files of earlier ones under the same numbers.
  if (!database && fs::IsFile(file) && fs::RemoveFile(file) && fs::RemoveFolder(*folder)) {
    log::Warn(kLogTag, "the web cache is begun anew: {}", database.Message());
    database = OpenWithSchema(file);
  }
  if (!database) return database.GetError();
  return std::make_shared<WebCacheDB>(*std::move(database), *folder);
}

// A column that is NULL or holds no integer reads as 0, so the records below need no checks of
// their own.
std::int64_t Integer(const Value& column) { return column.AsInteger().value_or(0); }

// A nil row stands for no match as well as for a failed query, since Find turns both into nil.
std::optional<ServerRecord> ToServer(const Value& row) {
  if (row.IsNil()) return std::nullopt;
  return ServerRecord{.id = Integer(row["id"]),
                      .identity = {.securityOrigin = row["origin"].TextOr(),
                                   .name = row["name"].TextOr(),
                                   .requiredCookie = row["cookie"].TextOr(),
                                   .type = static_cast<ServerType>(Integer(row["type"]))},
                      .lastUpdateCheckTime = Integer(row["lastUpdateCheckTime"]),
                      .enabled = Integer(row["enabled"]) != 0};
}

std::optional<VersionRecord> ToVersion(const Value& row) {
  if (row.IsNil()) return std::nullopt;
  return VersionRecord{.id = Integer(row["id"]),
                       .serverId = Integer(row["serverId"]),
                       .versionText = row["version"].TextOr(),
                       .readyState = static_cast<ReadyState>(Integer(row["readyState"]))};
}

// Text that is no valid JSON becomes an empty value instead of an error, so a payload with
// unreadable headers is still returned.
Value FromJson(const Value& column) { return json::Decode(column.TextOr()).ValueOr({}); }

}  // namespace

std::shared_ptr<WebCacheDB> WebCacheDB::Get(std::string_view name) {
  // This is a reference into the map, so the assignment at the end stores the connection. After a
  // failure null is stored, and the next call tries to open the database again.
  auto& database = Use<OpenDatabases>().byName[std::string(name)];
  if (database) return database;
  const auto opened = OpenOrRenew(name);
  if (!opened) log::Error(kLogTag, "cannot open the web cache: {}", opened.Message());
  return database = opened.ValueOr(nullptr);
}

WebCacheDB::WebCacheDB(sqlite::Database database, fs::Path folder)
    : database_(std::move(database)), folder_(std::move(folder)) {}

Result<> WebCacheDB::Transaction(const std::function<Result<>()>& work) {
  return database_.Transaction(work);
}

// In WAL mode with synchronous NORMAL a commit is appended to the log without a sync. The
// checkpoint syncs the log and copies its pages into the database file.
Result<> WebCacheDB::Flush() { return database_.RunScript("PRAGMA wal_checkpoint"); }

std::optional<ServerRecord> WebCacheDB::FindServer(RowId id) {
  return ToServer(Find("SELECT * FROM servers WHERE id = ?", {id}));
}

// The four columns are unique together, so at most one row can match. The same name with another
// cookie or type is a different server.
std::optional<ServerRecord> WebCacheDB::FindServer(const ServerIdentity& identity) {
  return ToServer(Find(
      "SELECT * FROM servers WHERE origin = ? AND name = ? AND cookie = ? AND type = ?",
      {identity.securityOrigin, identity.name, identity.requiredCookie, ToValue(identity.type)}));
}

// The columns left out take the schema's defaults, so a new server starts enabled and with 0 as
// its last check time. Inserting the same identity twice fails on the unique constraint.
Result<RowId> WebCacheDB::InsertServer(const ServerIdentity& identity) {
  return Insert(
      "INSERT INTO servers (origin, name, cookie, type) VALUES (?, ?, ?, ?)",
      {identity.securityOrigin, identity.name, identity.requiredCookie, ToValue(identity.type)});
}

Result<> WebCacheDB::SetServerEnabled(RowId id, bool enabled) {
  return Change("UPDATE servers SET enabled = ? WHERE id = ?", {enabled, id});
}

// The row goes first, so when that fails the files stay for the rows that still name them. The
// cascades take versions, entries and payloads along, which SQLite does only while foreign keys
// are enforced on the connection.
Result<> WebCacheDB::DeleteServer(RowId id) {
  auto deleted = Change("DELETE FROM servers WHERE id = ?", {id});
  return deleted ? DeleteDataDir(id) : deleted;
}

// The table does not limit a server to one version per state; that is up to the code that inserts
// them.
std::optional<VersionRecord> WebCacheDB::FindVersion(RowId serverId, ReadyState state) {
  return ToVersion(Find("SELECT * FROM versions WHERE serverId = ? AND readyState = ?",
                        {serverId, ToValue(state)}));
}

std::optional<VersionRecord> WebCacheDB::FindVersion(RowId serverId, std::string_view versionText) {
  return ToVersion(
      Find("SELECT * FROM versions WHERE serverId = ? AND version = ?", {serverId, versionText}));
}

Result<RowId> WebCacheDB::InsertVersion(RowId serverId, ReadyState state) {
  return Insert("INSERT INTO versions (serverId, readyState) VALUES (?, ?)",
                {serverId, ToValue(state)});
}

std::optional<CacheEntry> WebCacheDB::FindEntry(RowId versionId, std::string_view url) {
  const Value row = Find("SELECT * FROM entries WHERE versionId = ? AND url = ?", {versionId, url});
  if (row.IsNil()) return std::nullopt;
  return CacheEntry{Integer(row["id"]), versionId, std::string(url), Integer(row["payloadId"])};
}

// A version holds a URL once, so a second insert fails. To replace an entry, delete the old one
// first.
Result<RowId> WebCacheDB::InsertEntry(const CacheEntry& entry) {
  return Insert("INSERT INTO entries (versionId, url, payloadId) VALUES (?, ?, ?)",
                {entry.versionId, entry.url, entry.payloadId});
}

// Fails when another entry of the same version already has the new URL.
Result<> WebCacheDB::SetEntryUrl(RowId id, std::string_view url) {
  return Change("UPDATE entries SET url = ? WHERE id = ?", {url, id});
}

// The trigger dropUnusedPayload runs for each deleted entry: with two entries on one payload, the
// first deletion leaves the payload and the second removes it.
Result<> WebCacheDB::DeleteEntry(RowId versionId, std::string_view url) {
  return Change("DELETE FROM entries WHERE versionId = ? AND url = ?", {versionId, url});
}

Result<> WebCacheDB::DeleteEntries(RowId versionId) {
  return Change("DELETE FROM entries WHERE versionId = ?", {versionId});
}

// The inner joins demand the whole chain, so an entry whose payload row is gone does not count,
// nor does one in a version that is not current.
bool WebCacheDB::CanService(std::string_view url) {
  return !Find(
              "SELECT e.id FROM entries e JOIN versions v ON v.id = e.versionId "
              "JOIN servers s ON s.id = v.serverId JOIN payloads p ON p.id = e.payloadId "
              "WHERE e.url = ? AND v.readyState = ? AND s.enabled",
              {url, ToValue(ReadyState::Current)})
              .IsNil();
}

// With infoOnly the CASE yields NULL in place of the body, so a large body is not fetched just to
// look at status or headers. The data field is then empty whichever way dataIsText points.
std::optional<CachePayload> WebCacheDB::FindPayload(RowId id, bool infoOnly) {
  const Value row = Find(
      "SELECT statusCode, statusLine, headers, file, creationDate, dataIsText, "
      "CASE WHEN ? THEN NULL ELSE data END AS data FROM payloads WHERE id = ?",
      {infoOnly, id});
  if (row.IsNil()) return std::nullopt;
  return CachePayload{.id = id,
                      .statusCode = static_cast<int>(Integer(row["statusCode"])),
                      .statusLine = row["statusLine"].TextOr(),
                      .headers = net::ToHeaders(FromJson(row["headers"]).Fields()),
                      .data = Integer(row["dataIsText"]) ? row["data"] : FromJson(row["data"]),
                      .cachedFilepath = row["file"].TextOr(),
                      .creationDate = Integer(row["creationDate"])};
}

Result<RowId> WebCacheDB::InsertPayload(RowId serverId, const CachePayload& payload) {
  // A text may hold any bytes, which JSON would not keep.
  const bool isText = payload.data.IsString();
  // The flag dataIsText tells FindPayload how to read the body back. The string "12" is stored as
  // it is with flag 1, while the number 12 is stored as the JSON text 12 with flag 0 and decoded
  // again. The creation date is the present time; the id and date in the given payload are
  // ignored.
  return Insert(
      "INSERT INTO payloads (serverId, statusCode, statusLine, headers, data, dataIsText, file, "
      "creationDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {serverId, payload.statusCode, payload.statusLine, json::Encode(ToValue(payload.headers)),
       isText ? payload.data : Value(json::Encode(payload.data)), isText, payload.cachedFilepath,
       UnixTime()});
}

// Several payloads may name the same file, and deleting a payload row leaves its file, so this
// tells whether some row still refers to it.
bool WebCacheDB::IsFileInUse(std::string_view cachedFilepath) {
  return !Find("SELECT id FROM payloads WHERE file = ?", {cachedFilepath}).IsNil();
}

// The closing slash lets a caller append a file name directly: server 7 of the default database
// gets a path ending in "localserver/7/".
Result<std::string> WebCacheDB::CreateDataDir(RowId serverId) const {
  if (auto made = fs::CreateFolder(DataDir(serverId)); !made) return made.GetError();
  return DataDir(serverId).string() + '/';
}

Result<> WebCacheDB::DeleteDataDir(RowId serverId) const {
  return fs::RemoveFolder(DataDir(serverId));
}

Value WebCacheDB::Find(std::string_view sql, Args parameters) {
  auto row = database_.QueryRow(sql, parameters);
  if (!row) log::Warn(kLogTag, "cannot read the web cache: {}", row.Message());
  return std::move(row).ValueOr({});
}

// Drops what Execute returns, so a statement that matched no row is a success like one that
// changed something.
Result<> WebCacheDB::Change(std::string_view sql, Args parameters) {
  if (auto changed = database_.Execute(sql, parameters); !changed) return changed.GetError();
  return {};
}

// SQLite keeps the last id per connection, so it must be read before another insert runs on it.
Result<RowId> WebCacheDB::Insert(std::string_view sql, Args parameters) {
  if (auto inserted = Change(sql, parameters); !inserted) return inserted.GetError();
  return database_.LastInsertId();
}

fs::Path WebCacheDB::DataDir(RowId serverId) const { return folder_ / std::to_string(serverId); }

}  // namespace tovimar::common
