#include "Mod/VudodUrove/cellar/OpusSetting/OpusSetting.h"

#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "host/core/Translation.h"
#include "host/ui/PageManager.h"

namespace tovimar::vudod::OpusSetting {
namespace {

using Visibility = WorldProject::Visibility;

void ShowVisibility(std::optional<Visibility> visibility) {
  if (const auto page = host::FindPage(kPageName)) {
    page->SetValues({{"public", visibility == Visibility::Public},
                     {"private", visibility == Visibility::Private}});
  }
}

}  // namespace

void Show() {
  const auto page =
      Utils::ShowWindow({.url = "(ws)OpusSetting", .name = kPageName, .width = 505, .height = 385});
  if (!page) return;
  page->On("set_public", [](Args arguments) { SetPublic(arguments[0] == "public"); });

  const ProjectId projectId = GetEnteredProjectId();
  if (projectId == 0) return;
  page->SetValue("project_id", projectId);
  WevoraServiceProject::GetProject(projectId, [closeBox = ShowWaitBox()](const Reply& reply) {
    closeBox();
    ShowVisibility(FromValue<Visibility>(reply.data["visibility"]));
  });
}

void SetPublic(bool isPublic) {
  const Visibility visibility = isPublic ? Visibility::Public : Visibility::Private;
  const auto onSet = [visibility](const Reply&) {
    NoticeSuccess(L("设置成功"));
    ShowVisibility(visibility);
  };
  WevoraServiceProject::UpdateProject(GetEnteredProjectId(), {{"visibility", ToValue(visibility)}},
                                      onSet, [](const Reply&) { NoticeFailure(L("设置失败")); });
}

}  // namespace tovimar::vudod::OpusSetting
