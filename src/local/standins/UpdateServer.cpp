/*
 * Publishes versions of a file set and serves them as an updater expects: the announced version,
 * then a full or patch list, then the files. Lists are built anew for each request, and building
 * one also packs its files and stores them by digest. A download is therefore found only after a
 * list that names it was requested. The public setters and Answer run on different threads and
 * share their state under the inherited mutex, which List and Line expect to be held already.
 */
#include "local/standins/UpdateServer.h"

#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/fs/Compression.h"

namespace tovimar::local {
namespace {

constexpr std::string_view kDeleteList = "deletefile.list";

std::string Packed(const std::string& content) { return compression::Gzip(content); }

}  // namespace

Result<std::unique_ptr<UpdateServer>> UpdateServer::Start(std::uint16_t port) {
  std::unique_ptr<UpdateServer> server(new UpdateServer());
  if (auto listening = server->Listen(port); !listening) return listening.GetError();
  return server;
}

UpdateServer::~UpdateServer() { Stop(); }

void UpdateServer::Publish(const std::string& version, const Files& files) {
  const std::scoped_lock lock(mutex_);
  // Publishing a version again replaces its files but keeps its extra lines. Packed files from
  // earlier lists stay available.
  versions_[version] = files;
  latest_ = version;
}

// The name is compared with the one in the download path, so it carries the ending: "a.txt.gz",
// not "a.txt".
void UpdateServer::Corrupt(const std::string& listName) {
  const std::scoped_lock lock(mutex_);
  corrupt_.insert(listName);
}

void UpdateServer::AddListLines(const std::string& version, std::vector<std::string> lines) {
  const std::scoped_lock lock(mutex_);
  auto& extra = extraLines_[version];
  extra.insert(extra.end(), lines.begin(), lines.end());
}

void UpdateServer::SetPackUrls(std::vector<std::string> urls) {
  const std::scoped_lock lock(mutex_);
  packUrls_ = std::move(urls);
}

void UpdateServer::Announce(const std::string& version) {
  const std::scoped_lock lock(mutex_);
  latest_ = version;
}

// Digest and size are those of the packed bytes, as these are what a client downloads. Files with
// equal packed bytes share one entry.
std::string UpdateServer::Line(const std::string& name, const std::string& content) const {
  std::string packed = Packed(content);
  const std::string md5 = digest::Md5(packed);
  std::string line = fmt::format("{}.gz,{},{}\n", name, md5, packed.size());
  byDigest_[md5] = std::move(packed);
  return line;
}

// `version` must exist, or at() throws; Answer checks that first. From {a:1, b:2, c:3} to {a:1,
// b:5, d:4} the list holds b and d, then a delete list that names c. An unknown `from` leaves
// `earlier` null, which gives the full list.
std::string UpdateServer::List(const std::string& version, const std::string* from) const {
  const Files& files = versions_.at(version);
  const Files* earlier = nullptr;
  if (from) {
    const auto found = versions_.find(*from);
    if (found != versions_.end()) earlier = &found->second;
  }
  std::string list;
  std::vector<std::string> gone;
  for (const auto& [name, content] : files) {
    if (earlier) {
      const auto before = earlier->find(name);
      if (before != earlier->end() && before->second == content) continue;
    }
    list += Line(name, content);
  }
  if (earlier) {
    for (const auto& [name, content] : *earlier) {
      if (!files.contains(name)) gone.push_back(name);
    }
  }
  if (!gone.empty()) list += Line(std::string(kDeleteList), text::Join(gone, ",\n"));
  // These lines bypass Line, so no packed file is stored for them.
  if (const auto extra = extraLines_.find(version); extra != extraLines_.end()) {
    for (const std::string& line : extra->second) list += line + "\n";
  }
  return list;
}

net::HttpResponse UpdateServer::Answer(const net::IncomingRequest& request) {
  const std::scoped_lock lock(mutex_);
  const std::string path = request.Path();
  if (path == "/version") {
    if (latest_.empty()) return net::HttpResponse::Text(404, "nothing is published");
    std::string reply = fmt::format("<UpdateVersion>{}</UpdateVersion>\n", latest_);
    // Cut after their host, as the updater does with a text that does not end with "/".
    const auto urls = packUrls_.value_or(std::vector{Url("/coredownload")});
    for (const std::string& url : urls) {
      reply += fmt::format("<FullUpdatePackUrl>{}</FullUpdatePackUrl>\n", url);
    }
    return net::HttpResponse::Text(200, reply);
  }

  constexpr std::string_view kLists = "/coredownload/";
  constexpr std::string_view kUpdate = "/coredownload/update/";
  // Must be tested before kLists, which is a prefix of this path. The 2 taken off below is the
  // length of ".p": "a.txt.gz,MD5,120.p" leaves three fields. A name with a comma of its own gives
  // more and is not found.
  if (path.starts_with(kUpdate) && path.ends_with(".p")) {
    const std::string entry = path.substr(kUpdate.size(), path.size() - kUpdate.size() - 2);
    const auto fields = text::Split(entry, ",");
    if (fields.size() != 3 || !fields[0].ends_with(".gz")) return net::HttpResponse::Text(404, "");
    // The digest alone selects the file; the size in the path is not compared.
    const auto found = byDigest_.find(fields[1]);
    if (found == byDigest_.end()) return net::HttpResponse::Text(404, "no such file");
    std::string packed = found->second;
    // Changes one byte in the middle of a copy: the size still matches the list, the digest does
    // not, and the stored file stays intact.
    if (corrupt_.contains(fields[0]) && !packed.empty()) packed[packed.size() / 2] ^= 0x5a;
    return net::HttpResponse::Text(200, std::move(packed), "application/octet-stream");
  }
  if (path.starts_with(kLists) && path.ends_with(".p")) {
    const std::string rest = path.substr(kLists.size(), path.size() - kLists.size() - 2);
    const std::size_t slash = rest.find("/list/");
    if (slash == std::string::npos) return net::HttpResponse::Text(404, "");
    const std::string version = rest.substr(0, slash);
    // 6 is the length of "/list/", and below that of "patch_": "2.0/list/patch_1.0" gives version
    // "2.0" and from "1.0".
    const std::string which = rest.substr(slash + 6);
    if (!versions_.contains(version)) return net::HttpResponse::Text(404, "no such version");
    if (which == "full") return net::HttpResponse::Text(200, List(version, nullptr));
    if (which.starts_with("patch_")) {
      const std::string from = which.substr(6);
      return net::HttpResponse::Text(200, List(version, &from));
    }
  }
  return net::HttpResponse::Text(404, "not found");
}

}  // namespace tovimar::local
