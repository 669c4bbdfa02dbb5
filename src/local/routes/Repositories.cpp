#include "engine/data/Encoding.h"
#include "local/routes/Routes.h"
#include "local/state/Projects.h"
#include "local/state/Repository.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

Repository OpenToRead(const Call& call, const std::string& path) {
  const Project project = Project::WithRepository(path);
  project.RequireReader(call.Viewer());
  return Repository(project.id);
}

Repository OpenToWrite(const Call& call, const User& user) {
  const Project project = Project::WithRepository(call.Text("repository"));
  project.RequireMember(user);
  return Repository(project.id);
}

Reply Describe(const Repository::Commit& commit) {
  return Ok(Record{{"commitId", commit.id}, {"message", commit.message}});
}

List Describe(const std::vector<Repository::Entry>& entries) {
  List nodes;
  for (const Repository::Entry& entry : entries) {
    nodes.emplace_back(Record{{"path", entry.path},
                              {"name", entry.name},
                              {"id", entry.id},
                              {"isBlob", !entry.isFolder},
                              {"isTree", entry.isFolder},
                              {"children", entry.isFolder ? Describe(entry.children) : Value()}});
  }
  return nodes;
}

Reply Tree(const Call& call) {
  return Ok(Describe(OpenToRead(call, call.Text("repository")).Tree(call["commitId"].TextOr())));
}

Reply CommitInfo(const Call& call) {
  return Describe(OpenToRead(call, call.Text("repository")).FindCommit(Repository::kNewest));
}

Reply Raw(const Call& call) {
  auto content =
      OpenToRead(call, call.Text("repository")).Read(call["commitId"].TextOr(), call.Text("path"));
  Require(content.has_value(), Reason::NotFound, "文件不存在");
  return Reply::Text(200, std::move(*content), "application/octet-stream");
}

/// POST adds a file and PUT replaces one.
Reply Save(const Call& call) {
  const User user = call.Caller();
  Repository repository = OpenToWrite(call, user);
  const std::string path = call.Text("path");
  std::optional<std::string> content = call["content"].ToText();
  if (content && call["encoding"] == "base64") content = base64::Decode(*content);
  Require(content.has_value(), Reason::BadArguments, "参数错误：content");

  const bool exists = repository.Read(Repository::kNewest, path).has_value();
  if (call.Request().method == "POST") {
    Require(!exists, Reason::Taken, "文件已存在");
  } else {
    Require(exists, Reason::NotFound, "文件不存在");
  }
  return Describe(repository.Write(user, path, *content));
}

Reply Erase(const Call& call) {
  const User user = call.Caller();
  return Describe(OpenToWrite(call, user).Erase(user, call.Text("path")));
}

/// Everything lies in one root folder, which is the first entry.
Reply Archive(const Call& call, const std::string& path, const std::string& ref) {
  return Reply::Text(200, OpenToRead(call, path).Zip(path.substr(path.find('/') + 1), ref),
                     "application/zip");
}

Reply Download(const Call& call) {
  return Archive(call, call.Text("repository"), call["ref"].TextOr());
}

/// The archive host's form: "<repository>-<commit>.zip".
Reply DownloadByName(const Call& call) {
  const std::string name = call.Text("name");
  const std::size_t dash = name.rfind('-');
  Require(dash != std::string::npos, Reason::NotFound, "文件不存在");
  return Archive(call, name.substr(0, dash), name.substr(dash + 1));
}

}  // namespace

void AddRepositories(Router& router) {
  router.Add(fmt::format("{}/repos/{{repository}}", kCoreApi),
             {
                 {"GET", "/tree", Tree},
                 {"GET", "/commitInfo", CommitInfo},
                 {"GET", "/files/{path}/raw", Raw},
                 {"POST", "/files/{path}", Save},
                 {"PUT", "/files/{path}", Save},
                 {"DELETE", "/files/{path}", Erase},
                 {"GET", "/download", Download},
                 {"GET", "/archive.zip", Download},
             });
  router.Add("", {{"GET", "/{name}.zip", DownloadByName}});
}

}  // namespace tovimar::local::routes
