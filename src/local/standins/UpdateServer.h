#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "local/standins/StandIn.h"

namespace tovimar::local {

/// The update server: published versions, their lists of `name,md5,size` lines and the files,
/// each gzip'd and served under its name with ".gz" added. A patch list from an earlier version
/// holds the files that changed and, when some went away, a "deletefile.list" that names them.
///
///   GET /version                                    <UpdateVersion> and <FullUpdatePackUrl>
///   GET /coredownload/V/list/full.p                 every file of V
///   GET /coredownload/V/list/patch_U.p              what changed from U to V
///   GET /coredownload/update/NAME,MD5,SIZE.p        one file
class UpdateServer final : public StandIn {
 public:
  using Files = std::map<std::string, std::string>;

  static Result<std::unique_ptr<UpdateServer>> Start(std::uint16_t port = 0);
  ~UpdateServer() override;

  /// The last version published is the one announced. Content is given uncompressed.
  void Publish(const std::string& version, const Files& files);
  /// The file of that list name is served with other bytes than its digest says.
  void Corrupt(const std::string& listName);
  /// Lines that every list of `version` adds at its end, as they are.
  void AddListLines(const std::string& version, std::vector<std::string> lines);
  /// The version announced, which need not be one that was published.
  void Announce(const std::string& version);
  /// The "FullUpdatePackUrl" texts of the version reply; by default this server's own.
  void SetPackUrls(std::vector<std::string> urls);

 private:
  UpdateServer() = default;
  net::HttpResponse Answer(const net::IncomingRequest& request) override;
  std::string List(const std::string& version, const std::string* from) const;
  /// Also keeps the packed file for its download.
  std::string Line(const std::string& name, const std::string& content) const;

  std::map<std::string, Files> versions_;
  std::map<std::string, std::vector<std::string>> extraLines_;
  std::set<std::string> corrupt_;
  std::string latest_;
  std::optional<std::vector<std::string>> packUrls_;
  mutable std::map<std::string, std::string> byDigest_;
};

}  // namespace tovimar::local
