#pragma once

#include <filesystem>

#include "engine/core/Callback.h"
#include "engine/core/Result.h"

/// Pictures of what the player sees. They are drawn off screen, so neither the pages nor the camera
/// have to change for them, but they come on a fixed timetable: the faces from 1 s to 3.5 s, half a
/// second apart, and the square picture after 0.2 s. Both answer once, when the last is written.
namespace tovimar::vudod::CubeMapRender {

/// Writes "CubeMap/face0.jpg" to "face5.jpg" into the entered world's folder. False, and no answer,
/// when no world is entered.
bool Generate(Callback<const Result<>&> done = {});
/// A square picture as high as the screen.
void RenderCubeMapImage(const std::filesystem::path& file, Callback<const Result<>&> done = {});

}  // namespace tovimar::vudod::CubeMapRender
