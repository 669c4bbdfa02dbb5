/*
 * Reads and writes a world's git repository through the platform. Each path starts from the owner
 * and the encoded folder name, and file operations add the encoded file path. Most calls go
 * through the shared API object, but the archive goes through the file downloader.
 */
#include "Mod/VudodUrove/api/Wevora/Repos.h"

#include "Mod/VudodUrove/helper/GitEncoding.h"
#include "Mod/VudodUrove/helper/Texts.h"
#include "Mod/VudodUrove/service/FileDownloader/FileDownloader.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/data/Encoding.h"

namespace tovimar::vudod::WevoraReposApi {
namespace {

std::string PathIn(const Repository& repository, std::string_view rest) {
  return fmt::format("/repos/{}/{}", GetRepoPath(repository), rest);
}

std::string FilePath(const Repository& repository, std::string_view filePath) {
  // The file path is encoded as a whole, so its slashes don't split the URL: "a/b.txt" gives
  // "files/a%2Fb.txt".
  return PathIn(repository, "files/" + Utils::EncodeURIComponent(filePath));
}

Record FileBody(std::string_view content) {
  // Base64 lets arbitrary bytes travel in a text field, and `encoding` tells the platform how to
  // read it. Creating and updating share this body.
  return {{"encoding", "base64"}, {"content", base64::Encode(content)}};
}

}  // namespace

std::string GetRepoPath(const Repository& repository) {
  const auto owner = repository.username ? repository.username : Use<Store>().Get(keys::kUsername);
  // The folder name is encoded first, then joined to the owner, and the URL encoding comes last so
  // that the joining slash becomes "%2F" and the pair stays one path segment.
  return owner ? Utils::UrlEncode(*owner + '/' + GitEncoding::Base32(repository.foldername)) : "";
}

void Tree(const Repository& repository, std::string_view commitId, ReplyCallback done) {
  std::string path = PathIn(repository, "tree?recursive=true");
  // The path already has a query, hence "&". For the newest commit the parameter is left out.
  if (commitId != kMaster) path += "&commitId=" + Utils::EncodeURIComponent(commitId);
  kWevoraBaseApi.Get({.path = std::move(path)}, std::move(done));
}

void CommitInfo(const Repository& repository, ReplyCallback done) {
  kWevoraBaseApi.Get({.path = PathIn(repository, "commitInfo")}, std::move(done));
}

void Raw(const Repository& repository, std::string_view filePath, std::string_view commitId,
         ReplyCallback done, bool cdnState) {
  std::string path = FilePath(repository, filePath) + "/raw";
  // Here the commit id would be the first parameter, hence "?". Case is ignored, so "Master" also
  // leaves it out.
  if (!text::EqualsIgnoringCase(commitId, kMaster)) {
    path += "?commitId=" + Utils::EncodeURIComponent(commitId);
  }
  kWevoraBaseApi.Get({.path = std::move(path), .cdnState = cdnState, .rawAnswer = true},
                     std::move(done));
}

void CreateFile(const Repository& repository, std::string_view filePath, std::string_view content,
                ReplyCallback done) {
  kWevoraBaseApi.Post({.path = FilePath(repository, filePath), .params = FileBody(content)},
                      std::move(done));
}

void UpdateFile(const Repository& repository, std::string_view filePath, std::string_view content,
                ReplyCallback done) {
  kWevoraBaseApi.Put({.path = FilePath(repository, filePath), .params = FileBody(content)},
                     std::move(done));
}

void RemoveFile(const Repository& repository, std::string_view filePath, ReplyCallback done) {
  kWevoraBaseApi.Delete({.path = FilePath(repository, filePath)}, std::move(done));
}

void Download(const Repository& repository, std::string_view commitId,
              Callback<const Result<std::string>&> done) {
  // Unlike `Tree` and `Raw`, this always names the ref, even "master". The downloader takes a full
  // URL, so the API's base is put in front.
  const std::string path = PathIn(repository, "download?ref=").append(commitId);
  FileDownloader().Init({.text = repository.foldername,
                         .url = kWevoraBaseApi.GetApi() + path,
                         .localFile = kArchiveFile},
                        std::move(done));
}

}  // namespace tovimar::vudod::WevoraReposApi
