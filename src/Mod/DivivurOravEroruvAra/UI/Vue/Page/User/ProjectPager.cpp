/*
 * Requests a user's projects page by page and appends them to the `ProjectList` in the page's
 * scope. NextPage sends the request and OnPage reads its answer; works then pass through AddWorks,
 * which may ask a second time for the viewer's favorites, while favorites go to AddPage directly.
 * The flags requesting_ and finished_ hold back further calls, and finished_ is mirrored in the
 * scope as `ProjectListLoadFinish`.
 */
#include "Mod/DivivurOravEroruvAra/UI/Vue/Page/User/ProjectPager.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Table.h"
#include "engine/core/Log.h"

namespace tovimar::ruz::ui {
namespace {

namespace wevora = host::wevora;

constexpr int kPageSize = 10;
constexpr int kWorldProjects = 1;

List Column(const List& rows, std::string_view name) {
  List values;
  for (const Value& row : rows) values.push_back(row[name]);
  return values;
}

std::int64_t CountProjects(Scope& data) {
  return static_cast<std::int64_t>(Table::len(data.Get("ProjectList")));
}

}  // namespace

// Searches the scope's list itself, so it finds the projects of all pages added so far, and none
// once the list has been replaced.
std::optional<std::int64_t> ProjectPager::FindProject(Scope& data, const Value& id) {
  const Value list = data.Get("ProjectList");
  for (std::int64_t position = 1; position <= CountProjects(data); ++position) {
    if (Table::get(Table::get(list, position), "id") == id) return position;
  }
  return std::nullopt;
}

void ProjectPager::NextPage() {
  const ScopePtr data = data_.lock();
  if (!data || finished_ || requesting_) return;
  const bool works = source_ == Source::Works;
  // Works belong to the user being shown, favorites to the signed-in user. The id is nil until the
  // page has stored it.
  const Value userId = data->Get(works ? "UserId" : "AuthUserId");
  if (userId.IsNil()) return;

  requesting_ = true;
  const wevora::Operation& list = works ? wevora::project::list : wevora::project::list_favorite;
  list({{"userId", userId},
        {"type", kWorldProjects},
        {"x-page", page_},
        {"x-per-page", kPageSize},
        {"x-order", "updatedAt-desc"}},
       lifetime_.Bind([this, userId](const wevora::Answer& answer) { OnPage(answer, userId); }));
}

void ProjectPager::OnPage(const wevora::Answer& answer, const Value& userId) {
  const ScopePtr data = data_.lock();
  if (!data) return;
  if (answer.status != 200) {
    log::Warn("UI", "获取用户项目列表失败, userId {}", userId.ToString());
    // A failed page ends the list, so scrolling on does not repeat the request.
    return Finish(true);
  }

  const bool works = source_ == Source::Works;
  const List& projects = (works ? answer.data : answer.data["rows"]).Items();
  // For works the body is the list itself and the total is in a header; for favorites both are
  // fields of the body. A total that cannot be read stays empty.
  total_ = works ? text::ParseInteger(net::HeaderValue(answer.headers, "x-total"))
                 : answer.data["count"].ToInteger();
  works ? AddWorks(*data, projects) : AddPage(projects, Column(projects, "id"));
  // Works waiting for their marks are not counted yet: with a total of 23, page 3 may still see 20
  // here, and AddPage finishes the list later. Without a total, a page of fewer than 10 ends it.
  Finish(total_ ? CountProjects(*data) >= *total_ : std::ssize(projects) < kPageSize);
  if (works) {
    GetModuleDebug("UI").Format(
        "page = {}, pageSize = {}, curCount = {}, realCount = {}, total = {}, isFinish = {}", page_,
        kPageSize, projects.size(), CountProjects(*data), Value(total_).ToString(), finished_);
  }
  ++page_;
  requesting_ = false;
}

void ProjectPager::AddWorks(Scope& data, List projects) {
  for (Value& project : projects) project.Set("user", data.GetData("UserDetail"));
  const Value viewer = data.Get("AuthUserId");
  // An id of 0 stands for nobody signed in; there are no favorites to ask for, so the projects are
  // added unmarked.
  if (viewer.ToNumber().value_or(0) <= 0) return AddPage(projects, {});

  // One request covers the whole page: it asks which of these ids the viewer has among the
  // favorites.
  wevora::project::favorite_search({{"objectType", kProjectObject},
                                    {"objectId", Record{{"$in", Column(projects, "id")}}},
                                    {"userId", viewer}},
                                   lifetime_.Bind([this, projects](const wevora::Answer& answer) {
                                     AddPage(projects,
                                             Column(answer.data["rows"].Items(), "objectId"));
                                   }));
}

void ProjectPager::AddPage(const List& projects, const List& favoriteIds) {
  const ScopePtr data = data_.lock();
  if (!data) return;
  for (Value project : projects) {
    // A project already listed is skipped, since the pages shift when projects are updated between
    // two requests.
    if (FindProject(*data, project["id"])) continue;
    project.Set("isFavorite", std::ranges::count(favoriteIds, project["id"]) > 0);
    project.Set("selected", false);
    Table::insert(data->Get("ProjectList"), std::nullopt, project);
  }
  // The last page may have waited for its marks.
  if (total_ && CountProjects(*data) >= *total_) Finish(true);
}

void ProjectPager::Finish(bool finished) {
  finished_ = finished;
  if (const ScopePtr data = data_.lock()) data->Set("ProjectListLoadFinish", finished);
}

}  // namespace tovimar::ruz::ui
