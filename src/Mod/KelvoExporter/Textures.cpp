/*
 * Has the host preload the textures, then copies them one by one into the folder and reports
 * completion through the callback.
 */
#include "Mod/KelvoExporter/Textures.h"

#include "common/http/PlatformUrl.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "host/online/AssetPreloader.h"

namespace tovimar::kelvo {
namespace {

Result<> SaveToFile(const std::string& asset, const fs::Path& folder) {
  const auto content = fs::ReadResource(asset);
  if (!content) return content.GetError();
  const auto file = fs::Confine(folder, asset);
  return file ? fs::WriteFile(*file, *content) : file.GetError();
}

}  // namespace

void CopyTextures(std::vector<std::string> textures, fs::Path folder,
                  std::function<void()> onCopied) {
  log::Info("KelvoWriter.loadAssetFile", "{}", text::Join(textures, ", "));
  const std::string address =
      GetEnvironment().Setting("asset_update_url", common::PlatformUrl() + "/assets/update/");
  // The callback owns its list, folder and `onCopied`, as it may run after CopyTextures has
  // returned.
  host::PreloadAssets(
      address, textures, [textures, folder = std::move(folder), onCopied = std::move(onCopied)] {
        for (const std::string& texture : textures) {
          // A texture that fails does not stop the others, and `onCopied` is called even if none
          // could be saved.
          if (const auto saved = SaveToFile(texture, folder); !saved) {
            log::Warn("KelvoExporter", "{} is left out: {}", texture, saved.Message());
          }
        }
        onCopied();
      });
}

}  // namespace tovimar::kelvo
