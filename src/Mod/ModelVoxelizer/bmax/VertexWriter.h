#pragma once

#include "Mod/ModelVoxelizer/bmax/Polygon.h"
#include "common/models/blocks/BMaxModel.h"

/// The surface of a block model in other forms, in the model's own axes.
namespace tovimar::voxelizer::VertexWriter {

/// Four vertices and six indices for each face; a block without a colour is white.
common::Mesh ToMesh(const common::BMaxModel& model);
/// Two triangles without colour for each face.
PolygonList GetPolygons(const common::BMaxModel& model);

}  // namespace tovimar::voxelizer::VertexWriter
