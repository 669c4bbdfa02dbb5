/*
 * Serves the pages of the local site and a Markdown list of popular projects for the client. The
 * pages build HTML from catalogue queries, with Links shared by the home page and the user pages.
 * Project data is asked for with no viewer, so what a visitor sees does not depend on who is
 * signed in.
 */
#include <algorithm>
#include <span>

#include "engine/core/Text.h"
#include "engine/data/Url.h"
#include "engine/data/Xml.h"
#include "local/http/Html.h"
#include "local/routes/Routes.h"
#include "local/state/Catalogue.h"
#include "local/state/Site.h"

namespace tovimar::local::routes {
namespace {

using catalogue::Order;

constexpr int kRecommended = 20;

// The project's own name is used when its summary holds no text for the world's tag name.
std::string TitleOf(const Project& project) {
  return project.Summary()["extra"]["worldTagName"].TextOr(project.name);
}

std::string Links(const std::vector<Project>& projects) {
  std::string items;
  for (const Project& project : projects) {
    // Titles are free text and are escaped before they enter the markup.
    items += fmt::format(R"(<li><a href="/pbl/project/{}/">{}</a></li>)", project.id,
                         xml::Escape(TitleOf(project)));
  }
  return items.empty() ? "<p>还没有公开的项目。</p>" : "<ul>" + items + "</ul>";
}

Reply Home(const Call&) {
  // "1" is a condition that holds for every row, so the query adds no filter of its own here.
  return WebPage("Wevora 本地平台", Links(catalogue::Find("1", {}, Order::Newest)));
}

Reply UserPage(const Call& call) {
  const User user = accounts::Named(call.Text("username"));
  return WebPage(user.username, Links(catalogue::Find("u.id = ?", {user.id}, Order::Newest)));
}

Reply ProjectPage(const Call& call) {
  const Project project = Project::WithId(call.Integer("id"));
  // Returns before the details are read, so the page shows neither the name nor the author.
  if (project.isPrivate) return WebPage("私有项目", "<p>只有项目成员可以在托维玛中打开它。</p>");
  const Record detail = project.Detail(std::nullopt);
  const auto shown = [&](std::string_view field) { return xml::Escape(detail[field].TextOr()); };
  return WebPage(TitleOf(project),
                 fmt::format(R"(<p>作者 <a href="/u/{0}">{0}</a>，版本 {1}，访问 {2} 次。</p>)"
                             "<p>在托维玛中输入 <code>/loadworld {3}</code> 即可进入。</p>",
                             shown("username"), shown("revision"), shown("visit"), project.id));
}

/// No page here differs for a signed-in user, so the token is dropped. It never leaves the site.
Reply Forward(const Call& call) {
  const auto target = url::Parse(call["url"].TextOr());
  // Only the port is compared. The host of the given address does not matter, because the redirect
  // is rebuilt from the target and this site's own address.
  if (!target || target->port != Here().GetOptions().port) return Redirect("/");
  // The listed characters stay as they are. "%" is among them so that an escape such as "%20" does
  // not turn into "%2520".
  return Redirect(Here().Url(url::Encode(target->Target(), "/?&=%+")));
}

Reply Blank(const Call&) { return WebPage("", ""); }

Reply RecommendedList(const Call&) {
  const std::vector<Project> projects = catalogue::Find("1", {}, Order::Popular);
  std::string list = "## 推荐\n- name: recommend\n- type: category\n\n";
  for (const Project& project :
       std::span(projects).first(std::min<std::size_t>(kRecommended, projects.size()))) {
    const Record world = project.World(std::nullopt);
    list += fmt::format(
        "### {}\n- tag: recommend\n- worldType: world\n- wvProjectId: {}\n"
        "- author: {}\n- revision: {}\n- size: {}\n- date: {}\n\n",
        project.name, project.id, world["user"]["username"].TextOr(), world["revision"].TextOr(),
        world["fileSize"].TextOr(),
        text::ReplaceAll(world["updatedAt"].TextOr().substr(0, 10), "-", ""));
  }
  return Reply::Text(200, list, "text/markdown; charset=utf-8");
}

}  // namespace

void AddWebSite(Router& router) {
  router.Add("", {
                     {"GET", "/", Home},
                     {"GET", "/u/{username}", UserPage},
                     {"GET", "/pbl/project/{id}", ProjectPage},
                     {"GET", "/p", Forward},
                     {"GET", "/p/blank", Blank},
                     {"GET", "/RecommendedWorldList.md", RecommendedList},
                 });
}

}  // namespace tovimar::local::routes
