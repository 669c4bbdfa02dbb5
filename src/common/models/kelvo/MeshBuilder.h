#pragma once

#include <span>
#include <string>

#include "common/models/kelvo/KelvoModel.h"

namespace tovimar::common {

/// Fills a mesh polygon by polygon, starting a new geoset whenever one is full.
class MeshBuilder {
 public:
  /// Only the geosets of a textured mesh count their vertices.
  explicit MeshBuilder(bool useTextures);

  /// Starts a render pass for the polygons that follow; the first polygon needs one.
  void AddTexture(std::string file);
  /// A triangle or a quadrilateral.
  void AddPolygon(std::span<const ModelVertice> corners);
  KelvoMesh Finish() &&;

 private:
  void AddGeoset();
  void AddRenderPass();

  bool useTextures_;
  KelvoMesh mesh_;
  math::Box extent_;
};

}  // namespace tovimar::common
