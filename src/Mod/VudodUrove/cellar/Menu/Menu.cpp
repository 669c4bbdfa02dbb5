#include "Mod/VudodUrove/cellar/Menu/Menu.h"

#include <algorithm>

#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/Texts.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/Translation.h"

namespace tovimar::vudod::Menu {
namespace {

using host::MenuItem;
using Group = std::vector<MenuItem>;

constexpr int kProjectMenuOrder = 3;

MenuItem Entry(std::string_view text, std::string name) {
  return {.text = L(text), .name = std::move(name)};
}
MenuItem Fact(std::string text, std::string name) {
  return {.text = std::move(text), .name = std::move(name), .enable = false};
}

std::vector<Group> Groups(const WorldInstance& world) {
  const MenuItem name = Fact(Utils::WordsLimit(world.text), "project.name");
  const Group share{Entry("上传分享", "project.share")};
  const Group local{Entry("本地目录", "file.openworlddir"),
                    Entry("本地备份", "file.worldrevision")};
  if (world.wvProjectId == 0) return {{name}, share, local};

  Group facts{name, Fact(L("项目ID：{}", world.wvProjectId), "project.pid")};
  // A project of its own has no parent to name.
  if (world.fromProjectId != 0)
    facts.push_back(Fact(L("派生自：{}", world.fromProjectId), "project.ppid"));
  const Group site{Entry("项目首页", "project.index"), Entry("项目作者", "project.author")};
  if (WevoraService::IsSignedIn()) {
    const std::string username = Use<Store>().GetOr(keys::kUsername);
    if (world.user.username == username) {
      return {facts,
              share,
              site,
              local,
              {Entry("项目设置", "project.setting"), Entry("成员管理", "project.member")}};
    }
    if (world.memberCount > 1 && std::ranges::count(world.members, username) > 0)
      return {facts, site};
  }
  return {facts, site, {Entry("申请加入", "project.apply")}};
}

}  // namespace

std::vector<MenuItem> Init(std::vector<MenuItem> menus) {
  for (MenuItem& menu : menus) {
    if (menu.order == kProjectMenuOrder) menu.order = kProjectMenuOrder - 1;
  }
  MenuItem project{.text = L("项目"), .name = "project", .order = kProjectMenuOrder};
  for (const Group& group : Groups(GetEnteredWorld().value_or(WorldInstance()))) {
    if (!project.children.empty()) project.children.push_back(MenuItem::Separator());
    project.children.insert(project.children.end(), group.begin(), group.end());
  }
  menus.push_back(std::move(project));
  return menus;
}

}  // namespace tovimar::vudod::Menu
