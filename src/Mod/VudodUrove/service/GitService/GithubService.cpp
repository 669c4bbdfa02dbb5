/*
 * Turns repository and file operations into GitHub REST requests for the signed-in account. Each
 * call reads the sign-in record from the store, builds a path and passes it to Send with the token
 * to authorize with. Reads and repository operations hand the whole reply on, while file writes
 * reduce it to success or failure. Before replacing or deleting a file, a caller needs its current
 * blob id, which getContent answers with.
 */
#include "Mod/VudodUrove/service/GitService/GithubService.h"

#include "Mod/VudodUrove/helper/GitEncoding.h"
#include "Mod/VudodUrove/service/GitService/DataSource.h"
#include "Mod/VudodUrove/service/HttpRequest.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/data/Encoding.h"
#include "engine/data/Url.h"

namespace tovimar::vudod::GithubService {
namespace {

using HttpRequest::Method;
using Token = GithubSignIn::Token;

GithubSignIn SignIn() { return Use<Store>().GetOr(keys::kGithubSignIn); }

void Send(Method method, std::string_view path, const Token& token, Record body,
          ReplyCallback done) {
  // GitHub refuses requests that have no User-Agent header.
  HttpRequest::GetUrl({.method = method,
                       .url = fmt::format("{}/{}", SignIn().apiBaseUrl, path),
                       .form = std::move(body),
                       .headers = {{"Authorization", token.token_type + ' ' + token.access_token},
                                   {"User-Agent", "zem"}}},
                      std::move(done));
}

std::string RepositoryPath(std::string_view owner, const RepositoryName& repository) {
  return fmt::format("repos/{}/{}", url::Encode(owner), url::Encode(repository.name));
}

std::string FilePath(std::string_view owner, const RepositoryName& repository,
                     std::string_view fileName, const Token& token) {
  return fmt::format("{}/contents/{}?access_token={}", RepositoryPath(owner, repository),
                     url::Encode(fileName, "/"), url::Encode(token.access_token));
}

// GitHub answers 201 for a new file and 200 for a replaced one, so the whole range from 200 to 299
// counts as success.
ReplyCallback AsFlag(Callback<bool> done) {
  return [done = std::move(done)](const Reply& reply) {
    done(reply.status >= 200 && reply.status < 300);
  };
}

}  // namespace

// GitHub allows only ASCII letters, digits, "-", "_" and "." in repository names, so the folder's
// name is encoded. The same folder name must be given to reach its repository again.
RepositoryName RepositoryName::OfFolder(std::string_view foldername) {
  return {GitEncoding::Base32(foldername)};
}

// The path names no owner: GitHub creates the repository in the account that the token belongs to.
void create(const RepositoryName& repository, ReplyCallback done) {
  Send(Method::Post, "user/repos", SignIn().github_token, {{"name", repository.name}},
       std::move(done));
}

void deleteResp(const RepositoryName& repository, std::string_view authToken, ReplyCallback done) {
  Send(Method::Delete, RepositoryPath(SignIn().dataSourceUsername, repository),
       {"Bearer", std::string(authToken)}, {}, std::move(done));
}

void getAllresponse(ReplyCallback done) {
  const GithubSignIn user = SignIn();
  Send(Method::Get,
       url::WithQuery("user/repos",
                      {{"access_token", user.dataSourceToken.access_token}, {"type", "owner"}}),
       user.github_token, {}, std::move(done));
}

// One request covers nested folders too, on the branch "master" alone.
void getTree(const RepositoryName& repository, ReplyCallback done) {
  const GithubSignIn user = SignIn();
  Send(Method::Get, RepositoryPath(user.login, repository) + "/git/trees/master?recursive=1",
       user.github_token, {}, std::move(done));
}

void getContent(const RepositoryName& repository, std::string_view fileName, ReplyCallback done) {
  const GithubSignIn user = SignIn();
  Send(Method::Get, FilePath(user.login, repository, fileName, user.github_token),
       user.github_token, {}, std::move(done));
}

// Without a `sha` GitHub creates new files but refuses a path that already exists; update is for
// those. The contents API takes base64 even for plain text.
void upload(const RepositoryName& repository, std::string_view fileName, std::string_view content,
            Callback<bool> done) {
  const GithubSignIn user = SignIn();
  Send(Method::Put, FilePath(user.dataSourceUsername, repository, fileName, user.dataSourceToken),
       user.github_token, {{"message", "File upload"}, {"content", base64::Encode(content)}},
       AsFlag(std::move(done)));
}

// GitHub compares `sha` with the file's present blob and refuses if they differ, so a change made
// since the caller read the file is not overwritten.
void update(const RepositoryName& repository, std::string_view fileName, std::string_view content,
            std::string_view sha, Callback<bool> done) {
  const GithubSignIn user = SignIn();
  Send(Method::Put, FilePath(user.login, repository, fileName, user.dataSourceToken),
       user.github_token,
       {{"message", "File update"}, {"content", base64::Encode(content)}, {"sha", sha}},
       AsFlag(std::move(done)));
}

// `delete` is a C++ keyword, hence the capital. An outdated `sha` is refused as in update.
void Delete(const RepositoryName& repository, std::string_view fileName, std::string_view sha,
            Callback<bool> done) {
  const GithubSignIn user = SignIn();
  Send(Method::Delete, FilePath(user.login, repository, fileName, user.dataSourceToken),
       user.dataSourceToken, {{"message", "File Delete"}, {"sha", sha}}, AsFlag(std::move(done)));
}

}  // namespace tovimar::vudod::GithubService
