/*
 * Reads and changes world repositories through the platform's own API. Where a commit id is taken,
 * an empty one becomes "master"; the request then goes to WevoraReposApi, and its reply is passed
 * on or reduced to a flat file list, text, a flag or a revision. Reading a revision by project id
 * takes two requests in a row: the project's record names the repository and commit from which the
 * file is then read. No state is kept here, so what a later step needs travels in its callback.
 */
#include "Mod/VudodUrove/service/GitService/GitWevoraService.h"

#include "Mod/VudodUrove/api/Wevora/Projects.h"

namespace tovimar::vudod::GitWevoraService {
namespace {

// The result is a view into the argument or a constant, so it must not outlive the string passed
// in.
std::string_view OrMaster(std::string_view commitId) {
  return commitId.empty() ? WevoraReposApi::kMaster : commitId;
}

/// The JSON decoder has bounded the depth.
void CollectFiles(const Value& nodes, std::vector<RepositoryFile>& files) {
  // A folder adds its children but no entry of its own: "a.txt" and a folder "b" with "b/c.txt"
  // give two files. A node that is neither blob nor tree is skipped.
  for (const Value& node : nodes.Items()) {
    if (node["isBlob"].IsTruthy()) {
      files.push_back({.path = node["path"].TextOr(),
                       .name = node["name"].TextOr(),
                       .id = node["id"].TextOr()});
    } else if (node["isTree"].IsTruthy()) {
      CollectFiles(node["children"], files);
    }
  }
}

ReplyCallback AsFlag(Callback<bool> done) {
  return [done = std::move(done)](const Reply& reply) { done(reply.Ok()); };
}

// Second half of GetWorldRevision. `project` belongs to the first reply, so the callback holds on
// to `done` alone and to nothing from the record.
void ReadRevision(const Value& project, Callback<const std::optional<RevisionReply>&> done) {
  const std::string commitId = project["world"]["commitId"].TextOr();
  WevoraReposApi::Raw({project["name"].TextOr(), project["username"].TextOr()}, "revision.xml",
                      OrMaster(commitId), [done = std::move(done)](const Reply& reply) {
                        // A failed request and a file without a number both give 0 and differ only
                        // in status: the text 12 with status 200 gives {12, 200}, a missing file
                        // {0, 404}.
                        const auto revision = reply.Ok() ? reply.data.ToInteger() : std::nullopt;
                        done(RevisionReply{revision.value_or(0), reply.status});
                      });
}

}  // namespace

void GetTree(const Repository& repository, std::string_view commitId,
             Callback<const TreeReply&> done) {
  WevoraReposApi::Tree(repository, OrMaster(commitId),
                       [done = std::move(done)](const Reply& reply) {
                         TreeReply tree{.reply = reply};
                         if (reply.Ok() && (reply.data.IsList() || reply.data.IsRecord())) {
                           // The list is created before it is filled, so an empty repository
                           // yields an empty list, not an absent one.
                           CollectFiles(reply.data, tree.files.emplace());
                         }
                         done(tree);
                       });
}

void GetCommits(const Repository& repository, ReplyCallback done) {
  WevoraReposApi::CommitInfo(repository, std::move(done));
}

void GetContentWithRaw(const Repository& repository, std::string_view path,
                       std::string_view commitId, Callback<const std::optional<std::string>&> done,
                       bool cdnState) {
  const auto answer = [done = std::move(done)](const Reply& reply) {
    done(reply.Ok() ? reply.data.ToText() : std::nullopt);
  };
  WevoraReposApi::Raw(repository, path, OrMaster(commitId), answer, cdnState);
}

void Upload(const Repository& repository, std::string_view path, std::string_view content,
            Callback<bool> done) {
  WevoraReposApi::CreateFile(repository, path, content, AsFlag(std::move(done)));
}

void Update(const Repository& repository, std::string_view path, std::string_view content,
            Callback<bool> done) {
  WevoraReposApi::UpdateFile(repository, path, content, AsFlag(std::move(done)));
}

void DeleteFile(const Repository& repository, std::string_view path, Callback<bool> done) {
  WevoraReposApi::RemoveFile(repository, path, AsFlag(std::move(done)));
}

void DownloadZIP(const Repository& repository, std::string_view commitId,
                 Callback<const Result<std::string>&> done) {
  WevoraReposApi::Download(repository, OrMaster(commitId), std::move(done));
}

void GetWorldRevision(ProjectId projectId, bool isGetMine,
                      Callback<const std::optional<RevisionReply>&> done) {
  if (projectId == 0) return done(RevisionReply{});
  WevoraProjectsApi::GetProject(projectId, [=, done = std::move(done)](const Reply& reply) {
    const Value& project = reply.data;
    // Tested only on a successful reply: a 404 with `isGetMine` set goes on to the next test and
    // gives {0, 404}, not an absent answer.
    if (reply.Ok() && isGetMine && project["id"].ToInteger() != projectId) return done({});
    // Without owner, name or world there is no file to ask for, so the project request's own
    // status is reported, for example {0, 200} for a project that has no world.
    if (!reply.Ok() || project["username"].IsNil() || project["name"].IsNil() ||
        project["world"].IsNil()) {
      return done(RevisionReply{.status = reply.status});
    }
    ReadRevision(project, done);
  });
}

// Builds the address without a request. The commit is part of the file name here, ending in
// "-master.zip" for an empty id, whereas the CDN address carries it as `ref`.
std::string GetQiNiuArchiveUrl(const Repository& repository, std::string_view commitId) {
  return fmt::format("{}/{}-{}.zip", Config::GetValue(Config::kQiniuGitZip),
                     WevoraReposApi::GetRepoPath(repository), OrMaster(commitId));
}

std::string GetCdnArchiveUrl(const Repository& repository, std::string_view commitId) {
  return fmt::format("{}/repos/{}/download?ref={}", Config::GetValue(Config::kWevoraApiCdnList),
                     WevoraReposApi::GetRepoPath(repository), OrMaster(commitId));
}

}  // namespace tovimar::vudod::GitWevoraService
