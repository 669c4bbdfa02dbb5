#pragma once

#include <span>
#include <string_view>

#include "Mod/ModelVoxelizer/bmax/Polygon.h"
#include "common/models/Mesh.h"

// The voxelizer's inputs as polygons. What cannot be read is left out: a facet with a position that
// is no finite number, a triangle that names a missing vertex, or a whole text of another kind.

namespace tovimar::voxelizer {

/// ASCII STL; all is red.
PolygonList LoadStl(std::string_view text);
/// ASCII STL whose vertex lines go on with red, green and blue from 0 to 1.
PolygonList LoadColorStl(std::string_view text);
/// The surface of a block-model file, without its colours.
PolygonList LoadBMax(std::string_view text);
/// Positions are taken as they stand, whatever a mesh's world matrix.
PolygonList LoadCsg(std::span<const common::Mesh> meshes);

}  // namespace tovimar::voxelizer
