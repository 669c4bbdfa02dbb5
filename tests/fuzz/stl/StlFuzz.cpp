#include "Mod/ModelVoxelizer/services/ModelVoxelizer.h"
#include "Mod/ModelVoxelizer/services/Readers.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"

using namespace tovimar;
using namespace tovimar::voxelizer;

namespace {

/// Few cells, so that each input is quick; the cells' count does not change the code's paths.
constexpr int kBlockLength = 8;

void Voxelize(const PolygonList& list) {
  for (const Polygon& polygon : list.polygons) {
    for (const Vertex& vertex : polygon) {
      fuzz::Expect(
          std::isfinite(vertex.pos.x) && std::isfinite(vertex.pos.y) && std::isfinite(vertex.pos.z),
          "positions are finite");
    }
  }
  const auto rows = ModelVoxelizer::BuildBMaxModelBlocks(list.polygons, list.aabb, kBlockLength);
  for (const common::BlockRow& row : rows) {
    for (int axis = 0; axis < 3; ++axis) {
      fuzz::Expect(row.pos[axis] >= 0 && row.pos[axis] <= kBlockLength + 1, "cells in the box");
    }
  }
}

}  // namespace

// An STL text, plain and with colours, as the voxelizer reads and voxelizes it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  fuzz::EnterRuntime();
  Voxelize(LoadStl(text));
  Voxelize(LoadColorStl(text));
  return 0;
}
