/*
 * Decides which downloads carry the user's token and hands that decision to the shared downloader
 * as a callback. A URL gets the header only if its origin matches one of the configured service
 * addresses.
 */
#include "Mod/Lumiko/service/FileDownloader/FileDownloader.h"

#include <algorithm>

#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/data/Url.h"
#include "host/core/Notices.h"

namespace tovimar::lumiko {
namespace {

/// Where the education service answers: its API, its assets and its launcher.
std::vector<std::string> ServiceHosts() {
  std::vector<std::string> hosts = {config::AssetServer(), config::LauncherHost()};
  // The API server may not be configured; the other two still count then.
  if (const auto api = config::DefaultServer()) hosts.push_back(*api);
  return hosts;
}

bool IsServiceAddress(const std::string& address) {
  const auto target = url::Parse(address);
  // Origins are compared, not text, so an address that merely begins like a service's does not
  // match. One that cannot be parsed gets no token.
  return target && std::ranges::any_of(ServiceHosts(), [&](const std::string& host) {
           const auto service = url::Parse(host);
           return service && service->SameOrigin(*target);
         });
}

}  // namespace

std::optional<std::string> AuthorizeForService(const std::string& url) {
  if (!IsServiceAddress(url)) return std::nullopt;
  return "Bearer " + Use<Store>().Get("user/token").TextOr();
}

FileDownloader::FileDownloader()
    : common::FileDownloader(AuthorizeForService,
                             {.progressNotices = false, .color = host::kNoticeRed}) {}

}  // namespace tovimar::lumiko
