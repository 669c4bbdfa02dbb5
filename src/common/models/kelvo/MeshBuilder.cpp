/*
 * Collects polygons into one vertex list and one index list, with geosets and render passes
 * marking ranges in them. A texture opens a pass, and polygons extend the newest geoset and pass.
 * Finish moves the mesh out, so the builder is spent afterwards.
 */
#include "common/models/kelvo/MeshBuilder.h"

namespace tovimar::common {
namespace {

/// A geoset has fewer indices than this.
constexpr int kIndexLimit = 65535;

int Count(const auto& items) { return static_cast<int>(items.size()); }

}  // namespace

MeshBuilder::MeshBuilder(bool useTextures) : useTextures_(useTextures) { AddGeoset(); }

void MeshBuilder::AddTexture(std::string file) {
  mesh_.textures.push_back(std::move(file));
  AddRenderPass();
}

void MeshBuilder::AddPolygon(std::span<const ModelVertice> corners) {
  const int indexCount = 3 * (Count(corners) - 2);
  // A quadrilateral adds 6 indices: at 65526 it still fits, at 65532 it opens a new geoset. A pass
  // names a single geoset, so it has to restart too, with the same texture.
  if (mesh_.geosets.back().icount + indexCount >= kIndexLimit) {
    AddGeoset();
    AddRenderPass();
  }
  ModelGeoset& geoset = mesh_.geosets.back();
  geoset.icount += indexCount;
  if (useTextures_) geoset.vcount += Count(corners);
  mesh_.renderPasses.back().indexCount += indexCount;

  // Relative to the geoset's start, to fit 16 bits. vcount can't serve here, since it doesn't grow
  // without textures.
  const int first = Count(mesh_.vertices) - geoset.vstart;
  // A fan around corner 0: four corners give 0,1,2 and 0,2,3.
  for (int last = 2; last < Count(corners); ++last) {
    for (const int corner : {0, last - 1, last}) {
      mesh_.indices.push_back(static_cast<std::uint16_t>(first + corner));
    }
  }
  for (const ModelVertice& corner : corners) {
    mesh_.vertices.push_back(corner);
    extent_.Extend(corner.pos);
  }
}

KelvoMesh MeshBuilder::Finish() && {
  if (!extent_.IsEmpty()) {
    mesh_.minExtent = extent_.min;
    mesh_.maxExtent = extent_.max;
  }
  return std::move(mesh_);
}

void MeshBuilder::AddGeoset() {
  mesh_.geosets.push_back({.id = Count(mesh_.geosets), .vstart = Count(mesh_.vertices)});
}

void MeshBuilder::AddRenderPass() {
  mesh_.renderPasses.push_back({.indexStart = Count(mesh_.indices),
                                .tex = Count(mesh_.textures) - 1,
                                .geoset = mesh_.geosets.back().id});
}

}  // namespace tovimar::common
