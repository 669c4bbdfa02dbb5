#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "host/view/Assets.h"

namespace tovimar::lumiko {

/// Loads the textures of the preload list in the background while the sign-in background page is
/// up, so that their first use in the game does not stall, and keeps the list of textures that
/// must stay in memory: `Use<LumikoAssetPreloader>()`.
class LumikoAssetPreloader {
 public:
  static constexpr char kXmlFile[] = "Mod/Lumiko/cellar/AssetManage/LumikoPreloadAssets.xml";
  /// A message posted to the module's address runs PreloadAsset, whatever it says.
  static constexpr char kAddress[] = "Mod/Lumiko/cellar/AssetManage/LumikoAssetPreloader";

  /// Takes the module's messages until `owner` ends.
  static void Listen(Lifetime& owner);

  /// Reads the list; a missing or unreadable one leaves both lists empty.
  LumikoAssetPreloader();

  /// Starts the whole list again, from an empty queue.
  void PreloadAsset();
  void AddTextures();
  bool IsInWhiteList(std::string_view texture) const;

  const std::vector<std::string>& TextureList() const { return textureList_; }
  std::size_t Left() const { return loader_.Left(); }

 private:
  void init();

  host::AssetLoader loader_;
  std::vector<std::string> textureList_;
  std::set<std::string, std::less<>> whiteList_;
};

}  // namespace tovimar::lumiko
