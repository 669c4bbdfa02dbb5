#include "engine/runtime/Time.h"
#include "local/routes/Routes.h"
#include "local/state/Projects.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

/// Four missed heartbeats.
constexpr std::chrono::seconds kLife = std::chrono::minutes(2);

/// Nil when the world is free.
Value FindLock(const Project& project) {
  Db().Run("DELETE FROM locks WHERE expiresAt <= ?", {Here().Seconds()});
  Value lock = Db().Row(
      "SELECT projectId AS pid, userId, mode, revision, server, password, lastLockTime FROM locks "
      "WHERE projectId = ?",
      {project.id});
  if (lock.IsNil()) return lock;
  const User owner = accounts::WithId(*lock["userId"].AsInteger());
  lock.Set("owner", Record{{"userId", owner.id}, {"username", owner.username}});
  return lock;
}

/// The project whose lock the user may take or release.
Project ProjectToLock(const Call& call, const User& user) {
  Project project = Project::WithId(call.Integer("pid"));
  project.RequireMember(user);
  const Value lock = FindLock(project);
  Require(lock.IsNil() || lock["userId"] == user.id, Reason::Locked, "世界被占用");
  return project;
}

Reply Read(const Call& call) {
  const User user = call.Caller();
  const Project project = Project::WithId(call.Integer("pid"));
  Value lock = FindLock(project);
  if (!lock.IsNil() && !project.HasMember(user)) lock.Set("password", {});
  return Ok(lock);
}

/// As the clients read it: year-month-day hours:minutes:seconds, local time.
std::string LockTime(std::int64_t seconds) {
  return FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(seconds));
}

/// A heartbeat sends neither server nor password, and the lock keeps its own.
Reply Take(const Call& call) {
  const User user = call.Caller();
  const Project project = ProjectToLock(call, user);
  Db().Run(R"(
      INSERT INTO locks VALUES(?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO UPDATE SET
        mode = excluded.mode, revision = excluded.revision,
        server = coalesce(excluded.server, server), password = coalesce(excluded.password, password),
        lastLockTime = excluded.lastLockTime, expiresAt = excluded.expiresAt)",
           {project.id, user.id, call.Text("mode"), call["revision"].ToInteger(),
            call["server"].ToText(), call.Has("password") ? call["password"] : Value(),
            LockTime(Here().Seconds()), Here().Seconds() + kLife.count()});
  return Ok(FindLock(project));
}

Reply Release(const Call& call) {
  Db().Run("DELETE FROM locks WHERE projectId = ?", {ProjectToLock(call, call.Caller()).id});
  return Done();
}

}  // namespace

void AddLocks(Router& router) {
  router.Add(kCoreApi, {
                           {"GET", "/worldlocks", Read},
                           {"POST", "/worldlocks", Take},
                           {"DELETE", "/worldlocks", Release},
                       });
}

}  // namespace tovimar::local::routes
