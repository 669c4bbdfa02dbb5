#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "common/models/Mesh.h"
#include "engine/core/Result.h"

// STL files. The triangles given have Y up; each facet's normal is computed from
// its corners. What is written is closed wherever the triangles bound a solid: corners that are
// written alike are one, triangles without area are left out, and a triangle with another's corner
// on its edge is cut there, so that each edge meets one running the other way.

namespace tovimar::common {

/// The axis that points up in the file. For Z, y and z change places and so do the second and the
/// third corner, which keeps every facet counter-clockwise.
enum class UpAxis { Y, Z };

std::string ToStlText(std::span<const Triangle> triangles, UpAxis up = UpAxis::Z);
std::string ToStlBinary(std::span<const Triangle> triangles, UpAxis up = UpAxis::Z);

/// Writes the placed meshes as one text with Z up, piece by piece. The folders are made, and a file
/// that is there is replaced only by a whole one. Gives the number of facets written, which differs
/// from the meshes' triangles once the seams are closed; when no triangle has an area, nothing is
/// written and it gives 0.
Result<std::size_t> SaveAsStlText(const std::filesystem::path& path, std::span<const Mesh> meshes);

}  // namespace tovimar::common
