#pragma once

#include <filesystem>

namespace tovimar::bench {

/// What the triangles of an STL file enclose, text or binary, to hold two modellers' results
/// against each other; negative for a surface that is inside out.
double VolumeOfStl(const std::filesystem::path& file);

}  // namespace tovimar::bench
