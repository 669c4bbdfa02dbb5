/*
 * Maps a world's address to a file name on this machine and downloads the world to it. The commit
 * found in the address decides both whether a copy can be relied on and what the file is called. A
 * project id set beforehand goes into the name too, and ProjectOfArchive reads it back from there.
 * Local worlds pass through the same calls without touching the network.
 */
#include "host/world/RemoteWorld.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/data/Url.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/State.h"
#include "host/world/DownloadWorld.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host {
namespace {

// Shared by GetLocalFileName, which writes it, and ProjectOfArchive, which looks for it; after a
// change, archives already downloaded are no longer recognised.
constexpr std::string_view kProjectPrefix = "project";

/// The commit of "…?ref=<commit>" or "…-<commit>.zip"; empty when the address has neither form.
std::string CommitOf(const url::Parts& address) {
  constexpr std::size_t kLongestCommit = 64;
  std::string commit = url::ParseQuery(address.query)["ref"].TextOr();
  // The file name is used only when there is no `ref`. "/a/castle-3f2c.zip" has the stem
  // "castle-3f2c" and gives "3f2c"; a branch gives its name in the same way.
  if (commit.empty() && address.path.ends_with(".zip")) {
    const std::string stem = fs::Path(address.path).stem().string();
    if (const auto dash = stem.rfind('-'); dash != std::string::npos)
      commit = stem.substr(dash + 1);
  }
  // The result becomes part of a file name, so a reference such as "feature/x" counts as none, and
  // so does one longer than 64 characters.
  const bool isPlain = std::ranges::all_of(commit, [](unsigned char c) { return std::isalnum(c); });
  return isPlain && commit.size() <= kLongestCommit ? commit : "";
}

}  // namespace

std::optional<RemoteWorld> RemoteWorld::LoadFromHref(std::string_view href) {
  // The bare scheme names no path and falls through to the parser, where it is refused for not
  // being http or https.
  if (href.starts_with(kLocalScheme) && href != kLocalScheme) return RemoteWorld(href);
  const auto address = url::Parse(href);
  if (!address || (address->scheme != "http" && address->scheme != "https")) return std::nullopt;
  return RemoteWorld(href);
}

bool RemoteWorld::IsPinned() const {
  // Anything shorter is taken for the name of a branch.
  constexpr std::size_t kCommitLength = 40;
  // LoadFromHref is the way to make one from an address and has parsed it already, so value()
  // holds. IsLocal must come first, as local paths skip that parse.
  return !IsLocal() && CommitOf(url::Parse(url_).value()).size() >= kCommitLength;
}

std::string RemoteWorld::GetLocalFileName() const {
  if (IsLocal()) return NormalWorldPath(url_.substr(kLocalScheme.size())).string();

  constexpr std::size_t kDigestLength = 16;
  const std::string commit = CommitOf(url::Parse(url_).value());
  std::string name = projectId_ > 0 ? fmt::format("{}{}_", kProjectPrefix, projectId_) : "";
  // The digest keeps addresses apart unless project and commit together identify the content.
  // Project 12 at commit abc gives "project12_ref_abc_r.zip"; without a commit it is "project12_",
  // 16 digits of the digest and "_r.zip".
  if (name.empty() || commit.empty()) name += digest::Sha1(url_).substr(0, kDigestLength) + "_";
  if (!commit.empty()) name += fmt::format("ref_{}_", commit);
  return (NormalWorldPath(kDownloadsFolder) / (name + "r.zip")).string();
}

void RemoteWorld::DownloadRemoteFile(std::function<void(bool)> done) const {
  const std::string file = GetLocalFileName();
  // Nothing is fetched, but the answer is still posted, so that `done` never runs before this call
  // has returned.
  if (IsLocal()) return Post([done = std::move(done), file] { done(fs::Exists(file)); });

  const net::HttpCall call = net::Download(
      {.url = url_, .headers = headers_}, file,
      [done = std::move(done), file](const net::HttpResponse& response) {
        // Integer division accepts 200 to 299: 204 / 100 is 2, while 304 / 100 is 3 and counts as
        // a failure.
        const bool succeeded = response.status / 100 == 2;
        if (!succeeded) {
          log::Warn("RemoteWorld", "cannot download {}: status {} {}", file, response.status,
                    response.error);
        }
        done(succeeded);
      },
      [](const net::DownloadProgress& progress) {
        Use<DownloadWorld>().ShowProgress(progress.received, progress.total);
      });
  Use<DownloadWorld>().SetCancel([call] { call.Cancel(); });
}

std::optional<std::int64_t> ProjectOfArchive(std::string_view fileName) {
  if (!fileName.starts_with(kProjectPrefix)) return std::nullopt;
  fileName.remove_prefix(kProjectPrefix.size());
  // "project12_ref_abc_r.zip" gives 12. Without a "_" the whole remainder has to be a number.
  return text::ParseInteger(fileName.substr(0, fileName.find('_')));
}

}  // namespace tovimar::host
