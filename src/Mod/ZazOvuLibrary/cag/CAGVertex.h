#pragma once

#include "Mod/ZazOvuLibrary/utils/Types.h"

namespace tovimar::cad {

/// One end of a side of an area.
struct CAGVertex {
  Vec2 pos{};

  void Interpolate(const CAGVertex& other, double t) { pos = math::Lerp(pos, other.pos, t); }
  bool operator==(const CAGVertex&) const = default;
};

}  // namespace tovimar::cad
