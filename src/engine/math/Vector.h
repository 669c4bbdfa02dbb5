#pragma once

#include <numbers>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

/// Geometry in doubles. Y is up, angles are radians, and a positive angle turns counter-clockwise
/// seen from the tip of its axis.
namespace tovimar::math {

// Like a plain number, a vector without an initialiser is not zeroed: write `Vec3 v{};`.
// glm::dot, cross, length, distance, min, max and abs work on them.
using Vec2 = glm::dvec2;
using Vec3 = glm::dvec3;

inline constexpr double kPi = std::numbers::pi;
inline constexpr Vec3 kAxisX{1, 0, 0};
inline constexpr Vec3 kAxisY{0, 1, 0};
inline constexpr Vec3 kAxisZ{0, 0, 1};

constexpr double Radians(double degrees) { return degrees * kPi / 180; }
constexpr double Degrees(double radians) { return radians * 180 / kPi; }

/// At unit length; the zero vector stays zero.
template <glm::length_t N>
glm::vec<N, double> Unit(const glm::vec<N, double>& vector) {
  const double length = glm::length(vector);
  return length > 0 ? vector / length : vector;
}

/// Exactly `from` for t = 0, and exact in every component that both share.
template <typename T>
T Lerp(const T& from, const T& to, double t) {
  return from + (to - from) * t;
}

/// No component differs by more than `epsilon`.
template <glm::length_t N>
bool Near(const glm::vec<N, double>& a, const glm::vec<N, double>& b, double epsilon) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec<N, double>(epsilon)));
}

template <glm::length_t N>
bool IsFinite(const glm::vec<N, double>& vector) {
  return !glm::any(glm::isnan(vector)) && !glm::any(glm::isinf(vector));
}

inline double Cross(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }
/// From +x towards +y, between -pi and pi.
inline double Angle(const Vec2& vector) { return std::atan2(vector.y, vector.x); }
inline Vec2 UnitAtAngle(double angle) { return {std::cos(angle), std::sin(angle)}; }
/// Turned a quarter turn clockwise.
inline Vec2 Perpendicular(const Vec2& vector) { return {vector.y, -vector.x}; }
/// Some unit vector at right angles; always the same one for the same input.
inline Vec3 Perpendicular(const Vec3& vector) {
  const Vec3 size = glm::abs(vector);
  const bool leastAlongX = size.x <= size.y && size.x <= size.z;
  return Unit(glm::cross(vector, leastAlongX ? kAxisX : size.y <= size.z ? kAxisY : kAxisZ));
}

/// The plane of 2D points is the ground: (x, y) stands for (x, height, y).
inline Vec3 Lift(const Vec2& point, double height = 0) { return {point.x, height, point.y}; }
inline Vec2 Flatten(const Vec3& point) { return {point.x, point.z}; }

/// A half line, for picking. Distances along it are in lengths of `direction`.
struct Ray {
  Vec3 origin{};
  Vec3 direction = kAxisZ;

  Vec3 At(double distance) const { return origin + direction * distance; }
};

}  // namespace tovimar::math
