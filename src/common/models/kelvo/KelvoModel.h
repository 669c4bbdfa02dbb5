#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Box.h"

// What a Kelvo model file holds. Times are in milliseconds and colours are 0xAARRGGBB.

namespace tovimar::common {

using Argb = std::uint32_t;
inline constexpr Argb kOpaqueWhite = 0xffffffff;

constexpr Argb PackOpaque(Argb red, Argb green, Argb blue) {
  return 0xff000000 | red << 16 | green << 8 | blue;
}

struct ModelVertice {
  math::Vec3 pos{};
  /// Out of 255, for the entries of `bones`.
  std::array<std::uint8_t, 4> weights{255, 0, 0, 0};
  std::array<std::uint8_t, 4> bones{};
  math::Vec3 normal{};
  math::Vec2 texcoords{};
  Argb color0 = kOpaqueWhite;
  Argb color1 = kOpaqueWhite;
};

/// A run of vertices that 16-bit indices can reach.
struct ModelGeoset {
  int id = 0;
  int vstart = 0;
  int vcount = 0;
  int istart = 0;
  int icount = 0;
};

/// A range of indices that is drawn with one texture.
struct ModelRenderPass {
  int indexStart = 0;
  int indexCount = 0;
  int tex = 0;
  int texanim = -1;
  int color = -1;
  int opacity = -1;
  int blendmode = 0;
  int order = 0;
  int geoset = 0;
};

/// The keys of one channel of a bone, each of N numbers.
template <std::size_t N>
class AnimationBlock {
 public:
  using Key = std::array<double, N>;
  /// Key numbers, both included.
  struct Range {
    int first = 0;
    int last = 0;
  };

  const std::vector<int>& Times() const { return times_; }
  const std::vector<Key>& Keys() const { return keys_; }
  /// Unless there are no keys, one for each animation of the model.
  const std::vector<Range>& Ranges() const { return ranges_; }

  void AddKey(int time, const Key& key) {
    times_.push_back(time);
    keys_.push_back(key);
  }
  /// Moves the current range, at first the first key alone, on to the keys added since.
  void UpdateRange() { current_ = {current_.last + 1, static_cast<int>(times_.size()) - 1}; }
  /// Gives the current range to the animation of that number, which may be the next new one.
  void AddRange(std::size_t animation) {
    if (times_.empty()) return;
    if (animation >= ranges_.size()) ranges_.resize(animation + 1);
    ranges_[animation] = current_;
  }

 private:
  std::vector<int> times_;
  std::vector<Key> keys_;
  std::vector<Range> ranges_;
  Range current_;
};

struct ModelBone {
  std::string name;
  int animid = 0;
  std::uint32_t flags = 0;
  std::optional<int> parent;
  int boneid = -1;
  AnimationBlock<3> translation;
  /// Quaternions: x, y, z, w.
  AnimationBlock<4> rotation;
  AnimationBlock<3> scaling;
  math::Vec3 pivot{};

  void ForEachBlock(auto&& visit) {
    visit(translation);
    visit(rotation);
    visit(scaling);
  }
};

struct ModelAnimation {
  int animId = 0;
  int timeStart = 0;
  int timeEnd = 0;
  double moveSpeed = 0;
  int flags = 0;
  int playSpeed = 13333;
  math::Vec3 boxA{};
  math::Vec3 boxB{};
  double rad = 0;
};

struct KelvoMesh {
  std::vector<std::string> textures;
  std::vector<ModelVertice> vertices;
  /// Each counts from the first vertex of its geoset.
  std::vector<std::uint16_t> indices;
  std::vector<ModelGeoset> geosets;
  std::vector<ModelRenderPass> renderPasses;
  /// Zero for a mesh without vertices.
  math::Vec3 minExtent{};
  math::Vec3 maxExtent{};
};

struct KelvoModel {
  KelvoMesh mesh;
  std::vector<ModelBone> bones;
  std::vector<ModelAnimation> animations;
  bool useTextures = false;
  /// Whether the bones are meant to move.
  bool hasBoneBlock = false;
};

}  // namespace tovimar::common
