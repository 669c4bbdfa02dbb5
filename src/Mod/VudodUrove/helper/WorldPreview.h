#pragma once

#include <string_view>

namespace tovimar::host {
class Page;
}

/// The picture of the open world that goes with it to the platform.
namespace tovimar::vudod::WorldPreview {

bool Exists();
/// False, after telling the user, when it could not be written.
bool Take();
/// Gives the page's value the picture's address, one that makes the page read the file anew.
void Show(host::Page& page, std::string_view valueName);

}  // namespace tovimar::vudod::WorldPreview
