#pragma once

#include <ostream>

#include <gmock/gmock.h>

#include "engine/math/Vector.h"

namespace glm {

template <length_t N>
void PrintTo(const vec<N, double>& vector, std::ostream* out) {
  for (length_t i = 0; i < N; ++i) *out << (i == 0 ? "(" : ", ") << vector[i];
  *out << ")";
}

}  // namespace glm

namespace tovimar::test {

MATCHER_P2(IsWithin, epsilon, expected, "") { return math::Near(arg, expected, epsilon); }

/// Matches a vector that differs by no more than rounding.
template <glm::length_t N>
auto IsNear(const glm::vec<N, double>& expected) {
  return IsWithin(1e-9, expected);
}
inline auto IsNear(double x, double y) { return IsNear(math::Vec2{x, y}); }
inline auto IsNear(double x, double y, double z) { return IsNear(math::Vec3{x, y, z}); }

}  // namespace tovimar::test
