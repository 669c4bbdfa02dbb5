#pragma once

#include <string_view>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"

namespace tovimar::lumiko {

/// The campus small map: the five public areas, each opening the teleport popup, the quick
/// entrance to the catalogue, and the home-world sub page: `Use<SmallMap>()`.
class SmallMap {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/SmallMap/SmallMap.html";
  static constexpr char kHomeWorldPage[] = "Mod/Lumiko/cellar/GUI/SmallMap/SmallMapHomeWorld.html";

  /// Opens the teleport popup for an area by its role (`system`, `topic`, `building`, `compete`,
  /// `main`); an unknown role opens nothing.
  static void ShowToWhere(std::string_view key);

  /// Answers the HUD's map button and the seams of the other pages, for as long as `owner` lives.
  void StaticInit(Lifetime& owner);
  void ShowPage();
  void ClosePage();
  void ShowHomeWorldPage();

  AdaptWindow page;
  AdaptWindow home_world_page_ui;
  bool hasHomeWorldPage = false;

 private:
  void ChooseArea(const std::string& key);
};

}  // namespace tovimar::lumiko
