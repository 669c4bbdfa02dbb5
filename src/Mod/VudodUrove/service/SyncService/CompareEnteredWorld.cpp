/*
 * Settles the record of the world that is open and makes it the current one. Start gathers what
 * the tag and the host know, then replies drive the run on: project detail, revision comparison,
 * member list. A read-only world skips the comparison and counts as equal. Where the platform
 * cannot be asked or its detail is of no use, FinishAsLocal takes over. Both ways meet in Finish,
 * which closes the wait box, adopts the record if the same world is still open, and answers the
 * caller.
 */
#include <algorithm>
#include <functional>
#include <memory>

#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/SyncService/ProjectDetail.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/WorldLocks.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "host/core/Options.h"
#include "host/core/Translation.h"
#include "host/ui/DesktopMenu.h"
#include "host/world/WorldCommon.h"

namespace tovimar::vudod {
namespace {

using host::WorldCommon;

/// One run of GetCurrentWorldInfo. Its pending callbacks keep it alive.
class EnteredWorld : public std::enable_shared_from_this<EnteredWorld> {
 public:
  explicit EnteredWorld(Callback<> done) : done_(std::move(done)) {}

  void Start() {
    waitBox_ = Use<MsgBox>().Show(L("正在准备数据，请稍候..."));
    WorldCommon& open = Use<WorldCommon>();
    // The store's mark asks for one read-only entry: it is applied to the open world and removed,
    // so the next entry does not inherit it. This comes before readOnly_ is read, which steers the
    // rest of the run.
    if (Use<Store>().GetOr(keys::kReadOnly)) {
      open.SetReadOnly(true);
      Use<Store>().Remove(keys::kReadOnly);
    }
    readOnly_ = open.IsReadOnly();
    if (const auto loaded = readOnly_ ? Result<>() : open.LoadWorldTag(); !loaded) {
      log::Warn("Compare", "{}", loaded.Message());
    }
    tag_ = open.GetWorldInfo();
    world_ = LocalFacts();

    // A read-only world needs no sign-in to ask for its project, just a login mode other than
    // offline.
    const bool online = readOnly_ ? Use<host::Options>().loginmode != host::LoginMode::Offline
                                  : WevoraService::IsSignedIn();
    if (!online ||
        !WevoraServiceProject::GetProject(world_.wvProjectId, Step(&EnteredWorld::OnDetail))) {
      FinishAsLocal();
    }
  }

 private:
  ReplyCallback Step(void (EnteredWorld::*step)(const Reply&)) {
    return std::bind_front(step, shared_from_this());
  }

  WorldInstance LocalFacts() const {
    const WorldCommon& open = Use<WorldCommon>();
    return {.text = tag_["name"].TextOr(),
            .foldername = Utils::GetFolderName(),
            .name = tag_["name"].TextOr(),
            .revision = open.GetRevision(),
            .worldpath = open.GetWorldPath(),
            .wvProjectId = tag_["wvProjectId"].ToInteger().value_or(0),
            .fromProjectId = tag_["fromProjectId"].ToInteger().value_or(0),
            .IsFolder = !readOnly_,
            .is_zip = readOnly_,
            .shared = Utils::IsSharedWorldPath(open.GetWorldPath()),
            .communityWorld = tag_["communityWorld"] == true,
            .parentProjectId = tag_["parentProjectId"].ToInteger().value_or(0)};
  }

  // The read-only case is laxer: on a 404 it goes on with an empty detail_, while a writable world
  // ends as local.
  void OnDetail(const Reply& reply) {
    // Without the detail the owner is unknown, which is no reason to take the project away.
    if (readOnly_ ? reply.status == 0 : !reply.Ok() || reply.data["userId"].IsNil())
      return FinishAsLocal();
    if (reply.Ok()) detail_ = reply.data;
    if (readOnly_) return OnCompared(WorldStatus::Equal);

    // Nor is a sign-out that came meanwhile, as it does whenever the token is renewed.
    const auto userId = Use<Store>().Get(keys::kUserId);
    if (!userId) return FinishAsLocal();
    // Both sides are optional, and two absent ones would compare equal; the check above rules that
    // out.
    const bool isOwn = detail_["userId"].ToInteger() == userId;
    if (isOwn || (world_.shared && detail_["memberCount"].ToInteger() > 1)) {
      return Use<Compare>().InitWhenFree(
          world_.worldpath, std::bind_front(&EnteredWorld::OnCompared, shared_from_this()));
    }
    // A copy of somebody else's world becomes the user's own.
    world_.wvProjectId = 0;
    world_.shared = false;
    Finish(GenerateLocalWorldInstance(world_));
  }

  void OnCompared(std::optional<WorldStatus> status) {
    world_.status = status;
    WevoraServiceProject::GetMembers(world_.wvProjectId, Step(&EnteredWorld::OnMembers));
  }

  void OnMembers(const Reply& reply) {
    WorldInstance world = OnlineFacts();
    for (const Value& member : reply.data.Items())
      world.members.push_back(member["username"].TextOr());
    if (readOnly_) {
      world.fromProjectId = LocalServiceWorld::LastSourceProject(tag_);
      world.remotefile = detail_["world"]["archiveUrl"].TextOr();
    } else {
      // Writing needs the user's name among the members, so an empty list denies it too.
      denyWriting_ = std::ranges::count(world.members, Use<Store>().GetOr(keys::kUsername)) == 0;
    }
    Finish(GenerateWorldInstance(std::move(world)));
  }

  WorldInstance OnlineFacts() const {
    using enum WorldProject::Visibility;
    WorldInstance world = WithProjectDetail(world_, detail_);
    if (world.project.visibility != Public) world.project.visibility = Private;
    world.parentProjectId = detail_["parentId"].ToInteger().value_or(0);
    world.revision = detail_["revision"].ToInteger().value_or(0);
    world.lastCommitId = detail_["commitId"].TextOr();
    // A count of 1 is no sharing, 2 is. This replaces the value that LocalFacts took from the
    // folder's path.
    world.shared = world.memberCount > 1;
    return world;
  }

  void FinishAsLocal() {
    if (readOnly_) world_.remotefile = Use<Store>().GetOr(keys::kCurrentRemoteFile);
    // Without the platform's word on the members, a shared world is opened for reading alone.
    denyWriting_ = Utils::IsSharedWorld(world_);
    Finish(GenerateLocalWorldInstance(world_));
  }

  void Finish(const WorldInstance& world) {
    Use<MsgBox>().Close(waitBox_);
    // The user may have left while the platform was being asked.
    if (Use<WorldCommon>().GetWorldPath() == world.worldpath) Adopt(world);
    done_();
  }

  void Adopt(const WorldInstance& world) const {
    WorldCommon& open = Use<WorldCommon>();
    Store& store = Use<Store>();
    // No comparison ran for a read-only world, so its revision is stored here.
    if (readOnly_) store.Set(keys::kCurrentRevision, open.GetRevision());
    // Goes before the lock condition, which then sees the world as read-only and takes no lock.
    if (denyWriting_) open.SetReadOnly(true);
    // A sign-in gets here again. Its heartbeat would wait, and take the lock back after the unlock.
    if (WevoraService::IsSignedIn() && !open.IsReadOnly() && Utils::IsSharedWorld(world) &&
        world.wvProjectId != 0 && world.status != WorldStatus::JustLocal &&
        !Use<WorldLocks>().HasHeartbeat(world.wvProjectId)) {
      Use<WorldLocks>().UpdateLockHeartbeatStart(
          {.pid = world.wvProjectId, .mode = "exclusive", .revision = world.revision});
    }
    store.Set(keys::kCurrentWorld, world);
    store.Set(keys::kCurrentEnterWorld, world);
    // Project id 0 is written as an empty value, so a copy of somebody else's world loses its link
    // to that project.
    open.SetWorldTag("wvProjectId", world.wvProjectId != 0 ? Value(world.wvProjectId) : Value());
    Use<host::DesktopMenu>().Rebuild();
  }

  Callback<> done_;
  MessageId waitBox_{};
  /// As the world was entered.
  bool readOnly_ = false;
  // Decided by the steps but applied in Adopt, so a world entered meanwhile is not made read-only
  // by this run.
  bool denyWriting_ = false;
  Record tag_;
  Value detail_;
  WorldInstance world_;
};

}  // namespace

void Compare::GetCurrentWorldInfo(Callback<> done) {
  if (Use<WorldCommon>().GetWorldPath().empty()) return done();
  // Step calls shared_from_this, so the run must belong to a shared_ptr before it starts.
  std::make_shared<EnteredWorld>(std::move(done))->Start();
}

}  // namespace tovimar::vudod
