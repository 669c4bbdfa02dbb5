#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "host/ui/DesktopMenu.h"

namespace tovimar::ruz {

/// Turns the host's own multiplayer menu into one that disconnects for the stay, and tells the
/// filter "ruz" of both its ends.
class AppGeneralGameWorld : public GeneralGameWorld {
 public:
  using GeneralGameWorld::GeneralGameWorld;

  void Init() override;
  void OnExit() override;

 private:
  struct RemovedItem {
    std::ptrdiff_t index = 0;
    host::MenuItem item;
  };

  void OfferToDisconnect();
  void RestoreMenus();

  /// By game mode.
  std::map<std::string, RemovedItem> menusBackup_;
  Subscription disconnecting_;
};

}  // namespace tovimar::ruz
