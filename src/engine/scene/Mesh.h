#pragma once

#include <array>
#include <vector>

#include "engine/scene/Space.h"

namespace tovimar::scene {

/// A colour made darker, by a factor from 0 to 1.
Rgb Scale(Rgb colour, float brightness);

struct Triangle {
  /// Anticlockwise when seen from the front; the back is not drawn.
  std::array<Vec3, 3> corners;
  Rgb colour = 0;
};

/// Flat-shaded triangles.
struct Mesh {
  std::vector<Triangle> triangles;

  void AddBox(const Box& box, Rgb colour, const math::Matrix4& transform = {});
  Box Bounds() const;
};

/// Boxes of a figure that turn together about a joint, which is their origin. Holds the mesh.
class Limb {
 public:
  Limb(Mesh& mesh, const Vec3& joint, const math::Matrix4& turn = {});

  const Limb& Add(const Box& box, Rgb colour) const;

 private:
  Mesh& mesh_;
  math::Matrix4 transform_;
};

}  // namespace tovimar::scene
