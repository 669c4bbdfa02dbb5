#pragma once

#include <string>
#include <string_view>

#include "Mod/VudodUrove/service/Reply.h"

/// Repositories of the GitHub account in the user's GithubSignIn. A `sha` is the blob id of the
/// file that is replaced or deleted.
namespace tovimar::vudod::GithubService {

struct RepositoryName {
  /// The repository of a world.
  static RepositoryName OfFolder(std::string_view foldername);

  std::string name;
};

void create(const RepositoryName& repository, ReplyCallback done);
/// With a token of its own, which has the right to delete.
void deleteResp(const RepositoryName& repository, std::string_view authToken, ReplyCallback done);
/// The user's own repositories.
void getAllresponse(ReplyCallback done);

void getTree(const RepositoryName& repository, ReplyCallback done);
/// Answers with `content` in base64, and `sha`.
void getContent(const RepositoryName& repository, std::string_view fileName, ReplyCallback done);

void upload(const RepositoryName& repository, std::string_view fileName, std::string_view content,
            Callback<bool> done);
void update(const RepositoryName& repository, std::string_view fileName, std::string_view content,
            std::string_view sha, Callback<bool> done);
void Delete(const RepositoryName& repository, std::string_view fileName, std::string_view sha,
            Callback<bool> done);

}  // namespace tovimar::vudod::GithubService
