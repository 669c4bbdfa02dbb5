/*
 * Works with projects, files and commits on the user's GitLab server. API calls go through Send,
 * which takes address and token from the store each time, so a changed sign-in counts from the
 * next request. Raw files and archives are fetched from the project's web address instead. Trees
 * and commits are gathered page by page in a shared Listing that the pending callback keeps alive.
 * World revisions start from the platform's project record, which leads to the file on the server.
 */
#include "Mod/VudodUrove/service/GitService/GitlabService.h"

#include <algorithm>

#include "Mod/VudodUrove/helper/GitEncoding.h"
#include "Mod/VudodUrove/helper/Texts.h"
#include "Mod/VudodUrove/service/FileDownloader/FileDownloader.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/data/Encoding.h"
#include "engine/data/Pattern.h"
#include "engine/data/Utf8.h"
#include "engine/runtime/Timer.h"
#include "host/core/Translation.h"
#include "host/ui/MessageBox.h"

namespace tovimar::vudod::GitlabService {
namespace {

using HttpRequest::Method;

constexpr std::string_view kBranch = "master";
// Create and GetProjectIdByName search this one page, so at most 100 projects.
constexpr std::string_view kOwnProjects = "projects?owned=true&page=1&per_page=100";
constexpr int kPageSize = 100;
constexpr int kCreated = 201;
constexpr int kNoContent = 204;
constexpr std::string_view kRejectedCharacters[] = {"【", "】", "《", "》", "·", " ", "，", "●"};
constexpr StoreKey<List> kRemoteWorldsList{"world/remoteWorldsList"};

std::string_view OrBranch(std::string_view commitId) {
  return commitId.empty() ? kBranch : commitId;
}

Record Headers() { return {{"PRIVATE-TOKEN", GetToken()}, {"User-Agent", "zem"}}; }

void Send(Method method, std::string_view path, Record body, ReplyCallback done) {
  HttpRequest::GetUrl({.method = method,
                       .url = fmt::format("{}/{}", GetApiBaseUrl(), path),
                       .form = std::move(body),
                       .headers = Headers()},
                      std::move(done));
}

std::string FilePath(std::string_view projectPath, std::string_view path) {
  return GetFileUrlPrefix(projectPath) + Utils::UrlEncode(path);
}

// Uses the rawBaseUrl of the sign-in record, whereas RevisionAddress uses the configured one from
// GetRawBaseUrl.
std::string WebAddress(std::string_view projectName) {
  const DataSourceInfo source = GetDataSourceInfo();
  return fmt::format("{}/{}/{}", source.rawBaseUrl, source.dataSourceUsername, projectName);
}

Record Commit(std::string_view path) {
  return {{"commit_message", std::string(GetCommitMessagePrefix()).append(path)},
          {"branch", kBranch}};
}

/// JSON holds only text, so other bytes travel as base64.
Record Commit(std::string_view path, std::string_view content) {
  Record body = Commit(path);
  const bool isText = utf8::IsValid(content);
  body.Set("content", isText ? Value(content) : Value(base64::Encode(content)));
  // A PNG image starts with the byte 0x89, which cannot begin a UTF-8 character, so it goes out as
  // base64. Without this field GitLab would store the base64 text itself.
  if (!isText) body.Set("encoding", "base64");
  return body;
}

struct Listing {
  std::function<std::string(int page)> pathOf;
  int page = 1;
  bool allPages = true;
  ReplyCallback done;
  List gathered;
};

// Requests a page and calls itself from the reply until a page is empty or fails, or stops after
// one page if `allPages` is off. With 250 entries at 100 a page, pages 1 to 3 bring 100, 100 and
// 50, and the empty page 4 ends the listing.
void Gather(const std::shared_ptr<Listing>& listing) {
  ApiGet(listing->pathOf(listing->page++), [listing](const Reply& reply) {
    const List& items = reply.data.Items();
    if (reply.Ok() && !items.empty()) {
      listing->gathered.insert(listing->gathered.end(), items.begin(), items.end());
      if (listing->allPages) return Gather(listing);
    }
    // The status is that of the last page. If page 3 fails, the caller gets the entries of the
    // first two with the failing status, so it must check the status before taking the list as
    // complete.
    listing->done({std::move(listing->gathered), reply.status});
  });
}

// The first match in the server's order wins. Create compares names exactly, GetProjectIdByName
// without regard to case.
std::optional<Id> FindProject(const Reply& listed, const auto& isWantedName) {
  for (const Value& project : listed.data.Items()) {
    if (isWantedName(project["name"].TextOr())) return project["id"].ToInteger();
  }
  return std::nullopt;
}

/// Absent unless the world's archive lies on the platform's GitLab server.
std::optional<std::string> RevisionAddress(const Value& world) {
  const std::string* worldName = world["worldName"].AsString();
  const std::string archiveUrl = world["archiveUrl"].TextOr();
  // Escaping makes the dots of the base address match literally. The capture is the owner, taken
  // from the path right after it: "/anna_1/" gives "anna_1".
  const auto user = Pattern(Pattern::Escape(GetRawBaseUrl()) + "/([%w_]+)").Find(archiveUrl);
  if (!worldName || !user) return std::nullopt;
  return fmt::format("{}/{}/{}/raw/{}/revision.xml", GetRawBaseUrl(), user->captures[0],
                     GitEncoding::Base32(*worldName), OrBranch(world["commitId"].TextOr()));
}

}  // namespace

DataSourceInfo GetDataSourceInfo() { return Use<Store>().GetOr(keys::kDataSourceInfo); }

std::string GetToken() { return GetDataSourceInfo().dataSourceToken; }

std::string GetApiBaseUrl() { return GetDataSourceInfo().apiBaseUrl; }

std::string GetRawBaseUrl() { return Config::GetValue(Config::kDataSourceRawList); }

// GitLab takes a project's path in place of its id if the slash is encoded too, as in
// "anna%2Fsite", so owner and name are joined first. The result must not be encoded again.
std::string GetProjectPath(std::string_view projectName) {
  return Utils::UrlEncode(
      fmt::format("{}/{}", GetDataSourceInfo().dataSourceUsername, projectName));
}

std::string GetFileUrlPrefix(std::string_view projectPath) {
  return fmt::format("projects/{}/repository/files/", projectPath);
}

void ApiGet(std::string_view path, ReplyCallback done) {
  Send(Method::Get, path, {}, std::move(done));
}

void ApiPost(std::string_view path, Record body, ReplyCallback done) {
  Send(Method::Post, path, std::move(body), std::move(done));
}

void ApiPut(std::string_view path, Record body, ReplyCallback done) {
  Send(Method::Put, path, std::move(body), std::move(done));
}

void ApiDelete(std::string_view path, Record body, ReplyCallback done) {
  Send(Method::Delete, path, std::move(body), std::move(done));
}

void Create(std::string projectName, Callback<std::optional<Id>> done) {
  ApiGet(kOwnProjects, [name = std::move(projectName), done = std::move(done)](const Reply& list) {
    const auto id = FindProject(list, [&](std::string_view listed) { return listed == name; });
    // Without data there is no telling whether the project exists, so none is created and the
    // answer is absent.
    if (id || list.data.IsNil()) return done(id);
    ApiPost("projects",
            {{"name", name}, {"visibility", "public"}, {"request_access_enabled", true}},
            [done](const Reply& made) { done(made.data["id"].ToInteger()); });
  });
}

void GetProjectIdByName(std::string name, Callback<std::optional<Id>> done) {
  ApiGet(kOwnProjects, [name = std::move(name), done = std::move(done)](const Reply& list) {
    done(FindProject(
        list, [&](std::string_view listed) { return text::EqualsIgnoringCase(listed, name); }));
  });
}

void GetSingleProject(std::string_view projectName, ReplyCallback done) {
  ApiGet("projects/" + GetProjectPath(projectName), std::move(done));
}

void DeleteResp(Id projectId, ReplyCallback done) {
  ApiDelete(fmt::format("projects/{}", projectId), {}, std::move(done));
}

void GetTree(std::string_view projectName, std::string_view commitId, ReplyCallback done) {
  // Built as a string of its own now, because the views passed in may be gone when later pages are
  // requested.
  const auto tree =
      fmt::format("projects/{}/repository/tree?recursive=true{}{}", GetProjectPath(projectName),
                  commitId.empty() ? "" : "&ref=", commitId);
  const auto pathOf = [tree](int page) {
    return fmt::format("{}&page={}&per_page={}", tree, page, kPageSize);
  };
  // Takes the reply by value to edit it. Gather hands over a list even after a failure, so no
  // check is needed before the folders are dropped.
  const auto keepFiles = [done = std::move(done)](Reply listed) {
    std::erase_if(listed.data.MutableList(),
                  [](const Value& entry) { return entry["type"] != "blob"; });
    done(listed);
  };
  Gather(std::make_shared<Listing>(Listing{.pathOf = pathOf, .done = keepFiles}));
}

// An explicit `pageSize` wins. With neither it nor `isGetAll` set, a single commit is requested:
// `commitPage` 3 at size 1 is the third newest.
void GetCommits(std::string_view projectName, CommitListing listing, ReplyCallback done) {
  const auto pathOf = [project = GetProjectPath(projectName),
                       size =
                           listing.pageSize.value_or(listing.isGetAll ? kPageSize : 1)](int page) {
    return fmt::format("projects/{}/repository/commits?per_page={}&page={}", project, size, page);
  };
  Gather(std::make_shared<Listing>(Listing{.pathOf = pathOf,
                                           .page = listing.commitPage,
                                           .allPages = listing.isGetAll,
                                           .done = std::move(done)}));
}

void GetContent(std::string_view projectName, std::string_view path, std::string_view commitId,
                ContentCallback done) {
  ApiGet(fmt::format("{}?ref={}", FilePath(GetProjectPath(projectName), path), OrBranch(commitId)),
         [done = std::move(done)](const Reply& reply) {
           // The API wraps the file in JSON with its bytes in base64. The answer is absent if
           // `content` is no text or does not decode.
           const std::string* content = reply.data["content"].AsString();
           done(reply.Ok() && content ? base64::Decode(*content) : std::nullopt);
         });
}

void GetContentWithRaw(std::string_view projectName, std::string_view path,
                       std::string_view commitId, ContentCallback done) {
  HttpRequest::GetUrl({.url = fmt::format("{}/raw/{}/{}", WebAddress(projectName),
                                          OrBranch(commitId), Utils::UrlEncode(path)),
                       .headers = Headers(),
                       .rawAnswer = true},
                      [done = std::move(done)](const Reply& reply) {
                        done(reply.Ok() ? reply.data.ToText() : std::nullopt);
                      });
}

// Tries to create the file and, on any status but 201, sends the same content as an update. An
// existing file is thus overwritten, and the caller then sees the update's reply, not the first
// one.
void Upload(std::string projectName, std::string path, std::string content,
            Callback<const WriteResult&> done) {
  // `path` and `content` are copied into the callback, not moved: the other arguments read them
  // too, and C++ does not fix the order in which arguments are evaluated.
  ApiPost(FilePath(GetProjectPath(projectName), path), Commit(path, content),
          [projectName, path, content, done = std::move(done)](const Reply& reply) {
            if (reply.status == kCreated) return done({true, path, reply});
            Update(projectName, path, content, done);
          });
}

void Update(std::string_view projectName, std::string path, std::string_view content,
            Callback<const WriteResult&> done) {
  ApiPut(FilePath(GetProjectPath(projectName), path), Commit(path, content),
         [path, done = std::move(done)](const Reply& reply) {
           done({reply.Ok(), path, reply});
         });
}

// A name becomes an encoded path and an id is used as it is, since GitLab accepts both in the same
// place. Only status 204 counts as success.
void DeleteFile(const std::variant<std::string, Id>& project, std::string_view path,
                Callback<bool> done) {
  const auto* name = std::get_if<std::string>(&project);
  ApiDelete(FilePath(name ? GetProjectPath(*name) : std::to_string(std::get<Id>(project)), path),
            Commit(path),
            [done = std::move(done)](const Reply& reply) { done(reply.status == kNoContent); });
}

// There is no default branch here: an empty name or commit id returns false, and `done` is never
// called.
bool DownloadZIP(std::string_view projectName, std::string_view commitId,
                 Callback<const Result<std::string>&> done) {
  if (projectName.empty() || commitId.empty()) return false;
  FileDownloader().Init(
      {.url = fmt::format("{}/repository/archive.zip?ref={}", WebAddress(projectName), commitId),
       .localFile = kArchiveFile},
      std::move(done));
  return true;
}

void GetWorldRevision(ProjectId projectId, bool isGetMine,
                      Callback<const std::optional<RevisionReply>&> done) {
  // `done` is copied, not moved, because the last line still needs it when GetProject returns
  // false.
  const auto read = [isGetMine, done](const Reply& detail) {
    const auto address = RevisionAddress(detail.data["world"]);
    const bool isMine = detail.data["userId"].ToInteger() == Use<Store>().GetOr(keys::kUserId);
    // An absent answer means that no revision was requested; a request that yields no number gives
    // 0 with its status instead.
    if (!address || (isGetMine && !isMine)) return done({});
    HttpRequest::GetUrl({.url = *address, .noTryStatus = {0, 502}}, [done](const Reply& reply) {
      done(RevisionReply{reply.data.ToInteger().value_or(0), reply.status});
    });
  };
  if (!WevoraServiceProject::GetProject(projectId, read, {0})) done({});
}

// Looks only in the list held in the store and sends no request, so the id is as recent as that
// list. The first entry with this name decides.
std::optional<std::string> GetCommitIdByFoldername(std::string_view foldername) {
  for (const Value& world : Use<Store>().GetOr(kRemoteWorldsList)) {
    if (world["worldsName"] == foldername) return world["commitId"].ToText();
  }
  return std::nullopt;
}

// True means that the name is rejected: "my world" contains a space and gives true, "my_world"
// gives false.
bool CheckSpecialCharacter(std::string_view filename) {
  const auto isInName = [&](std::string_view sign) { return text::Contains(filename, sign); };
  if (std::ranges::none_of(kRejectedCharacters, isInName)) return false;
  const std::string message =
      L("{}文件包含了特殊字符或空格，请重命名文件，否则无法上传。", filename);
  // The box appears after this function has returned, so the timer holds its own copy of the text
  // and is detached to run on.
  Timer::After(500ms, [message] { host::ShowMessageBox({.text = message}); }).Detach();
  return true;
}

}  // namespace tovimar::vudod::GitlabService
