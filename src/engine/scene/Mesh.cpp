/*
 * Turns boxes into pairs of flat-coloured triangles in one shared list, each corner passed through
 * a transform as it is added.
 */
#include "engine/scene/Mesh.h"

namespace tovimar::scene {

// Works on one byte at a time and drops the fraction, so 0x81 at 0.5 becomes 0x40. A factor above
// 1 could carry into the neighbouring channel.
Rgb Scale(Rgb colour, float brightness) {
  const auto channel = [&](int shift) {
    return static_cast<Rgb>(static_cast<float>(colour >> shift & 0xFF) * brightness) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

void Mesh::AddBox(const Box& box, Rgb colour, const math::Matrix4& transform) {
  for (const Side side : kSides) {
    std::array<Vec3, 4> corners = FaceOf(box, side);
    for (Vec3& corner : corners) corner = transform.TransformPoint(corner);
    const auto [a, b, c, d] = corners;
    // Both halves start at corner a and keep the face's winding, which decides the visible side.
    triangles.push_back({{a, b, c}, colour});
    triangles.push_back({{a, c, d}, colour});
  }
}

Box Mesh::Bounds() const {
  Box bounds;
  for (const Triangle& triangle : triangles) {
    for (const Vec3& corner : triangle.corners) bounds.Extend(corner);
  }
  return bounds;
}

Limb::Limb(Mesh& mesh, const Vec3& joint, const math::Matrix4& turn)
    : mesh_(mesh), transform_(turn * math::Matrix4::Translation(joint)) {}

const Limb& Limb::Add(const Box& box, Rgb colour) const {
  mesh_.AddBox(box, colour, transform_);
  return *this;
}

}  // namespace tovimar::scene
