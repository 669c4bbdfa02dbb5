#include "Mod/VudodUrove/service/FileDownloader/FileDownloader.h"

#include <algorithm>
#include <array>

#include "Mod/VudodUrove/service/WevoraService.h"
#include "engine/data/Url.h"

namespace tovimar::vudod {
namespace {

/// An archive's address can be another user's choice, so it earns no trust by being asked for.
bool IsPlatformAddress(const std::string& address) {
  using enum Config::Host;
  const auto target = url::Parse(address);
  return target && std::ranges::any_of(std::array{Api, Cdn, Archive, Web}, [&](Config::Host host) {
           const auto platform = url::Parse(Config::GetValue(Config::AddressTable{host, ""}));
           return platform && platform->SameOrigin(*target);
         });
}

std::optional<std::string> Authorize(const std::string& address) {
  if (!IsPlatformAddress(address)) return std::nullopt;
  return "Bearer " + WevoraService::GetToken();
}

}  // namespace

FileDownloader::FileDownloader() : common::FileDownloader(Authorize) {}

}  // namespace tovimar::vudod
