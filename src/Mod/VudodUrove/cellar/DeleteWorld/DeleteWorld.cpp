/*
 * Deletes the selected world's local copy, its online project or both, from a page with one event
 * for each choice. Each deletion asks for confirmation first and passes control on through a
 * callback only when it succeeded, so a refusal or failure leaves the page open for another try.
 * The last callback closes the page and then tells the caller.
 */
#include "Mod/VudodUrove/cellar/DeleteWorld/DeleteWorld.h"

#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/helper/SelectedWorld.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "engine/fs/Files.h"
#include "host/core/Translation.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod::DeleteWorld {
namespace {

Result<> RemoveFromDisk(const WorldInstance& world) {
  const fs::Path path = host::NormalWorldPath(world.worldpath);
  // The parent folder is tested, not the path itself, so a path that names the worlds folder as a
  // whole is refused too.
  if (!fs::IsInside(Utils::GetWorldFolderFullPath(), path.parent_path()))
    return Fail("not among the worlds");
  return world.is_zip ? fs::RemoveFile(path) : fs::RemoveFolder(path);
}

void DeleteLocal(const WorldInstance& world, Callback<> then) {
  // Without a path there is nothing to delete, so the user is not even asked.
  if (world.worldpath.empty()) return NoticeFailure(L("删除失败(NO INSTANCE)"));
  host::Confirm(L("确定删除本地世界:{}?", world.text), [world, then = std::move(then)] {
    RemoveFromDisk(world) ? then() : NoticeFailure(L("无法删除，可能您没有足够的权限"));
  });
}

// Takes the deleted project's id out of the folder's tag, so that a remaining local copy no longer
// points to it. A tag without an id is not written again.
void UntieFromProject(const WorldInstance& world) {
  Record tag = LocalService::GetTag(world.worldpath);
  if (tag.Erase("wvProjectId").IsNil()) return;
  if (const Result<> written = LocalService::SetTag(world.worldpath, tag); !written)
    NoticeFailure(written.Message());
}

void DeleteRemote(const WorldInstance& world, Callback<> then) {
  const auto onAnswer = [world, then = std::move(then)](const Reply& reply) {
    // Status 204 is a success without content, so it is accepted by number.
    if (reply.Ok() || reply.status == 204) {
      UntieFromProject(world);
      then();
    } else if (const auto message = reply.data["message"].ToText()) {
      NoticeFailure(L("删除失败，原因：{}({})", *message, reply.data["code"].TextOr()), 8s);
    } else {
      NoticeFailure(L("删除失败({})", reply.status));
    }
  };
  host::Confirm(L("确定删除远程世界(项目):{}?", world.foldername),
                [projectId = world.wvProjectId, onAnswer] {
                  WevoraServiceProject::RemoveProject(projectId, onAnswer);
                });
}

}  // namespace

bool DeleteWorld(Callback<> afterDelete) {
  const auto selected = SelectedWorld::Get();
  if (!selected) return false;
  // A reference into `selected`, which ends with this function. The handlers below capture with
  // [=], which copies the world itself, so they go on working after the return, even if the
  // selection changes.
  const WorldInstance& world = *selected;
  if (IsEnteredWorld(world)) {
    host::ShowMessageBox({.text = L("不能刪除正在编辑的世界")});
    return false;
  }

  const auto page = Utils::ShowWindow({.url = "(ws)DeleteWorld/Theme/DeleteWorld.html",
                                       .name = kPageName,
                                       .align = gui::Anchor::Fill,
                                       .allowDrag = false,
                                       .isTopLevel = true,
                                       .ifOpen = host::IfOpen::Replace});
  // An online-only row offers no local deletion; the remote one needs both a project id and a
  // signed-in user.
  page->SetValues({{"world_name", world.text},
                   {"has_local", world.status != WorldStatus::JustRemote},
                   {"has_remote", world.wvProjectId != 0 && WevoraService::IsSignedIn()}});
  const Callback<> finish = [afterDelete] {
    host::ClosePage(kPageName);
    afterDelete();
  };
  page->On("delete_local", [=] { DeleteLocal(world, finish); });
  page->On("delete_remote", [=] { DeleteRemote(world, finish); });
  // The project's turn comes only after the local copy is gone. Declining the first question or
  // failing to remove the files leaves the project untouched.
  page->On("delete_all", [=] { DeleteLocal(world, [=] { DeleteRemote(world, finish); }); });
  return true;
}

}  // namespace tovimar::vudod::DeleteWorld
