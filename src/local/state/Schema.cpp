#include "local/state/Schema.h"

#include "engine/data/Secure.h"

namespace tovimar::local {
namespace {

constexpr int kVersion = 2;

// Times that clients see are ISO 8601 text in UTC; `expiresAt` is in seconds since 1970. `extra`
// and `data` hold JSON. Ids that clients keep are never used twice.
constexpr std::string_view kTables = R"(
CREATE TABLE signing(key TEXT NOT NULL);

CREATE TABLE regions(id INTEGER PRIMARY KEY, parentId INTEGER NOT NULL, name TEXT NOT NULL,
  level INTEGER NOT NULL);
CREATE TABLE schools(id INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL,
  regionId INTEGER NOT NULL REFERENCES regions, status INTEGER NOT NULL DEFAULT 1);
CREATE TABLE classes(id INTEGER PRIMARY KEY, schoolId INTEGER NOT NULL REFERENCES schools,
  name TEXT NOT NULL);

CREATE TABLE users(id INTEGER PRIMARY KEY AUTOINCREMENT,
  username TEXT NOT NULL UNIQUE COLLATE NOCASE, passwordHash TEXT, nickname TEXT NOT NULL,
  cellphone TEXT UNIQUE, email TEXT UNIQUE COLLATE NOCASE, realname TEXT,
  schoolId INTEGER REFERENCES schools, classId INTEGER REFERENCES classes, tamberlynId INTEGER,
  orgAdmin INTEGER NOT NULL DEFAULT 0, tLevel INTEGER NOT NULL DEFAULT 0,
  student INTEGER NOT NULL DEFAULT 0, freeStudent INTEGER NOT NULL DEFAULT 0,
  extra TEXT NOT NULL DEFAULT '{}', createdAt TEXT NOT NULL);
CREATE TABLE honours(userId INTEGER NOT NULL REFERENCES users, gsId INTEGER NOT NULL,
  createdAt TEXT NOT NULL, UNIQUE(userId, gsId));
CREATE TABLE follows(userId INTEGER NOT NULL REFERENCES users,
  followedId INTEGER NOT NULL REFERENCES users, PRIMARY KEY(userId, followedId));
CREATE TABLE tokens(digest TEXT PRIMARY KEY, userId INTEGER NOT NULL REFERENCES users,
  expiresAt INTEGER NOT NULL);
CREATE TABLE codes(channel INTEGER NOT NULL, recipient TEXT NOT NULL COLLATE NOCASE,
  digest TEXT NOT NULL, triesLeft INTEGER NOT NULL, expiresAt INTEGER NOT NULL,
  PRIMARY KEY(channel, recipient));
CREATE TABLE outsideCodes(digest TEXT PRIMARY KEY, provider TEXT NOT NULL, account TEXT NOT NULL,
  expiresAt INTEGER NOT NULL);
CREATE TABLE outsideAccounts(provider TEXT NOT NULL, account TEXT NOT NULL,
  userId INTEGER NOT NULL REFERENCES users, PRIMARY KEY(provider, account));
CREATE TABLE organisations(id INTEGER PRIMARY KEY, userId INTEGER NOT NULL REFERENCES users,
  fullname TEXT NOT NULL, type INTEGER NOT NULL);

CREATE TABLE projects(id INTEGER PRIMARY KEY AUTOINCREMENT, userId INTEGER NOT NULL REFERENCES users,
  name TEXT NOT NULL, repository TEXT NOT NULL, visibility INTEGER NOT NULL DEFAULT 0,
  parentId INTEGER NOT NULL DEFAULT 0, visit INTEGER NOT NULL DEFAULT 0,
  extra TEXT NOT NULL DEFAULT '{}', createdAt TEXT NOT NULL, updatedAt TEXT NOT NULL,
  UNIQUE(userId, repository));
CREATE TABLE worlds(id INTEGER PRIMARY KEY AUTOINCREMENT,
  projectId INTEGER NOT NULL UNIQUE REFERENCES projects ON DELETE CASCADE,
  revision INTEGER NOT NULL DEFAULT 0, fileSize INTEGER NOT NULL DEFAULT 0,
  commitId TEXT NOT NULL DEFAULT 'master', type INTEGER NOT NULL DEFAULT 0, fromProjectId INTEGER,
  extra TEXT NOT NULL DEFAULT '{}', updatedAt TEXT NOT NULL);
CREATE TABLE members(id INTEGER PRIMARY KEY AUTOINCREMENT,
  projectId INTEGER NOT NULL REFERENCES projects ON DELETE CASCADE,
  userId INTEGER NOT NULL REFERENCES users, createdAt TEXT NOT NULL, UNIQUE(projectId, userId));
CREATE INDEX membersByUser ON members(userId);
CREATE TABLE applies(id INTEGER PRIMARY KEY AUTOINCREMENT,
  projectId INTEGER NOT NULL REFERENCES projects ON DELETE CASCADE,
  userId INTEGER NOT NULL REFERENCES users, legend TEXT NOT NULL, state INTEGER NOT NULL,
  updatedAt TEXT NOT NULL, UNIQUE(projectId, userId));
CREATE TABLE locks(projectId INTEGER PRIMARY KEY REFERENCES projects ON DELETE CASCADE,
  userId INTEGER NOT NULL REFERENCES users, mode TEXT NOT NULL, revision INTEGER, server TEXT,
  password, lastLockTime TEXT NOT NULL, expiresAt INTEGER NOT NULL);
CREATE TABLE rates(id INTEGER PRIMARY KEY,
  projectId INTEGER NOT NULL REFERENCES projects ON DELETE CASCADE,
  userId INTEGER NOT NULL REFERENCES users, rate INTEGER NOT NULL, UNIQUE(projectId, userId));
CREATE TABLE stars(id INTEGER PRIMARY KEY,
  projectId INTEGER NOT NULL REFERENCES projects ON DELETE CASCADE,
  userId INTEGER NOT NULL REFERENCES users, createdAt TEXT NOT NULL);
CREATE INDEX starsByProject ON stars(projectId);
CREATE TABLE favorites(id INTEGER PRIMARY KEY,
  projectId INTEGER NOT NULL REFERENCES projects ON DELETE CASCADE,
  userId INTEGER NOT NULL REFERENCES users, UNIQUE(projectId, userId));
CREATE TABLE tags(id INTEGER PRIMARY KEY, tagname TEXT NOT NULL UNIQUE, enTagname TEXT NOT NULL);
CREATE TABLE projectTags(projectId INTEGER NOT NULL REFERENCES projects ON DELETE CASCADE,
  tagId INTEGER NOT NULL REFERENCES tags, PRIMARY KEY(projectId, tagId));

CREATE TABLE files(key TEXT PRIMARY KEY, userId INTEGER NOT NULL REFERENCES users, filename TEXT,
  size INTEGER NOT NULL);
CREATE TABLE events(id INTEGER PRIMARY KEY, userId INTEGER, category TEXT NOT NULL,
  action TEXT NOT NULL, data TEXT NOT NULL, createdAt TEXT NOT NULL);
CREATE TABLE reports(id INTEGER PRIMARY KEY, data TEXT NOT NULL, createdAt TEXT NOT NULL);
CREATE TABLE festival(userId INTEGER PRIMARY KEY REFERENCES users, rice INTEGER NOT NULL);
CREATE TABLE festivalGifts(userId INTEGER NOT NULL REFERENCES users, step INTEGER NOT NULL,
  PRIMARY KEY(userId, step));
)";

// Added in version 2. A course or a homework is given out as the world of a project at a commit,
// for each release and for its preview.
constexpr std::string_view kReleases = R"(
CREATE TABLE releases(kind TEXT NOT NULL CHECK(kind IN ('course', 'homework')),
  itemId INTEGER NOT NULL, releaseId INTEGER NOT NULL, preRelease INTEGER NOT NULL,
  projectId INTEGER NOT NULL REFERENCES projects ON DELETE CASCADE,
  commitId TEXT NOT NULL DEFAULT 'master', PRIMARY KEY(kind, itemId, releaseId, preRelease));
)";

constexpr std::string_view kContent = R"(
INSERT INTO regions VALUES (1, 0, '中国', 1),
  (11, 1, '北京市', 2), (1101, 11, '北京市', 3), (110101, 1101, '东城区', 4), (110108, 1101, '海淀区', 4),
  (33, 1, '浙江省', 2), (3301, 33, '杭州市', 3), (330106, 3301, '西湖区', 4),
  (44, 1, '广东省', 2), (4401, 44, '广州市', 3), (440106, 4401, '天河区', 4),
  (4403, 44, '深圳市', 3), (440304, 4403, '福田区', 4), (440305, 4403, '南山区', 4);
INSERT INTO schools(id, name, type, regionId) VALUES
  (1, '示例小学', '小学', 440305), (2, '示例中学', '中学', 440305), (3, '示例小学', '小学', 110108),
  (4, '示例大学', '大学', 330106), (5, '示例实验学校', '综合', 440106);
INSERT INTO classes VALUES (1, 1, '一年级1班'), (2, 1, '二年级1班'), (3, 2, '初一1班');
INSERT INTO tags VALUES (1, 'tovimar专用', 'Tovimar'), (2, '编程', 'Programming'), (3, '短片', 'Movies'),
  (4, '场景', 'Scenes'), (5, '互动', 'Interactive'), (6, '设计', 'Design');
)";

Result<> CreateTables(sqlite::Database& database) {
  auto made = database.RunScript(
      fmt::format("{}{}{}PRAGMA user_version = {}", kTables, kReleases, kContent, kVersion));
  if (!made) return made;
  const auto keyed = database.Execute("INSERT INTO signing VALUES(?)", {secure::RandomToken(32)});
  if (!keyed) return keyed.GetError();
  return {};
}

}  // namespace

Result<> PrepareVersioned(sqlite::Database& database,
                          const std::function<Result<>(std::int64_t version)>& upgrade) {
  auto tuned = database.RunScript("PRAGMA synchronous = NORMAL; PRAGMA journal_mode = WAL");
  if (!tuned) return tuned;
  return database.Transaction([&]() -> Result<> {
    const auto row = database.QueryRow("PRAGMA user_version");
    if (!row) return row.GetError();
    return upgrade((*row)["user_version"].AsInteger().value_or(0));
  });
}

Result<> PrepareSchema(sqlite::Database& database) {
  return PrepareVersioned(database, [&](std::int64_t version) -> Result<> {
    if (version == 0) return CreateTables(database);
    if (version == 1)
      return database.RunScript(fmt::format("{}PRAGMA user_version = {}", kReleases, kVersion));
    if (version != kVersion) return Fail("the platform's database is of version {}", version);
    return {};
  });
}

}  // namespace tovimar::local
