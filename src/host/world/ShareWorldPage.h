#pragma once

#include <string>

#include "engine/core/Result.h"

namespace tovimar::host {

/// The picture by which a world is shown to others.
namespace ShareWorldPage {

/// Empty while no world is open.
std::string GetPreviewImagePath();
/// Writes what the player sees to that file, and has pages show the new picture.
Result<> TakeSharePageImage();

}  // namespace ShareWorldPage

}  // namespace tovimar::host
