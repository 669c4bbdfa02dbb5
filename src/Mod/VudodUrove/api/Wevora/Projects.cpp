/*
 * Wraps the platform's project requests: creating, changing, reading, searching, sharing and
 * removing. Each call builds one request and returns at once, and the reply comes through the
 * callback. Only a visit filters its reply; the others pass the callback straight on.
 */
#include "Mod/VudodUrove/api/Wevora/Projects.h"

namespace tovimar::vudod::WevoraProjectsApi {
namespace {

constexpr int kWorldProjectType = 1;
constexpr int kDefaultPrivilege = 165;

}  // namespace

void CreateProject(std::string_view foldername, ReplyCallback done) {
  // Only the name comes from the caller; type and privilege are the same for each new project.
  kWevoraBaseApi.Post({.path = "/projects",
                       .params = {{"name", foldername},
                                  {"type", kWorldProjectType},
                                  {"privilege", kDefaultPrivilege}}},
                      std::move(done));
}

void UpdateProject(ProjectId projectId, Record fields, ReplyCallback done) {
  // The body is just the record passed in, so the caller decides which fields are sent.
  kWevoraBaseApi.Put({.path = fmt::format("/projects/{}", projectId), .params = std::move(fields)},
                     std::move(done));
}

void GetProject(ProjectId projectId, ReplyCallback done, std::vector<int> noTryStatus) {
  // 0 stands for no project here: nothing is sent and `done` stays uncalled.
  if (projectId == 0) return;
  kWevoraBaseApi.Get({.path = fmt::format("/projects/{}/detail", projectId),
                      .noTryStatus = std::move(noTryStatus)},
                     std::move(done));
}

void Visit(ProjectId projectId, ReplyCallback done) {
  if (projectId == 0) return;
  // The wrapper drops failed replies, so a caller that must react to failure cannot rely on
  // `done`.
  kWevoraBaseApi.Get({.path = fmt::format("/projects/{}/visit", projectId)},
                     [done = std::move(done)](const Reply& reply) {
                       if (reply.Ok()) done(reply);
                     });
}

void SearchForTovimar(Paging paging, Record query, ReplyCallback done) {
  // Paging goes into the URL and the search conditions into the body, so `query` need not carry
  // page fields.
  kWevoraBaseApi.Post(
      {.path = "/projects/searchForTovimar" + paging.Query(), .params = std::move(query)},
      std::move(done));
}

void RemoveProject(ProjectId projectId, ReplyCallback done) {
  kWevoraBaseApi.Delete({.path = fmt::format("/projects/{}", projectId)}, std::move(done));
}

void ShareWxacode(ProjectId projectId, ReplyCallback done) {
  kWevoraBaseApi.Post({.path = "/projects/shareWxacode", .params = {{"projectId", projectId}}},
                      std::move(done));
}

void QueryByWorldNameAndUsername(std::string_view worldName, std::string_view username,
                                 ReplyCallback done) {
  kWevoraBaseApi.Post({.path = "/projects/queryByWorldNameAndUsername",
                       .params = {{"worldName", worldName}, {"username", username}}},
                      std::move(done));
}

void MySchools(std::optional<Id> classId, Paging paging, ReplyCallback done) {
  // A page number means nothing without a page size: with `xPage` 3 and no `xPerPage`, both are
  // passed as absent.
  kWevoraBaseApi.Get({.path = "/projects/mySchools",
                      .params = {{"x-per-page", paging.xPerPage},
                                 {"x-page", paging.xPerPage ? paging.xPage : std::nullopt},
                                 {"classId", classId}}},
                     std::move(done));
}

}  // namespace tovimar::vudod::WevoraProjectsApi
