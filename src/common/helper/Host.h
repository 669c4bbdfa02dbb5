#pragma once

#include <string>
#include <string_view>

// Helpers over the host that both clients give their pages alike.

namespace tovimar::common {

/// The whole file; "" when it cannot be opened.
std::string GetFileData(std::string_view path);
/// The host's folder of local worlds, without a closing "/".
std::string GetWorldFolderFullPath();
/// The folder name of the loaded world; "" outside a world.
std::string GetFolderName();
/// The style that centres a box of that size on the screen.
std::string FixCenter(double width, double height);

}  // namespace tovimar::common
