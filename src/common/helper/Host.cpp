/*
 * Small helpers that read files and world paths from the host and work out window and box
 * positions.
 */
#include "common/helper/Host.h"

#include <cmath>

#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/fs/Paths.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/State.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"

namespace tovimar::common {

// An empty file and a failed read look the same to the caller.
std::string GetFileData(std::string_view path) { return fs::ReadFile(path).ValueOr(""); }

std::string GetWorldFolderFullPath() { return fs::Resolve(host::kWorldsFolder).string(); }

std::string GetFolderName() {
  const auto components = text::Words(Use<host::WorldCommon>().GetWorldPath(), "/\\");
  return components.empty() ? "" : components.back();
}

// Without x and y, a 400 by 300 window gets its corner at -200, -150. An x of 0 puts the left edge
// on the alignment point instead.
host::PageParams ToPageParams(const WindowRequest& request) {
  return {.url = request.url,
          .name = request.name,
          .align = request.align,
          .rect = {-request.x.value_or(request.width) / 2, -request.y.value_or(request.height) / 2,
                   request.width, request.height},
          .zOrder = request.zOrder,
          .allowDrag = request.allowDrag,
          .isTopLevel = request.isTopLevel,
          .ifOpen = request.ifOpen};
}

std::string FixCenter(double width, double height) {
  const gui::Size screen = Use<gui::Screen>().GetSize();
  // Only half the screen is rounded down: a width of 1281 and a box of 301 give 640 - 150.5 =
  // 489.5. The margins fit the screen size at the time of the call.
  return fmt::format("margin-left:{};margin-top: {}",
                     text::FormatNumber(std::floor(screen.width / 2) - width / 2),
                     text::FormatNumber(std::floor(screen.height / 2) - height / 2));
}

}  // namespace tovimar::common
