/*
 * Reads the preload list when the object is built and loads its textures each time a message
 * reaches the module's address. Paths under gameStart wait in a list for PreloadAsset, while those
 * under gamewhite are registered with the host at once and form the whitelist. The loader's
 * callback only logs the progress.
 */
#include "Mod/Lumiko/cellar/AssetManage/LumikoAssetPreloader.h"

#include "engine/core/Log.h"
#include "engine/data/Xml.h"
#include "engine/fs/Files.h"
#include "engine/runtime/State.h"
#include "host/native/NativeBridge.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "LumikoAssetPreloader";

}  // namespace

LumikoAssetPreloader::LumikoAssetPreloader()
    : loader_([](std::size_t left) {
        log::Info(kTag, "assets left to load: {}", left);
        if (left == 0) log::Info(kTag, "all assets are loaded");
      }) {
  init();
}

void LumikoAssetPreloader::Listen(Lifetime& owner) {
  owner.Keep(Use<host::NativeBridge>().Listen(
      kAddress, [](const std::string&) { Use<LumikoAssetPreloader>().PreloadAsset(); }));
}

void LumikoAssetPreloader::init() {
  const auto text = fs::ReadResource(kXmlFile);
  if (!text) return log::Warn(kTag, "no preload list: {}", text.Message());
  const auto document = xml::Parse(*text);
  if (!document) return log::Warn(kTag, "{}: {}", kXmlFile, document.Message());
  for (const xml::Node* textures : xml::Select(*document, "//assets/textures")) {
    const std::string name = textures->attr["name"].TextOr();
    // Groups of other names are skipped. Several groups of one name add up; a path repeated under
    // gameStart is queued twice, while the whitelist, a set, holds it once.
    if (name != "gameStart" && name != "gamewhite") continue;
    for (const xml::Node& item : textures->children) {
      if (!item.IsElement() || item.name != "item") continue;
      std::string path = item.InnerText();
      if (name == "gameStart") {
        textureList_.push_back(std::move(path));
      } else {
        // Must come before the insert, which moves the path away.
        Use<host::Assets>().AddAlwaysInMemoryFile(path);
        whiteList_.insert(std::move(path));
      }
    }
  }
}

void LumikoAssetPreloader::PreloadAsset() {
  log::Info(kTag, "PreloadAsset");
  Use<host::Assets>().EnableAsyncAssetLoader(true);
  loader_.Clear();
  AddTextures();
  loader_.Start();
}

void LumikoAssetPreloader::AddTextures() {
  for (const std::string& path : textureList_) loader_.AddTexture(path);
}

// The set's transparent std::less<> lets find take the view without building a string. The match
// is exact, case included.
bool LumikoAssetPreloader::IsInWhiteList(std::string_view texture) const {
  return whiteList_.find(texture) != whiteList_.end();
}

}  // namespace tovimar::lumiko
