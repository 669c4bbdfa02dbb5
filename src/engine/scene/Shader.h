/*
 * Computes the colour seen through one sample, from the ray there and the surface it meets. Shade
 * starts from the surface's colour, darkens voxel faces by Relief, then fades distant points into
 * the sky along the same ray; Background is that sky alone. Nothing changes after construction.
 */
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/gui/Image.h"
#include "engine/scene/DrawList.h"

namespace tovimar::scene {

/// A premultiplied colour with channels from 0 to 255. The compiler keeps it in one register.
using Light = float __attribute__((vector_size(16)));

inline Light ToLight(gui::Pixel pixel) {
  using Bytes = std::uint8_t __attribute__((vector_size(4)));
  using Words = std::int32_t __attribute__((vector_size(16)));
  return __builtin_convertvector(__builtin_convertvector(std::bit_cast<Bytes>(pixel), Words),
                                 Light);
}

// Conversion cuts the fraction, so adding a half rounds to the nearest: 254.6 gives 255. Channels
// must stay within 0 to 255, as narrowing to a byte wraps.
inline gui::Pixel ToPixel(Light light) {
  using Bytes = std::uint8_t __attribute__((vector_size(4)));
  using Words = std::int32_t __attribute__((vector_size(16)));
  const Words whole = __builtin_convertvector(light + 0.5F, Words);
  return std::bit_cast<gui::Pixel>(__builtin_convertvector(whole, Bytes));
}

inline Light Opaque(Rgb colour) { return ToLight(0xFF000000 | colour); }

/// The colour of the sky or of a surface at a sample.
class Shader {
 public:
  // Without a sky both colours are fully transparent, and a fog scale of 0 makes Shade return
  // before any fading.
  Shader(const Scene& scene, const DrawList& list)
      : rays_(list.rays),
        zenith_(scene.sky ? Opaque(scene.sky->zenith) : Light{}),
        horizon_(scene.sky ? Opaque(scene.sky->horizon) : Light{}),
        fogScale_(scene.sky ? static_cast<float>(1 / (scene.viewDistance * scene.viewDistance))
                            : 0) {}

  Light Background(float x, float y) const { return SkyAlong(RayAt(x, y)); }

  Light Shade(const Surface& surface, float x, float y, float inverseDepth) const {
    const Direction ray = RayAt(x, y);
    const float depth = 1 / inverseDepth;
    Light light = Opaque(surface.colour);
    if (surface.axis != Surface::kNoAxis) {
      const float relief = Relief(surface, ray, depth);
      light *= Light{relief, relief, relief, 1};
    }

    // Rays have a depth of 1, so length times depth is the true distance; this is its square over
    // that of the view distance. At 96 of 128 it is 0.5625, fog is 0.485, and the smooth curve
    // mixes in about 48% sky. Up to about 39% of the view distance the air is clear.
    const float farness = SquaredLength(ray) * depth * depth * fogScale_;
    if (farness <= kClearAir) return light;
    const float fog = std::min(1.0F, (farness - kClearAir) / (1 - kClearAir));
    return light + (SkyAlong(ray) - light) * (fog * fog * (3 - 2 * fog));
  }

 private:
  using Direction = std::array<float, 3>;

  /// The square of the part of the view distance that has no fog.
  static constexpr float kClearAir = 0.15F;

  static float SquaredLength(const Direction& ray) {
    return ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2];
  }
  static float Saturate(float value) { return std::min(std::max(value, 0.0F), 1.0F); }

  Direction RayAt(float x, float y) const {
    return {rays_[0].At(x, y), rays_[1].At(x, y), rays_[2].At(x, y)};
  }

  // Level and downward rays get the horizon's colour. At 30 degrees up lowness is 0.5, and its
  // cube leaves one eighth of the horizon's.
  Light SkyAlong(const Direction& ray) const {
    if (ray[1] <= 0) return horizon_;
    const float lowness = 1 - ray[1] / std::sqrt(SquaredLength(ray));
    return zenith_ + (horizon_ - zenith_) * (lowness * lowness * lowness);
  }

  /// How bright a point of a voxel face is: darker in nooks, and along the seams between cells.
  static float Relief(const Surface& face, const Direction& ray, float depth) {
    // Entries axis and axis + 1 are the two following axes, wrapped: axis 2 gives 0 and 1.
    static constexpr std::array kFollowing = {1, 2, 0, 1};
    static constexpr std::array kByOpenness = {0.55F, 0.68F, 0.8F, 1.0F};
    constexpr std::uint8_t kInTheOpen = 0xFF;
    constexpr float kSeamWidth = 0.04F;
    constexpr float kSeamDarkness = 0.16F;
    // Further away a seam is thinner than a pixel and would shimmer.
    constexpr float kSeamRange = 30;

    // Clamped because a pixel's centre or rounding can fall slightly outside the face.
    const float u = Saturate(ray[kFollowing[face.axis]] * depth - face.u);
    const float v = Saturate(ray[kFollowing[face.axis + 1]] * depth - face.v);
    const float toEdge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
    // At 0.01 from an edge the first factor is 0.75; at depth 15 the second is 0.5, so brightness
    // falls by 0.16 * 0.375, or 6%.
    const float seam = std::max(0.0F, 1 - toEdge * (1 / kSeamWidth)) *
                       std::max(0.0F, 1 - depth * (1 / kSeamRange));
    const float brightness = 1 - kSeamDarkness * seam;
    if (face.openness == kInTheOpen) return brightness;

    // Two bits a corner, lowest first: corner 1 lies along u, 2 along v, 3 along both. With 0xFC
    // only corner 0 is dark, at 0.55, and the middle of the face gets 0.8875.
    const auto corner = [&](int index) { return kByOpenness[face.openness >> (2 * index) & 3]; };
    const float low = corner(0) + (corner(1) - corner(0)) * u;
    const float high = corner(2) + (corner(3) - corner(2)) * u;
    return brightness * (low + (high - low) * v);
  }

  std::array<Gradient, 3> rays_;
  Light zenith_;
  Light horizon_;
  float fogScale_;
};

}  // namespace tovimar::scene
