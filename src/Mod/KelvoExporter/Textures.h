#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/fs/Paths.h"

namespace tovimar::kelvo {

/// Fetches the textures that this machine lacks from the setting `asset_update_url`, copies all
/// into `folder` under their own paths, and then calls `onCopied`. One that cannot be had is
/// logged.
void CopyTextures(std::vector<std::string> textures, fs::Path folder,
                  std::function<void()> onCopied);

}  // namespace tovimar::kelvo
