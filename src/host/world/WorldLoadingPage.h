#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/gui/Geometry.h"

namespace tovimar::host {

/// The page shown from a world's load request until the world has loaded or failed to. It has the
/// value `name`, the world folder's name.
inline constexpr char kWorldLoadingPageName[] = "WorldLoading";

/// The template of that page, and the screen it is laid out for (none: the real one);
/// "host/WorldLoading.html" until a mod gives its own.
void SetWorldLoadingPageTemplate(std::string url, std::optional<gui::Size> designSize = {});
void ShowWorldLoadingPage(std::string_view worldName);
void CloseWorldLoadingPage();

}  // namespace tovimar::host
