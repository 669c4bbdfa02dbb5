/*
 * Draws a scene in two passes over horizontal strips. Render has the draw list built, notes for
 * each strip which polygons reach it, and lets threads take strip numbers from a shared counter.
 * Within a strip, Paint first settles which solid is nearest at each sample, then colours whole
 * pixels from that, and last blends the tints over the result. The draw list and the strips are
 * only read once the threads run, and each strip covers its own rows of the target, so no locks
 * are needed. Depth is held as its inverse throughout: larger is nearer, and 0 is infinitely far.
 */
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
constexpr unsigned kMaxThreads = 8;
constexpr std::size_t kPixelsPerThread = 100'000;

/// Four neighbouring samples, tested at once.
constexpr int kLanes = 4;
using Floats = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));

constexpr Ints kLaneNumbers = {0, 1, 2, 3};

// Copying through memcpy allows any address, which matters because spans start at any column.
template <typename Lanes>
Lanes Load(const void* from) {
  Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

template <typename Lanes>
void Store(void* to, Lanes lanes) {
  std::memcpy(to, &lanes, sizeof lanes);
}

Floats ToFloats(Ints numbers) { return __builtin_convertvector(numbers, Floats); }
Floats Min(Floats a, Floats b) { return a < b ? a : b; }
Floats Max(Floats a, Floats b) { return a > b ? a : b; }

// Conversion cuts towards zero, so a lane that lost a fraction needs one more: 2.3 becomes 2, 2 <
// 2.3 gives -1, and 2 - -1 is 3. For -0.5 the cut already gives 0, and nothing is added.
Ints Ceiling(Floats numbers) {
  const Ints whole = __builtin_convertvector(numbers, Ints);
  // A comparison that holds gives -1.
  return whole - (ToFloats(whole) < numbers);
}

/// Draws one strip after another, with buffers of its own.
class StripPainter {
 public:
  // Each row has kLanes spare samples at its end, because groups of four are loaded and stored
  // whole even when they start at the last column. Width and stride must be declared before the
  // buffers that are sized from them.
  StripPainter(const Scene& scene, const DrawList& list, gui::Image& target)
      : list_(list),
        shader_(scene, list),
        target_(target),
        width_(target.Width() * kSamples),
        stride_(width_ + kLanes),
        inverseDepths_(static_cast<std::size_t>(stride_) * kStripRows),
        nearest_(inverseDepths_.size()),
        furthest_(stride_) {}

  // The order matters: colouring needs the final owner of each sample, and tints need both the
  // finished pixels below them and the depths of the solids.
  void Paint(int strip, std::span<const std::uint32_t> solids,
             std::span<const std::uint32_t> tints) {
    top_ = strip * kStripRows;
    bottom_ = std::min(top_ + kStripRows, target_.Height() * kSamples);
    // All bytes zero make 0.0F, and all bytes 0xFF make -1, which is kNothing.
    std::memset(inverseDepths_.data(), 0, inverseDepths_.size() * sizeof(float));
    std::memset(nearest_.data(), 0xFF, nearest_.size() * sizeof(std::int32_t));

    CoverAll(solids);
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
    // Polygons can reach beyond the strip, so the rows are cut to it here; RowStart holds only for
    // rows from top_ on.
    const int endRow = std::min(polygon.endRow, bottom_);
    const Floats width = ToFloats(width_ + Ints{});
    for (int row = std::max(polygon.firstRow, top_); row < endRow; row += kLanes) {
      const Floats y = ToFloats(row + kLaneNumbers) + 0.5F;
      // A row that no edge crosses keeps first at the width and end at 0, which is an empty span.
      Floats left = width;
      Floats right{};
      for (int i = 0, previous = polygon.count - 1; i < polygon.count; previous = i++) {
        const bool rises = polygon.points[previous].y > polygon.points[i].y;
        const Polygon::Point& upper = polygon.points[rises ? i : previous];
        const Polygon::Point& lower = polygon.points[rises ? previous : i];
        // Samples lie at half coordinates, hence the 0.5 taken off before rounding up. An edge at
        // 5.2 gives 4.7, then 5: the polygon on its left ends before column 5 and the one on its
        // right starts there. A level edge divides by zero, but crosses is then false in every
        // lane and the value is dropped.
        const Floats x = upper.x - 0.5F + (y - upper.y) * (lower.x - upper.x) / (lower.y - upper.y);
        // The upper end counts and the lower does not, so a corner exactly at a sample's height
        // isn't taken as belonging to both of two edges that follow each other downwards.
        const Ints crosses = (y >= upper.y) & (y < lower.y);
        left = crosses ? Min(left, x) : left;
        right = crosses ? Max(right, x) : right;
      }
      // Clamping comes before the conversion, as a float beyond the range of an int has no defined
      // result.
      const Ints first = Ceiling(Max(left, Floats{}));
      const Ints end = Ceiling(Min(right, width));
      for (int lane = 0; lane < std::min(kLanes, endRow - row); ++lane) {
        span(row + lane, first[lane], end[lane]);
      }
    }
  }

  /// Now and then notes how much is covered, so that polygons behind that can be passed over.
  void CoverAll(std::span<const std::uint32_t> solids) {
    constexpr std::size_t kSurveyInterval = 256;
    constexpr std::size_t kLookAhead = 8;
    for (std::size_t i = 0; i < solids.size(); ++i) {
      if (i + kLookAhead < solids.size()) {
        __builtin_prefetch(&list_.solids[solids[i + kLookAhead]].closeness);
      }
      // The first 256 polygons are drawn untested, so furthest_ is always filled for this strip
      // before IsHidden reads it.
      if (i > 0 && i % kSurveyInterval == 0) Survey();
      if (i < kSurveyInterval || !IsHidden(list_.solids[solids[i]])) {
        Cover(static_cast<std::int32_t>(solids[i]));
      }
    }
  }

  // Takes the minimum down each column, so one empty sample leaves 0 there and the column hides
  // nothing. Depths only grow while covering, so an old survey is merely cautious: it may let a
  // hidden polygon through but doesn't drop a visible one.
  void Survey() {
    for (int x = 0; x < width_; x += kLanes) {
      Floats least = Load<Floats>(&inverseDepths_[x]);
      for (int row = top_ + 1; row < bottom_; ++row) {
        least = Min(least, Load<Floats>(inverseDepths_.data() + RowStart(row) + x));
      }
      Store(&furthest_[x], least);
    }
  }

  // Compares the polygon's nearest corner with the furthest thing in each column it spans. The
  // last group may look at up to three columns too many, which can only make the answer false more
  // often.
  bool IsHidden(const Polygon& polygon) const {
    for (int x = polygon.firstColumn; x < polygon.endColumn; x += kLanes) {
      const Ints shows = Load<Floats>(&furthest_[x]) < polygon.closeness;
      if ((shows[0] | shows[1] | shows[2] | shows[3]) != 0) return false;
    }
    return true;
  }

  void Cover(std::int32_t index) {
    const Polygon& polygon = list_.solids[index];
    const Gradient gradient = polygon.surface.inverseDepth;
    ForEachSpan(polygon, [&](int row, int first, int end) {
      float* const depths = inverseDepths_.data() + RowStart(row);
      std::int32_t* const owners = nearest_.data() + RowStart(row);
      const float atLeft = gradient.At(0.5F, static_cast<float>(row) + 0.5F);
      for (int x = first; x < end; x += kLanes) {
        const Ints columns = x + kLaneNumbers;
        const Floats depth = atLeft + ToFloats(columns) * gradient.perX;
        const Floats held = Load<Floats>(depths + x);
        // Lanes past the end write back what they held, so neighbours and the spare samples stay
        // unchanged. On equal depth the polygon drawn earlier keeps the sample.
        const Ints wins = (depth > held) & (columns < end);
        Store(depths + x, wins ? depth : held);
        // Adding a zero vector spreads the index over all four lanes.
        Store(owners + x, wins ? index + Ints{} : Load<Ints>(owners + x));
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
      // The sample directly below, one row further on in the same buffer.
      const int below = column + stride_;
      const auto x = static_cast<float>(column);
      const std::int32_t owner = owners[column];
      // Inverse depth is linear over the screen, so the mean of two diagonal samples is its exact
      // value at the pixel's centre, x + 1 and y + 1, up to rounding.
      if (owner == owners[column + 1] && owner == owners[below] && owner == owners[below + 1]) {
        *pixel++ = ToPixel(Shade(owner, x + 1, y + 1, (depths[column] + depths[below + 1]) / 2));
        continue;
      }
      const Light first = Shade(owner, x + 0.5F, y + 0.5F, depths[column]);
      const Light last = Shade(owners[below + 1], x + 1.5F, y + 1.5F, depths[below + 1]);
      // Reuses a shade when the owner is already known: if one polygon holds three samples and
      // another holds one, two shadings give (3A + B) / 4. Only a third or fourth owner costs
      // more.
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
        // Tints test against the solids but don't write depth, so overlapping tints all show,
        // blended in list order.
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
  // Row by row from top_, with stride_ values to a row.
  std::vector<float> inverseDepths_;
  // For each sample, the position in list_.solids of the polygon that holds it, or kNothing.
  std::vector<std::int32_t> nearest_;
  /// The least inverse depth of each column, at the last Survey.
  std::vector<float> furthest_;
};

}  // namespace

void Renderer::Render(const Scene& scene, const Camera& camera, gui::Image& target) {
  if (target.IsEmpty()) return;
  BuildDrawList(scene, camera, {target.Width() * kSamples, target.Height() * kSamples}, list_);
  SortIntoStrips(target.Height());

  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    StripPainter painter(scene, list_, target);
    // Each fetch hands out a different number, so no strip is drawn twice, and a thread that meets
    // easy strips simply takes more.
    for (std::size_t i = next++; i < strips_.size(); i = next++) {
      painter.Paint(static_cast<int>(i), strips_[i].solids, strips_[i].tints);
    }
  };
  // A 640 by 360 picture has 230,400 pixels, which makes 2 threads: this one and one helper. Small
  // pictures, or an unknown processor count of 0, leave all the work to the calling thread.
  const std::size_t threads =
      std::min<std::size_t>(std::min(kMaxThreads, std::thread::hardware_concurrency()),
                            target.Pixels().size() / kPixelsPerThread);
  // Declared after everything that the helpers refer to, so its destructor joins them before those
  // objects go.
  std::vector<std::jthread> helpers;
  for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
  work();
}

void Renderer::SortIntoStrips(int height) {
  // Rounds up, so a height of 20 gives 3 strips, the last one shorter.
  strips_.resize((height + kStripHeight - 1) / kStripHeight);
  const auto sort = [this](const std::vector<Polygon>& polygons, auto Strip::*member) {
    for (Strip& strip : strips_) (strip.*member).clear();
    for (std::uint32_t index = 0; index < polygons.size(); ++index) {
      const Polygon& polygon = polygons[index];
      // With 16 rows to a strip, a polygon from row 10 to 40 goes into strips 0, 1 and 2. Rows
      // must already lie within the picture, since they index strips_ directly. Ascending
      // positions keep the draw list's order within each strip.
      for (int i = polygon.firstRow / kStripRows; i * kStripRows < polygon.endRow; ++i) {
        (strips_[i].*member).push_back(index);
      }
    }
  };
  sort(list_.solids, &Strip::solids);
  sort(list_.tints, &Strip::tints);
}

}  // namespace tovimar::scene
