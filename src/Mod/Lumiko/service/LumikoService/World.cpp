/*
 * Reaches the platform's worlds and their locks through its API modules, and merges remote world
 * records with local ones into a single list. The lookups hand their reply to the caller's
 * callback, so a true return value means that the request was passed on, not that it succeeded;
 * PushWorld chains on GetWorld to learn the id it updates. UpdateLock, UpdateLockHeartbeatStart
 * and UnlockWorld share heartbeat_, through which lock refreshes and releases go.
 * MergeRemoteWorldList gathers the project replies and gives them with the local records to
 * MergeWorlds, which runs a Merge over them.
 */
#include "Mod/Lumiko/service/LumikoService/World.h"

#include <functional>
#include <memory>

#include "Mod/Lumiko/service/LumikoService/Project.h"
#include "Mod/VudodUrove/api/Wevora/Projects.h"
#include "Mod/VudodUrove/api/Wevora/WorldLocks.h"
#include "Mod/VudodUrove/api/Wevora/Worlds.h"
#include "Mod/VudodUrove/helper/Dates.h"
#include "Mod/VudodUrove/helper/Utils.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/OnlineWorld.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "host/world/SaveWorldHandler.h"
#include "host/world/WorldPaths.h"

namespace tovimar::lumiko {
namespace {

constexpr std::string_view kTag = "WevoraServiceWorld";
/// The remote worlds of the merge, in this order.
constexpr vudod::ProjectId kFixedProjects[] = {10990, 10933};

// The statuses of a world record.
constexpr int kLocalOnly = 1;
constexpr int kRemoteOnly = 2;
constexpr int kEqual = 3;
constexpr int kLocalNewer = 4;
constexpr int kRemoteNewer = 5;

bool SignedIn() { return vudod::WevoraService::IsSignedIn(); }

// Whatever yields no integer counts as 0, so a missing id, revision or member count compares like
// a zero one.
std::int64_t Number(const Value& value) { return value.ToInteger().value_or(0); }

// The world-sharing client's store, not this namespace's own Store, although both use keys of the
// same form.
vudod::Store& PlatformStore() { return Use<vudod::Store>(); }

// An absent mode becomes "exclusive", while the revision stays optional, so that "no revision"
// remains distinct from revision 0.
vudod::WevoraWorldLocksApi::Lock ToLock(const Value& pid, const Value& mode, const Value& revision,
                                        const Value& server, const Value& password) {
  return {.pid = Number(pid),
          .mode = mode.TextOr("exclusive"),
          .revision = revision.ToInteger(),
          .server = server.ToText(),
          .password = password};
}

/// Whether a name can stand for one folder: no separator, and neither "." nor "..".
bool IsFolderName(std::string_view name) {
  // "a/b" and ".." fail and "my..world" passes. An empty name passes too, so a caller that needs a
  // name has to test for that itself.
  return name.find_first_of("/\\") == std::string_view::npos && name != "." && name != "..";
}

// Fixed for the whole merge: the user id decides which remote worlds count as another's, and
// positions in `local` are the indexes that matched_ uses.
struct MergeInput {
  std::int64_t userId = 0;
  List local;
};

// Builds the merged rows for one run: AddRemote for the remote worlds in the wanted order, then
// Finish once, which appends the local records left unmatched and moves the rows out.
class Merge {
 public:
  // matched_ takes its size from input_, not from the moved-from parameter. This relies on input_
  // being declared before matched_, since members are initialized in declaration order.
  explicit Merge(MergeInput input) : input_(std::move(input)), matched_(input_.local.size()) {}

  void AddRemote(const Value& remote) {
    const std::string name = remote["worldName"].TextOr();
    const std::string owner = remote["user"]["username"].TextOr();
    // The name and owner come from the service and go into a folder path below, hence the check
    // before anything is built from them. An empty owner is accepted; an empty name is not.
    if (!IsFolderName(name) || name.empty() || !IsFolderName(owner)) {
      log::Warn(kTag, "the remote world \"{}\" of \"{}\" is left out: it can be no folder", name,
                owner);
      return;
    }
    const std::int64_t ownerId = Number(remote["user"]["id"]);
    // A world without an owner id reads as 0 and is treated as the user's own.
    const bool shared = ownerId != 0 && ownerId != input_.userId;
    const std::optional<std::size_t> found = FindLocal(name, shared);

    Record row{{"foldername", name},
               {"size", remote["fileSize"]},
               {"modifyTime", vudod::Utils::DatetimeToTimestamp(remote["updatedAt"].TextOr())},
               {"lastCommitId", remote["commitId"]},
               {"project", remote["project"].IsNil() ? Value(Record{}) : remote["project"]},
               {"user", remote["user"].IsNil() ? Value(Record{}) : remote["user"]},
               {"wvProjectId", remote["projectId"]},
               {"hasPid", true},
               {"remote_tagname", TagName(remote).value_or(name)},
               {"is_zip", false},
               {"shared", shared}};
    std::string text = name;
    if (found) {
      // Keeps Finish from listing this folder a second time as local-only.
      matched_[*found] = true;
      const Value& local = input_.local[*found];
      Compare(row, local, remote);
      row.Set("worldpath", local["worldpath"]);
      row.Set("local_tagname",
              local["local_tagname"].IsNil() ? local["foldername"] : local["local_tagname"]);
      // The id is written only when it differs, so a folder that already has the right one is left
      // alone. A failed write is logged and the row still joins the list.
      if (Number(local["wvProjectId"]) != Number(remote["projectId"])) {
        WriteProjectId(local["worldpath"].TextOr(), remote["projectId"]);
      }
    } else {
      row.Set("status", kRemoteOnly);
      row.Set("revision", remote["revision"]);
      const auto tag = TagName(remote);
      // Shared worlds are skipped here because the tag is added to them further down; doing both
      // would give "Maze(Maze(w1))". An own world w1 tagged "Maze" shows as "Maze(w1)", and one
      // whose tag equals its name shows the plain name.
      if (tag && *tag != name && !shared) text = fmt::format("{}({})", *tag, name);
      // The owner is passed for a shared world only; an own world's path is asked for by name
      // alone.
      const auto path = vudod::OnlineWorldPath(name, shared ? std::optional(owner) : std::nullopt);
      if (!path) {
        log::Warn(kTag, "the remote world \"{}\" is left out: it can have no folder", name);
        return;
      }
      row.Set("worldpath", *path);
      row.Set("local_tagname", "");
    }
    // For owner "ann", world "w1" and tag "Maze" the text becomes "ann/Maze(w1)", or "ann/w1"
    // without a tag.
    if (shared) {
      const auto tag = TagName(remote);
      text = owner + "/" + (tag ? fmt::format("{}({})", *tag, text) : text);
    }
    row.Set("text", text);
    // Reads the path back from the row, so it has to follow both branches above, which set it from
    // the local record or from the computed folder.
    row.Set("remotefile", "local://" + row["worldpath"].TextOr());
    rows_.push_back(std::move(row));
  }

  List Finish() {
    for (std::size_t i = 0; i < input_.local.size(); ++i) {
      if (matched_[i]) continue;
      Value local = input_.local[i];
      // Local records carry their time as `writedate`; converting it gives these rows the same
      // `modifyTime` field that the remote rows have.
      local.Set("modifyTime", vudod::Utils::DatetimeToTimestamp(local["writedate"].TextOr()));
      local.Set("status", kLocalOnly);
      local.Set("is_zip", local["is_zip"].IsTruthy());
      rows_.push_back(std::move(local));
    }
    return std::move(rows_);
  }

 private:
  // An empty tag counts as none, so that callers fall back to the name instead of showing a blank
  // one.
  static std::optional<std::string> TagName(const Value& remote) {
    auto tag = remote["extra"]["worldTagName"].ToText();
    return tag && !tag->empty() ? tag : std::nullopt;
  }

  /// Also a folder that an earlier remote world matched.
  std::optional<std::size_t> FindLocal(std::string_view name, bool shared) const {
    for (std::size_t i = 0; i < input_.local.size(); ++i) {
      // Own and shared worlds of the same name are different folders, so both properties must
      // agree. Zipped worlds are passed over and therefore end up as local-only rows.
      const Value& local = input_.local[i];
      if (local["foldername"].TextOr() == name && local["shared"].IsTruthy() == shared &&
          !local["is_zip"].IsTruthy()) {
        return i;
      }
    }
    return std::nullopt;
  }

  // Sets the status and the lower of the two revisions. Local 7 against remote 5 gives kLocalNewer
  // with revision 5; a local record without a revision against remote 3 counts as 0 and gives
  // kRemoteNewer with revision 0.
  static void Compare(Record& row, const Value& local, const Value& remote) {
    const std::int64_t mine = Number(local["revision"]);
    const std::int64_t theirs = Number(remote["revision"]);
    if (mine == theirs) {
      row.Set("status", kEqual);
      row.Set("revision", local["revision"]);
    } else if (mine > theirs) {
      row.Set("status", kLocalNewer);
      row.Set("revision", remote["revision"]);
    } else {
      row.Set("status", kRemoteNewer);
      row.Set("revision", local["revision"].IsNil() ? Value(0) : local["revision"]);
    }
  }

  static void WriteProjectId(const std::string& worldpath, const Value& projectId) {
    // Loads the existing info and changes one field, so the others go back as they were loaded. If
    // loading fails nothing is written, and the load error is what gets logged.
    auto tag = host::SaveWorldHandler(worldpath).LoadWorldInfo();
    if (tag) tag->Set("wvProjectId", projectId);
    const Result<> saved = tag ? vudod::LocalService::SetTag(worldpath, *tag) : tag.GetError();
    if (!saved) log::Warn(kTag, "cannot give {} its project id: {}", worldpath, saved.Message());
  }

  MergeInput input_;
  std::vector<bool> matched_;
  List rows_;
};

/// The first joined world by the rule of own (`shared` false) or another's.
Value Pick(const Value& worlds, bool shared) {
  for (const Value& world : worlds.Items()) {
    // With `shared` false the first world that IsOwn accepts is returned; with `shared` true, the
    // first that it rejects.
    if (WevoraServiceProject::IsOwn(world) != shared) return world;
  }
  return {};
}

}  // namespace

bool WevoraServiceWorld::GetWorldsList(std::function<void(const Value&, int)> callback) {
  if (!SignedIn()) return false;
  vudod::WevoraWorldsApi::GetWorldList({},
                                       [callback = std::move(callback)](const vudod::Reply& reply) {
                                         if (reply.Ok() && callback)
                                           callback(reply.data, reply.status);
                                       });
  return true;
}

bool WevoraServiceWorld::GetWorld(const Value& foldername, bool shared,
                                  std::function<void(const Value&)> callback) {
  if (!callback || !foldername.IsString() || !SignedIn()) return false;
  vudod::WevoraWorldsApi::GetWorldByName(
      foldername.TextOr(), [shared, callback = std::move(callback)](const vudod::Reply& reply) {
        // The test is for a list, not for success. A list without a match still calls back, with
        // nil, which PushWorld relies on to stop.
        if (reply.data.IsList()) callback(Pick(reply.data, shared));
      });
  return true;
}

bool WevoraServiceWorld::PushWorld(const Value& params, bool shared,
                                   std::function<void(const Value&, int)> callback) {
  if (!params.IsRecord() || params["worldName"].IsNil() || !SignedIn()) return false;
  // The result tells only whether the lookup was started. When no world matches, the update is not
  // sent and the callback stays silent.
  return GetWorld(params["worldName"], shared,
                  [params, callback = std::move(callback)](const Value& world) {
                    if (world.IsNil()) return;
                    vudod::WevoraWorldsApi::UpdateWorldInfo(Number(world["id"]), params.Fields(),
                                                            [callback](const vudod::Reply& reply) {
                                                              if (reply.Ok() && callback)
                                                                callback(reply.data, reply.status);
                                                            });
                  });
}

bool WevoraServiceWorld::GetWorldByProjectId(const Value& wvProjectId,
                                             std::function<void(const Value&, int)> callback) {
  if (!wvProjectId.IsNumber() || Number(wvProjectId) == 0) return false;
  vudod::WevoraProjectsApi::GetProject(Number(wvProjectId),
                                       [callback = std::move(callback)](const vudod::Reply& reply) {
                                         if (!reply.Ok() || !callback) return;
                                         // A project without a world still counts as success: the
                                         // callback then gets nil together with the status.
                                         callback(reply.data["world"], reply.status);
                                       });
  return true;
}

bool WevoraServiceWorld::GetLockInfo(const Value& pid, std::function<void(const Value&)> callback) {
  if (!callback) return false;
  vudod::WevoraWorldLocksApi::GetWorldLockInfo(
      Number(pid), [callback = std::move(callback)](const vudod::Reply& reply) {
        callback(reply.Ok() ? reply.data : Value());
      });
  return true;
}

void WevoraServiceWorld::UpdateLock(const Value& pid, const Value& mode, const Value& revision,
                                    const Value& server, const Value& password,
                                    std::function<void(const Value&)> callback) {
  // The lock values are bound now and the remaining argument, the reply handler, is supplied when
  // the heartbeat makes the call.
  heartbeat_.Refresh(std::bind_front(vudod::WevoraWorldLocksApi::UpdateWorldLockRecord,
                                     ToLock(pid, mode, revision, server, password)),
                     [callback = std::move(callback)](const vudod::Reply& reply) {
                       // False marks a failed request, which keeps it apart from a successful
                       // answer that carries nil.
                       if (callback) callback(reply.Ok() ? reply.data : Value(false));
                     });
}

bool WevoraServiceWorld::UpdateLockHeartbeatStart(const Value& pid, const Value& mode,
                                                  const Value& revision, const Value& server,
                                                  const Value& password) {
  // The lock is built once, so later beats repeat the mode, revision, server and password given
  // here.
  return heartbeat_.Start(Number(pid),
                          std::bind_front(vudod::WevoraWorldLocksApi::UpdateWorldLockRecord,
                                          ToLock(pid, mode, revision, server, password)));
}

void WevoraServiceWorld::UnlockWorld(std::function<void()> callback) {
  // Stopping comes first, before the early return as well, so the beats also end for a world whose
  // lock is not released.
  heartbeat_.Stop();
  const Value world = PlatformStore().Get("world/currentEnterWorld");
  // A missing member count reads as 0 and is handled like a single member: no release is sent and
  // the callback is not called. With a count of 2 the release goes out.
  if (!world.IsRecord() || Number(world["project"]["memberCount"]) <= 1) return;
  heartbeat_.Release(std::bind_front(vudod::WevoraWorldLocksApi::RemoveWorldLockRecord,
                                     Number(world["wvProjectId"])),
                     [callback = std::move(callback)](const vudod::Reply&) {
                       if (callback) callback();
                     });
}

List WevoraServiceWorld::MergeWorlds(const List& remote, const List& local, std::int64_t userId) {
  Merge merge({.userId = userId, .local = local});
  for (const Value& world : remote) merge.AddRemote(world);
  return merge.Finish();
}

bool WevoraServiceWorld::MergeRemoteWorldList(const Value& localWorlds,
                                              std::function<void(const List&)> callback) {
  if (!callback) return false;
  // Shared by the reply handlers, which keep it alive until the last of them is gone. `worlds` has
  // its full size from the start, so a reply can fill its own slot whatever the order of arrival.
  struct Pending {
    MergeInput input;
    List worlds = List(std::size(kFixedProjects));
    std::size_t answered = 0;
    bool failed = false;
    std::function<void(const List&)> callback;
  };
  auto pending = std::make_shared<Pending>();
  pending->input = {.userId = Number(PlatformStore().Get("user/userId")),
                    .local = localWorlds.Items()};
  pending->callback = std::move(callback);
  for (std::size_t i = 0; i < std::size(kFixedProjects); ++i) {
    vudod::WevoraProjectsApi::GetProject(kFixedProjects[i], [pending,
                                                             i](const vudod::Reply& reply) {
      if (!reply.Ok() || !reply.data.IsRecord()) {
        pending->failed = true;
      } else {
        Value world = reply.data["world"];
        // These fields are taken from the project, not from its world; AddRemote reads the owner
        // from `user` and the time from `updatedAt`.
        for (const char* field : {"user", "createdAt", "updatedAt"}) {
          world.Set(field, reply.data[field]);
        }
        pending->worlds[i] = std::move(world);
      }
      // Failures are counted too, and the last reply triggers the merge. If the second project
      // answers first, it fills slot 1 and returns at count 1; the other fills slot 0 and goes on
      // at count 2. One failure means that the callback is not called.
      if (++pending->answered < std::size(kFixedProjects) || pending->failed) return;
      pending->callback(MergeWorlds(pending->worlds, pending->input.local, pending->input.userId));
    });
  }
  return true;
}

}  // namespace tovimar::lumiko
