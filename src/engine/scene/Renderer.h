#pragma once

#include <cstdint>
#include <vector>

#include "engine/gui/Image.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Scene.h"

namespace tovimar::scene {

/// Draws scenes on the processor, with smoothed edges. It first finds the nearest polygon at each
/// sample and only then colours, so what is hidden costs little; strips of the picture are drawn on
/// several threads, which end before Render returns. Keep one to reuse its buffers.
class Renderer {
 public:
  /// Replaces every pixel of `target`.
  void Render(const Scene& scene, const Camera& camera, gui::Image& target);

 private:
  /// The positions in the draw list of the polygons that reach into a strip.
  struct Strip {
    std::vector<std::uint32_t> solids;
    std::vector<std::uint32_t> tints;
  };

  void SortIntoStrips(int height);

  DrawList list_;
  std::vector<Strip> strips_;
};

}  // namespace tovimar::scene
