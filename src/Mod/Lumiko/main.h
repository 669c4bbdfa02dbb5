#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "host/core/ModBase.h"

namespace tovimar::lumiko {

/// The basic configuration of the education service, fetched once at start: `Use<BasicConfig>()`.
/// An empty record until a 200 brings it; absent members take their readers' defaults.
struct BasicConfig {
  Record table;
};

/// The education client. Its start-up turns the host into the partner's learning world; from then
/// on it is driven by its hooks, the host's events and its pages.
class Lumiko : public host::ModBase {
 public:
  /// The hooks that both this client and the world-sharing mod answer. A launch profile that
  /// loads this client gives them to it (host::Filters::Reserve).
  static constexpr std::string_view kSharedHooks[] = {
      "InternetLoadWorld.ShowPage",
      "cellar.main_login.show_login_mode_page",
      "ShowExitDialog",
      "cmd_loadworld",
      "desktop_menu",
      "ShowClientUpdaterNotice",
      "HideClientUpdaterNotice",
  };

  Lumiko() : ModBase("Lumiko", "Lumiko is a plugin in tovimar") {}

  void Init() override;
  void OnInitDesktop() override;
  void OnWorldLoad() override;
  void OnLeaveWorld() override;

 private:
  void LoadAssetManifest();
  void FetchBasicConfig();
  /// On Android builds of major version 0 whose market the configuration lists.
  void CheckAppVersion();
  /// On Windows, when the launcher beside the client is missing or old.
  void FetchLauncher();

  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
