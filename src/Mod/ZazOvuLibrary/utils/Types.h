#pragma once

#include "engine/math/Plane.h"

/// The solid-modelling library. Y is up and 2D areas lie on the ground (math::Lift).
namespace tovimar::cad {

using math::Matrix4;
using math::Plane;
using math::Quaternion;
using math::Vec2;
using math::Vec3;

/// Red, green and blue from 0 to 1.
using Rgb = Vec3;
inline constexpr Rgb kWhite{1, 1, 1};

/// Half the thickness of a plane, and the distance below which two points are one.
inline constexpr double kEpsilon = 1e-5;

}  // namespace tovimar::cad
