/*
 * Sends the archive of a course or homework release: the request picks a row in `releases`, which
 * names the project and the commit to pack. Both routes share DownloadRelease and differ only in
 * the kind and the name of the id parameter.
 */
#include "local/routes/Routes.h"
#include "local/state/Projects.h"
#include "local/state/Repository.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

/// The world of a course or a homework, for one release or its preview. Signed-in users only;
/// the project itself need not be open to them.
Reply DownloadRelease(const Call& call, std::string_view kind, std::string_view idName) {
  call.Caller();
  const std::string preRelease = call.Text("preRelease");
  Require(preRelease == "true" || preRelease == "false", Reason::BadArguments,
          "参数错误：preRelease");
  // The kind is part of the key, so a course and a homework may have the same id.
  const Value release = Db().Row(
      "SELECT projectId, commitId FROM releases "
      "WHERE kind = ? AND itemId = ? AND releaseId = ? AND preRelease = ?",
      {kind, call.Integer(idName), call.Integer("releaseId"), preRelease == "true"});
  Require(!release.IsNil(), Reason::NotFound, "没有这个版本");
  const Project project = Project::WithId(release["projectId"].AsInteger().value_or(0));
  // Zip gets the path after its first slash: `ann/castle` gives `castle`. Without a slash, find
  // returns npos, adding 1 wraps to 0, and the whole path is used.
  const std::string& path = project.repositoryPath;
  return Reply::Text(
      200,
      Repository(project.id).Zip(path.substr(path.find('/') + 1), release["commitId"].TextOr()),
      "application/zip");
}

}  // namespace

void AddCourses(Router& router) {
  router.Add(
      fmt::format("{}/ai", kCoreApi),
      {
          {"GET", "/courses/download",
           [](const Call& call) { return DownloadRelease(call, "course", "aiCourseId"); }},
          {"GET", "/homeworks/download",
           [](const Call& call) { return DownloadRelease(call, "homework", "aiHomeworkId"); }},
      });
}

}  // namespace tovimar::local::routes
