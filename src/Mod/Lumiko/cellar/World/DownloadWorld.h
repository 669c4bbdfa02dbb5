#pragma once

#include <string>
#include <string_view>

#include "engine/core/Lifetime.h"

namespace tovimar::lumiko {

/// The education look of the host's download page, while a course world is fetched:
/// `Use<DownloadWorld>()`. It takes the host page's name, so that the host's progress and its
/// closing reach it.
class DownloadWorld {
 public:
  static constexpr char kDownloadPage[] = "Mod/Lumiko/cellar/World/DownloadWorld.html";
  static constexpr char kPrestrainPage[] = "Mod/Lumiko/cellar/World/PrestrainImage.html";

  static void Init(Lifetime& owner);

  void ShowPage(std::string_view url);
  void ShowPrestrainPage();

  std::string url;
};

}  // namespace tovimar::lumiko
