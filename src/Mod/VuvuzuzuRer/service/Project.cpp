/*
 * Builds the requests for the explorer's project lists, tags and details. The search gateway takes
 * its terms as query parameters, while the core API takes a filter record or plain arguments.
 * Where the callback takes a Value, a failed request brings no answer; where it is a
 * ReplyCallback, the caller gets the reply and has to check it. Page sizes left open are filled in
 * here.
 */
#include "Mod/VuvuzuzuRer/service/Project.h"

#include "Mod/VudodUrove/api/Wevora/Projects.h"
#include "Mod/VudodUrove/helper/Utils.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "engine/core/Fields.h"
#include "engine/core/Text.h"

namespace tovimar::explorer {
namespace {

// Used when Pages names no size: Pages{.page = 3} asks for page 3 in rows of 10, or of 7 for a
// school. The size has to stay the same from page to page, or rows would be repeated or skipped.
constexpr int kRowsPerPage = 10;
constexpr int kSchoolRowsPerPage = 7;

// Both tag queries go through here, and OnSuccess is what keeps failures from `done`.
void SearchForTovimar(Pages pages, Record query, Callback<const Value&> done) {
  vudod::WevoraProjectsApi::SearchForTovimar(
      {.xPerPage = pages.perPage.value_or(kRowsPerPage), .xPage = pages.page}, std::move(query),
      vudod::OnSuccess(std::move(done)));
}

}  // namespace

void WevoraEsServiceProject::GetEsProjectsByFilter(std::span<const std::string> tags,
                                                   std::string_view sort, Pages pages,
                                                   Callback<const Value&> done) {
  // The tags are joined first, as in "a|b", and then encoded together, so the separator is encoded
  // too.
  EsProjectsApi::Projects({{"sys_tags", vudod::Utils::UrlEncode(text::Join(tags, "|"))},
                           {"page", pages.page},
                           {"per-page", pages.perPage.value_or(kRowsPerPage)},
                           {"sort", sort}},
                          std::move(done));
}

void WevoraEsServiceProject::Search(std::string_view query, Pages pages,
                                    Callback<const Value&> done) {
  // Encoding keeps a character such as & in the typed text from starting another parameter.
  EsProjectsApi::Projects({{"type", "tovimar"},
                           {"page", pages.page},
                           {"per-page", pages.perPage.value_or(kRowsPerPage)},
                           {"q", vudod::Utils::UrlEncode(query)}},
                          std::move(done));
}

void WevoraServiceProject::GetProjectByIds(Id mainId, const std::vector<ProjectId>& projectIds,
                                           Pages pages, Callback<const Value&> done) {
  // The main tag is sent along with the ids, so ids of projects without it are not listed.
  SearchForTovimar(pages, {{"tagIds", List{mainId}}, {"projectIds", ToValue(projectIds)}},
                   std::move(done));
}

void WevoraServiceProject::GetRecommandProjects(Id tagId, Id mainId, Pages pages,
                                                Callback<const Value&> done) {
  // The category's tag serves twice: it narrows the list together with the main tag, and it
  // decides the order.
  SearchForTovimar(pages, {{"tagIds", List{tagId, mainId}}, {"sortTag", tagId}}, std::move(done));
}

void WevoraServiceProject::GetProjectDetailById(ProjectId projectId, ReplyCallback done,
                                                std::vector<int> noTryStatus) {
  // The qualifier matters: without it the name would mean this namespace's own
  // WevoraServiceProject.
  vudod::WevoraServiceProject::GetProject(projectId, std::move(done), std::move(noTryStatus));
}

void WevoraServiceProject::GetAllTags(ReplyCallback done) {
  WevoraSystemTagApi::Search(std::move(done));
}

void WevoraServiceProject::GetMyFavoriteProjects(Pages pages, ReplyCallback done) {
  WevoraProjectsApi::Favorite(pages.page, pages.perPage.value_or(kRowsPerPage), std::move(done));
}

// An absent class is passed on as it is.
void WevoraServiceProject::GetMySchoolProjects(std::optional<Id> classId, Pages pages,
                                               ReplyCallback done) {
  vudod::WevoraProjectsApi::MySchools(
      classId, {.xPerPage = pages.perPage.value_or(kSchoolRowsPerPage), .xPage = pages.page},
      std::move(done));
}

}  // namespace tovimar::explorer
