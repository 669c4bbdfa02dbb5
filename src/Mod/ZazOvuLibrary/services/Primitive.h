#pragma once

#include <array>

#include "Mod/ZazOvuLibrary/core/Node.h"
#include "Mod/ZazOvuLibrary/csg/Options.h"

// What the script functions for solids and for shapes have in common.

namespace tovimar::cad {

/// Geometry is made around its own origin; its node is moved to put it where the script wants it.
NodePtr NodeWith(DrawablePtr drawable, const Vec3& offset = {});

/// The size of a cube or a square: the argument itself, or its `size`; 1 without either.
Value SizeOf(const Value& options);

/// Where the option `center` can put a primitive.
struct Offsets {
  Vec3 centred{};
  Vec3 uncentred{};
  /// When the option is not given.
  Vec3 usual{};

  /// For something that is centred unless told otherwise.
  static Offsets Round(const Vec3& halfSizes) { return {.uncentred = halfSizes}; }
  /// For something that has a corner at the origin unless told otherwise.
  static Offsets Cornered(const Vec3& halfSizes) {
    return {.uncentred = halfSizes, .usual = halfSizes};
  }
};

/// Which flag of a list speaks for each of x, y and z.
using FlagPositions = std::array<std::size_t, 3>;
inline constexpr FlagPositions kSolidFlags{1, 2, 3};
inline constexpr FlagPositions kShapeFlags{1, 3, 2};

/// `center` is true, false, or a table with a flag for each axis.
Vec3 PlacementOffset(const Value& options, const Offsets& offsets, const FlagPositions& flags);

}  // namespace tovimar::cad
