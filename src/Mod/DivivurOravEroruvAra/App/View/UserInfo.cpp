/*
 * Opens the user page for a player and loads what the platform knows of a user. LoadUserInfo makes
 * its requests one after another, because the id in the first answer is needed for the other two.
 */
#include "Mod/DivivurOravEroruvAra/App/View/UserInfo.h"

#include "Mod/DivivurOravEroruvAra/App/Api/WevoraApi.h"
#include "Mod/DivivurOravEroruvAra/App/ui/page.h"
#include "engine/core/Log.h"
#include "host/entities/EntityManager.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"

namespace tovimar::ruz::view {
namespace {

constexpr std::string_view kTag = "UserInfo";

}  // namespace

std::shared_ptr<ui::Vue> UserInfo::Show(const host::EntityPlayer* entityPlayer) {
  // There may be no local player either; then the signed-in name and the controller's asset are
  // used.
  if (!entityPlayer) entityPlayer = Use<host::EntityManager>().GetPlayer().get();
  std::optional<std::string> username = Use<host::UserRecord>().wevoraUsername;
  if (entityPlayer && !entityPlayer->GetUserName().empty()) username = entityPlayer->GetUserName();
  return page::ShowUserInfoPage(
      Record{{"username", username},
             {"mainasset", entityPlayer ? entityPlayer->GetMainAssetPath()
                                        : host::PlayerController::GetMainAssetPath()}});
}

bool UserInfo::LoadUserInfo(const std::string& username) {
  // Without a callback HttpRequest returns an answer, so value() has one to take.
  const auto detail = WevoraApi::GetUserDetail(username).value();
  if (detail.status != 200) {
    log::Info(kTag, "获取用户详情失败...");
    return false;
  }
  // Each field is set once its answer is in, so the fields belong together only after a return of
  // true.
  UserDetail = detail.data;

  const auto projects = WevoraApi::GetUserProjects(UserDetail["id"]).value();
  if (projects.status != 200) {
    log::Info(kTag, "获取用户项目列表失败");
    return false;
  }
  ProjectList = projects.data;

  const auto follow = WevoraApi::IsFollow(UserDetail["id"]).value();
  // A failed request counts as not following and does not make the load fail.
  isFollow = follow.status == 200 && follow.data.IsTruthy();
  log::Debug(kTag, "{} {} {}", UserDetail.ToString(), ProjectList.ToString(), isFollow);
  return true;
}

}  // namespace tovimar::ruz::view
