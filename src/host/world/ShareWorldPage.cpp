/*
 * Saves a 600 by 400 picture of the world view under the open world's directory and makes pages
 * draw the new one.
 */
#include "host/world/ShareWorldPage.h"

#include "engine/gui/Screen.h"
#include "engine/gui/Textures.h"
#include "host/core/GameLogic.h"
#include "host/view/WorldView.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host {

std::string ShareWorldPage::GetPreviewImagePath() {
  const std::string world = GameLogic::GetWorldDirectory();
  // No separator is added, so the two parts have to supply it.
  return world.empty() ? "" : world + std::string(kPreviewFile);
}

Result<> ShareWorldPage::TakeSharePageImage() {
  constexpr scene::Viewport kSize{600, 400};
  const std::string file = GetPreviewImagePath();
  if (file.empty()) return Error{L("没有打开的世界")};
  Result<> saved = Use<WorldView>().TakeScreenShot(kSize).Save(file);
  // The path is the same for each picture, so a texture already loaded from it would go on showing
  // the old one. It has to be dropped before the redraw.
  Use<gui::Textures>().Forget(file);
  Use<gui::Screen>().Invalidate();
  return saved;
}

}  // namespace tovimar::host
