/*
 * Turns highlights and outlines of boxes into tints, which are appended to the scene's list.
 */
#include "engine/scene/Scene.h"

namespace tovimar::scene {
namespace {

/// Keeps a tint in front of the faces of the box that it marks.
constexpr double kLift = 0.004;

}  // namespace

void Scene::AddTintedFace(const Box& box, Side side, Rgb colour, float opacity) {
  tints.push_back({FaceOf(Grown(box, kLift), side), colour, opacity});
}

void Scene::AddTintedBox(const Box& box, Rgb colour, float opacity) {
  for (const Side side : kSides) AddTintedFace(box, side, colour, opacity);
}

// Frames each side with four strips that meet at slanted joints, so none overlap and blend twice
// while the width is under half the shortest edge.
void Scene::AddOutline(const Box& box, double width, Rgb colour, float opacity) {
  for (const Side side : kSides) {
    const std::array<Vec3, 4> outer = FaceOf(Grown(box, kLift), side);
    std::array<Vec3, 4> inner;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto towards = [&](std::size_t other) {
        return glm::normalize(outer[other % 4] - outer[i]) * width;
      };
      // For corner 0 the neighbours are 1 and 3; moving by the width towards both gives the inner
      // corner.
      inner[i] = outer[i] + towards(i + 1) + towards(i + 3);
    }
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t next = (i + 1) % 4;
      tints.push_back({{outer[i], outer[next], inner[next], inner[i]}, colour, opacity});
    }
  }
}

}  // namespace tovimar::scene
