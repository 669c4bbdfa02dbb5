#pragma once

#include <filesystem>

#include "engine/core/Callback.h"
#include "engine/core/Result.h"

/// Pictures of what the player sees. They are drawn off screen, so neither the pages nor the camera
/// have to change for them. Both answer once, later.
namespace tovimar::vudod::CubeMapRender {

/// Writes "CubeMap/face0.jpg" to "face5.jpg" into the entered world's folder. False, and no answer,
/// when no world is entered.
bool Generate(Callback<const Result<>&> done = {});
/// A square picture as high as the screen.
void RenderCubeMapImage(const std::filesystem::path& file, Callback<const Result<>&> done = {});

}  // namespace tovimar::vudod::CubeMapRender
