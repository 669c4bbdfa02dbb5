#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>

#include "engine/math/Box.h"

/// Scene space is right-handed with Y up, and one cell of the voxel grid is one unit.
namespace tovimar::scene {

using math::Box;
using math::Ray;
using math::Vec3;

/// 0xRRGGBB.
using Rgb = std::uint32_t;

/// A place in a grid. The cell (x, y, z) fills the space from there to (x + 1, y + 1, z + 1).
struct Cell {
  int x = 0;
  int y = 0;
  int z = 0;

  /// A coordinate that is out of range, or not a number, ends up far away.
  static Cell Containing(const Vec3& point);
  Vec3 Corner() const { return Vec3(x, y, z); }

  int& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
  int operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
  Cell operator+(Cell other) const { return {x + other.x, y + other.y, z + other.z}; }
  Cell operator-(Cell other) const { return {x - other.x, y - other.y, z - other.z}; }
  auto operator<=>(const Cell&) const = default;
};

struct CellHash {
  std::size_t operator()(Cell cell) const {
    return static_cast<std::size_t>(cell.x) * 73856093U ^
           static_cast<std::size_t>(cell.y) * 19349663U ^
           static_cast<std::size_t>(cell.z) * 83492791U;
  }
};

/// Calls `visit` for each cell of the box between two corners, both included.
template <typename Visit>
void ForEachCell(Cell low, Cell high, Visit&& visit) {
  for (int y = low.y; y <= high.y; ++y) {
    for (int z = low.z; z <= high.z; ++z) {
      for (int x = low.x; x <= high.x; ++x) visit(Cell{x, y, z});
    }
  }
}

enum class Side : std::uint8_t { MinusX, PlusX, MinusZ, PlusZ, Bottom, Top };

inline constexpr std::array kSides = {Side::MinusX, Side::PlusX,  Side::MinusZ,
                                      Side::PlusZ,  Side::Bottom, Side::Top};

constexpr int AxisOf(Side side) { return side <= Side::PlusX ? 0 : side <= Side::PlusZ ? 2 : 1; }
constexpr bool IsPositive(Side side) { return static_cast<int>(side) % 2 == 1; }
Side SideFacing(int axis, bool positive);
/// The step from a cell to its neighbour on that side.
Cell StepTo(Side side);

inline Box BoxOf(Cell cell) { return {cell.Corner(), cell.Corner() + 1.0}; }
inline Box Moved(const Box& box, const Vec3& offset) {
  return {box.min + offset, box.max + offset};
}
inline Box Grown(const Box& box, double margin) { return {box.min - margin, box.max + margin}; }
/// The corners of one side of a box, anticlockwise when seen from outside.
std::array<Vec3, 4> FaceOf(const Box& box, Side side);

}  // namespace tovimar::scene
