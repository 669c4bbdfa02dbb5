#pragma once

#include <cmath>

namespace tovimar::cad::mathext {

/// The value of pi in modelling scripts, and in the angles that they give to `rotate`.
inline constexpr double kScriptPi = 3.1415926;

/// Halves go up, also below zero: -2.5 gives -2.
inline double Round(double number) {
  const double below = std::floor(number);
  return number - below >= 0.5 ? below + 1 : below;
}

}  // namespace tovimar::cad::mathext
