/*
 * Turns four chat commands into world loads. Each handler parses the command text, gives an Error
 * for input it cannot use, and otherwise starts the load and returns at once, so success may only
 * mean that the load was begun. A personal world takes the longest path: sign-in, member list,
 * world instance and an optional sync, each step started from the callback of the one before. The
 * functions at the end pair the handlers with their names and help texts.
 */
#include "Mod/VudodUrove/command/ProjectCommands.h"

#include <algorithm>

#include "Mod/VudodUrove/cellar/Common/LoadWorld/CommonLoadWorld.h"
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/TypedProjectId.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/World.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/CmdParser.h"
#include "host/core/Translation.h"
#include "host/ui/MessageBox.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/WorldCommon.h"

namespace tovimar::vudod {
namespace {

Error NeedsProjectId() { return {L("请给出项目ID")}; }

// Options are parsed first, so that Rest() holds just the target. Text that GetProjectId can read
// as an id enters that project; any other text goes to GotoUrl, whose result becomes the result of
// the command.
Result<> Pipe(const host::CommandCall& call) {
  host::CmdParser parser(call.text);
  parser.ParseOptions();
  const std::string target = parser.Rest();
  if (target.empty()) return NeedsProjectId();
  const auto projectId = GetProjectId(target);
  if (!projectId) return host::InternetLoadWorld::GotoUrl(target);
  CommonLoadWorld::EnterWorldById(*projectId);
  return {};
}

// Takes a plain integer only, unlike Pipe; empty text and text that is no number end in the same
// error.
Result<> LoadReadOnlyWorld(const host::CommandCall& call) {
  host::CmdParser parser(call.text);
  parser.ParseOptions();
  const auto projectId = text::ParseInteger(parser.Rest());
  if (!projectId) return NeedsProjectId();
  CommonLoadWorld::EnterWorldById(*projectId);
  return {};
}

// Membership is decided by the stored username against the `username` of each member. Without a
// match the user gets a message and no world instance is set.
void EnterAsMember(ProjectId projectId, bool sync, const List& members) {
  const std::string username = Use<Store>().GetOr(keys::kUsername);
  if (std::ranges::none_of(members,
                           [&](const Value& member) { return member["username"] == username; })) {
    host::ShowMessageBox({.text = L("您正在试图加载的个人世界非您的个人世界，操作已被取消！")});
    return;
  }
  WevoraServiceWorld::SetWorldInstanceByPid(projectId, [sync] {
    // Taken now: a world list that reloads meanwhile selects another row.
    const auto open =
        [path = Use<Store>().GetOr(keys::kCurrentWorld).worldpath](SyncMain::SyncEnd end) {
          if (!path.empty() && end != SyncMain::SyncEnd::Interrupted)
            host::WorldCommon::OpenWorld(path);
        };
    // Without a sync the same function is called with Success, so the folder opens as it stands.
    // After a sync, every end but Interrupted opens the world, and an empty path opens nothing in
    // either case.
    if (!sync) return open(SyncMain::SyncEnd::Success);
    SyncMain::SyncToLocal(open);
  });
}

Result<> LoadPersonalWorld(const host::CommandCall& call) {
  host::CmdParser parser(call.text);
  // Only the exact option "nosync" turns the sync off: `-nosync 42` gives false and project 42,
  // while `42` alone gives true. The option is read before the number, as in the help text.
  const bool sync = parser.ParseOption() != "nosync";
  const auto projectId = parser.ParseInt();
  if (!projectId) return NeedsProjectId();

  // The captures are copies, because the callbacks may run after this handler has returned. A
  // reply without members ends the command before EnterAsMember.
  Use<LoginModal>().CheckSignedIn(L("请先登录"), [=](SignInResult result) {
    if (result != SignInResult::SignedIn) return;
    WevoraServiceProject::GetMembers(*projectId, [=](const Reply& reply) {
      if (!reply.data.Items().empty()) EnterAsMember(*projectId, sync, reply.data.Items());
    });
  });
  return {};
}

Result<> Reload(const host::CommandCall&) {
  const auto world = GetEnteredWorld();
  if (!world) return Error{L("没有打开的世界")};
  // Set before the world is opened, so that whatever reads the key during the opening already
  // finds it true.
  Use<Store>().Set(keys::kReloadStatus, true);
  // An archive is named after its commit, so the file that is open is the one its address gives.
  host::WorldCommon::OpenWorld(Use<host::WorldCommon>().GetWorldPath());
  return {};
}

}  // namespace

host::SlashCommand PipeCommand() {
  return {.name = "pipe", .quickRef = "/pipe [id|classId|ip address]", .handler = Pipe};
}

host::SlashCommand LoadPersonalWorldCommand() {
  return {.name = "loadpersonalworld",
          .quickRef = "/loadpersonalworld -nosync [project_id]",
          .handler = LoadPersonalWorld};
}

host::SlashCommand LoadReadOnlyWorldCommand() {
  return {.name = "loadreadonlyworld",
          .quickRef = "/loadreadonlyworld [project_id]",
          .handler = LoadReadOnlyWorld};
}

host::SlashCommand ReloadWorldCommand() {
  return {.name = "reload", .quickRef = "/reload", .handler = Reload};
}

}  // namespace tovimar::vudod
