#include "engine/scene/Renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <span>
#include <thread>

#include "engine/scene/Shader.h"

namespace tovimar::scene {
namespace {

/// In pixels; small enough for a strip's samples to stay in the cache.
constexpr int kStripHeight = 8;
constexpr int kStripRows = kStripHeight * kSamples;
constexpr unsigned kMaxThreads = 6;
constexpr std::size_t kPixelsPerThread = 100'000;

/// Four neighbouring samples, tested at once.
constexpr int kLanes = 4;
using Floats = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));

int Ceiling(float number) {
  const int whole = static_cast<int>(number);
  return whole + (static_cast<float>(whole) < number ? 1 : 0);
}

/// Draws one strip after another, with buffers of its own.
class StripPainter {
 public:
  StripPainter(const Scene& scene, const DrawList& list, gui::Image& target)
      : list_(list),
        shader_(scene, list),
        target_(target),
        width_(target.Width() * kSamples),
        stride_(width_ + kLanes),
        inverseDepths_(static_cast<std::size_t>(stride_) * kStripRows),
        nearest_(inverseDepths_.size()) {}

  void Paint(int strip, std::span<const std::uint32_t> solids,
             std::span<const std::uint32_t> tints) {
    top_ = strip * kStripRows;
    bottom_ = std::min(top_ + kStripRows, target_.Height() * kSamples);
    std::memset(inverseDepths_.data(), 0, inverseDepths_.size() * sizeof(float));
    std::memset(nearest_.data(), 0xFF, nearest_.size() * sizeof(std::int32_t));

    for (const std::uint32_t index : solids) Cover(static_cast<std::int32_t>(index));
    for (int row = top_; row < bottom_; row += kSamples) Colour(row);
    for (const std::uint32_t index : tints) Blend(list_.tints[index]);
  }

 private:
  static constexpr std::int32_t kNothing = -1;

  std::size_t RowStart(int row) const { return static_cast<std::size_t>(row - top_) * stride_; }

  /// Calls `span(row, first, end)` for the samples of a polygon in this strip. An edge is always
  /// followed from its upper end, so two polygons that share it agree on every sample.
  template <typename Span>
  void ForEachSpan(const Polygon& polygon, Span&& span) const {
    const int firstRow = std::max(polygon.firstRow, top_);
    const int endRow = std::min(polygon.endRow, bottom_);
    const auto width = static_cast<float>(width_);
    std::array<float, kStripRows> left;
    std::array<float, kStripRows> right;
    left.fill(width);
    right.fill(0);

    const auto rowAt = [&](float y) {
      return Ceiling(
          std::clamp(y - 0.5F, static_cast<float>(firstRow), static_cast<float>(endRow)));
    };
    for (int i = 0, previous = polygon.count - 1; i < polygon.count; previous = i++) {
      Polygon::Point upper = polygon.points[previous];
      Polygon::Point lower = polygon.points[i];
      if (upper.y > lower.y) std::swap(upper, lower);
      const int from = rowAt(upper.y);
      const int to = rowAt(lower.y);
      if (from >= to) continue;
      const float slope = (lower.x - upper.x) / (lower.y - upper.y);
      for (int row = from; row < to; ++row) {
        const float x = upper.x + (static_cast<float>(row) + 0.5F - upper.y) * slope - 0.5F;
        left[row - top_] = std::min(left[row - top_], x);
        right[row - top_] = std::max(right[row - top_], x);
      }
    }
    for (int row = firstRow; row < endRow; ++row) {
      span(row, Ceiling(std::max(left[row - top_], 0.0F)),
           Ceiling(std::min(right[row - top_], width)));
    }
  }

  void Cover(std::int32_t index) {
    const Polygon& polygon = list_.solids[index];
    const Gradient gradient = polygon.surface.inverseDepth;
    ForEachSpan(polygon, [&](int row, int first, int end) {
      float* const depths = inverseDepths_.data() + RowStart(row);
      std::int32_t* const owners = nearest_.data() + RowStart(row);
      const float atLeft = gradient.At(0.5F, static_cast<float>(row) + 0.5F);
      for (int x = first; x < end; x += kLanes) {
        const Ints columns = x + Ints{0, 1, 2, 3};
        const Floats depth = atLeft + __builtin_convertvector(columns, Floats) * gradient.perX;
        Floats held;
        Ints owner;
        std::memcpy(&held, depths + x, sizeof held);
        std::memcpy(&owner, owners + x, sizeof owner);
        const Ints wins = (depth > held) & (columns < end);
        held = wins ? depth : held;
        owner = wins ? index + Ints{} : owner;
        std::memcpy(depths + x, &held, sizeof held);
        std::memcpy(owners + x, &owner, sizeof owner);
      }
    });
  }

  Light Shade(std::int32_t owner, float x, float y, float inverseDepth) const {
    if (owner == kNothing) return shader_.Background(x, y);
    return shader_.Shade(list_.solids[owner].surface, x, y, inverseDepth);
  }

  /// Colours the row of pixels whose upper samples are in `row`. A pixel that shows one polygon
  /// alone is shaded once.
  void Colour(int row) {
    static_assert(kSamples == 2);
    const std::int32_t* const owners = nearest_.data() + RowStart(row);
    const float* const depths = inverseDepths_.data() + RowStart(row);
    gui::Pixel* pixel = target_.Row(row / kSamples).data();
    const auto y = static_cast<float>(row);

    for (int column = 0; column < width_; column += kSamples) {
      const int below = column + stride_;
      const auto x = static_cast<float>(column);
      const std::int32_t owner = owners[column];
      if (owner == owners[column + 1] && owner == owners[below] && owner == owners[below + 1]) {
        *pixel++ = ToPixel(Shade(owner, x + 1, y + 1, (depths[column] + depths[below + 1]) / 2));
        continue;
      }
      const Light first = Shade(owner, x + 0.5F, y + 0.5F, depths[column]);
      const Light last = Shade(owners[below + 1], x + 1.5F, y + 1.5F, depths[below + 1]);
      const auto other = [&](int sample, float atX, float atY) {
        if (owners[sample] == owner) return first;
        if (owners[sample] == owners[below + 1]) return last;
        return Shade(owners[sample], atX, atY, depths[sample]);
      };
      *pixel++ = ToPixel((first + last + other(column + 1, x + 1.5F, y + 0.5F) +
                          other(below, x + 0.5F, y + 1.5F)) /
                         4);
    }
  }

  void Blend(const Polygon& tint) {
    const Light colour = Opaque(tint.surface.colour);
    // Blended once for each of its samples, a pixel ends up at the tint's opacity.
    const float share = 1 - std::pow(1 - tint.surface.opacity, 1.0F / (kSamples * kSamples));
    ForEachSpan(tint, [&](int row, int first, int end) {
      const float* const depths = inverseDepths_.data() + RowStart(row);
      gui::Pixel* const pixels = target_.Row(row / kSamples).data();
      const float y = static_cast<float>(row) + 0.5F;
      for (int x = first; x < end; ++x) {
        if (tint.surface.inverseDepth.At(static_cast<float>(x) + 0.5F, y) <= depths[x]) continue;
        const Light under = ToLight(pixels[x / kSamples]);
        pixels[x / kSamples] = ToPixel(under + (colour - under) * share);
      }
    });
  }

  const DrawList& list_;
  Shader shader_;
  gui::Image& target_;
  int width_;
  int stride_;
  int top_ = 0;
  int bottom_ = 0;
  std::vector<float> inverseDepths_;
  std::vector<std::int32_t> nearest_;
};

}  // namespace

void Renderer::Render(const Scene& scene, const Camera& camera, gui::Image& target) {
  if (target.IsEmpty()) return;
  BuildDrawList(scene, camera, {target.Width() * kSamples, target.Height() * kSamples}, list_);
  SortIntoStrips(target.Height());

  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    StripPainter painter(scene, list_, target);
    for (std::size_t i = next++; i < strips_.size(); i = next++) {
      painter.Paint(static_cast<int>(i), strips_[i].solids, strips_[i].tints);
    }
  };
  const std::size_t threads =
      std::min<std::size_t>(std::min(kMaxThreads, std::thread::hardware_concurrency()),
                            target.Pixels().size() / kPixelsPerThread);
  std::vector<std::jthread> helpers;
  for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
  work();
}

void Renderer::SortIntoStrips(int height) {
  strips_.resize((height + kStripHeight - 1) / kStripHeight);
  const auto sort = [this](const std::vector<Polygon>& polygons, auto Strip::*member) {
    for (Strip& strip : strips_) (strip.*member).clear();
    for (std::uint32_t index = 0; index < polygons.size(); ++index) {
      const Polygon& polygon = polygons[index];
      for (int i = polygon.firstRow / kStripRows; i * kStripRows < polygon.endRow; ++i) {
        (strips_[i].*member).push_back(index);
      }
    }
  };
  sort(list_.solids, &Strip::solids);
  sort(list_.tints, &Strip::tints);
}

}  // namespace tovimar::scene
