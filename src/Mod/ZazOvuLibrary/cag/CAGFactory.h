#pragma once

#include <optional>

#include "Mod/ZazOvuLibrary/cag/CAG.h"
#include "Mod/ZazOvuLibrary/csg/Extent.h"
#include "Mod/ZazOvuLibrary/csg/Resolution.h"

/// The primitive areas. Those that can give nothing log why.
namespace tovimar::cad::CAGFactory {

struct CircleOptions {
  Vec2 center{};
  double radius = 1;
  int resolution = kDefaultResolution2D;
};
CAG Circle(const CircleOptions& options = {});

struct EllipseOptions {
  Vec2 center{};
  Vec2 radius{1};
  int resolution = kDefaultResolution2D;
};
std::optional<CAG> Ellipse(const EllipseOptions& options = {});

std::optional<CAG> Rectangle(const Extent<Vec2>& extent = {});

struct RoundedRectangleOptions {
  Extent<Vec2> extent;
  /// At most 0.1 less than the smaller half size.
  double roundradius = 0.2;
  int resolution = kDefaultResolution2D;
};
std::optional<CAG> RoundedRectangle(const RoundedRectangleOptions& options = {});

}  // namespace tovimar::cad::CAGFactory
