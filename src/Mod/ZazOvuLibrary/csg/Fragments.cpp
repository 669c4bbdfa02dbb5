#include "Mod/ZazOvuLibrary/csg/Fragments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace tovimar::cad {
namespace {

/// Corners closer than this are one: far below the thickness of a plane, far above rounding.
constexpr double kSamePoint = 1e-9;
/// The sine of a turn that counts as none.
constexpr double kStraight = 1e-9;

bool Same(const Vec3& a, const Vec3& b) { return math::Near(a, b, kSamePoint); }

/// The ends of an edge, whichever way it runs, as one number, so that edges that may be one meet;
/// `Join` decides. Ends that round to other steps of this size miss each other, and stay apart.
std::uint64_t EdgeKey(const Vec3& a, const Vec3& b) {
  constexpr double kStep = 1e-7;
  const auto steps = [](const Vec3& point) {
    std::array<std::int64_t, 3> rounded{};
    for (int axis = 0; axis < 3; ++axis) {
      const double step = std::round(point[axis] / kStep);
      rounded[static_cast<std::size_t>(axis)] =
          std::isfinite(step) ? static_cast<std::int64_t>(std::clamp(step, -9e18, 9e18)) : 0;
    }
    return rounded;
  };
  const std::array<std::int64_t, 3> from = steps(a);
  const std::array<std::int64_t, 3> to = steps(b);
  const auto& low = std::min(from, to);
  const auto& high = std::max(from, to);
  std::uint64_t key = 0;
  for (const std::int64_t coordinate : {low[0], low[1], low[2], high[0], high[1], high[2]}) {
    key = (key ^ static_cast<std::uint64_t>(coordinate)) * 0x100000001B3ULL + 0x9E3779B97F4A7C15ULL;
  }
  return key;
}

/// How far the outline turns at `at` towards the left, seen from the front of `normal`, as the
/// sine of the angle.
double Turn(const Vec3& before, const Vec3& at, const Vec3& after, const Vec3& normal) {
  const Vec3 in = at - before;
  const Vec3 out = after - at;
  const double lengths = glm::length(in) * glm::length(out);
  return lengths == 0 ? 0 : glm::dot(glm::cross(in, out), normal) / lengths;
}

/// The outline of two polygons that share the edge from corner `i` to the next of `first`, and
/// from corner `j` to the next of `second` the other way. Empty when it is not convex.
std::vector<CSGVertex> Joined(const CSGPolygon& first, std::size_t i, const CSGPolygon& second,
                              std::size_t j) {
  const auto& a = first.Vertices();
  const auto& b = second.Vertices();
  std::vector<CSGVertex> outline;
  outline.reserve(a.size() + b.size() - 2);
  // Round the first from the far end of the shared edge back to its start, then round the second
  // between the two ends.
  for (std::size_t k = 1; k <= a.size(); ++k) outline.push_back(a[(i + k) % a.size()]);
  for (std::size_t k = 2; k < b.size(); ++k) outline.push_back(b[(j + k) % b.size()]);

  const Vec3& normal = first.GetPlane().normal;
  const auto at = [&](std::size_t k) -> const Vec3& {
    return outline[(k + outline.size()) % outline.size()].pos;
  };
  for (std::size_t k = 0; k < outline.size(); ++k) {
    if (Turn(at(k - 1), at(k), at(k + 1), normal) < -kStraight) return {};
  }
  // The two ends of the shared edge, now its start last of the first's corners and its far end
  // first of all, are left out where the outline runs straight on through them.
  for (const std::size_t end : {a.size() - 1, std::size_t{0}}) {
    if (outline.size() > 3 && Turn(at(end - 1), at(end), at(end + 1), normal) < kStraight &&
        glm::dot(at(end) - at(end - 1), at(end + 1) - at(end)) > 0) {
      outline.erase(outline.begin() + static_cast<std::ptrdiff_t>(end));
    }
  }
  return outline;
}

/// Joins `second` into `first` where they share an edge and the whole is convex.
bool Join(CSGPolygon& first, const CSGPolygon& second) {
  if (first.GetPlane() != second.GetPlane() || first.GetColor() != second.GetColor()) return false;
  const math::Box bounds = first.Bounds();
  if (!math::Box{bounds.min - kSamePoint, bounds.max + kSamePoint}.Intersects(second.Bounds())) {
    return false;
  }
  const auto& a = first.Vertices();
  const auto& b = second.Vertices();
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Vec3& start = a[i].pos;
    const Vec3& end = a[(i + 1) % a.size()].pos;
    for (std::size_t j = 0; j < b.size(); ++j) {
      if (!Same(b[j].pos, end) || !Same(b[(j + 1) % b.size()].pos, start)) continue;
      std::vector<CSGVertex> outline = Joined(first, i, second, j);
      if (outline.empty()) return false;
      first = first.Reshaped(std::move(outline));
      return true;
    }
  }
  return false;
}

}  // namespace

void FragmentLedger::Enter(Polygons& polygons) {
  for (CSGPolygon& polygon : polygons) {
    polygon.SetSlot(static_cast<std::uint32_t>(pieces_.size()));
    pieces_.push_back(1);
  }
  originals_.resize(pieces_.size());
}

void FragmentLedger::Splitting(const CSGPolygon& whole) {
  const std::uint32_t slot = whole.Slot();
  if (pieces_[slot]++ == 1) originals_[slot] = whole;
}

Polygons FragmentLedger::Rejoined(Polygons polygons) {
  std::vector<std::uint32_t> came(pieces_.size());
  for (const CSGPolygon& polygon : polygons) ++came[polygon.Slot()];
  Polygons rejoined;
  rejoined.reserve(polygons.size());
  for (CSGPolygon& polygon : polygons) {
    const std::uint32_t slot = polygon.Slot();
    if (pieces_[slot] == 1 || came[slot] != pieces_[slot]) {
      rejoined.push_back(std::move(polygon));
    } else if (std::optional<CSGPolygon>& original = originals_[slot]) {
      // It was cut while its tree stood inverted, or it went into one inverted.
      if (original->GetPlane() != polygon.GetPlane()) original->Flip();
      rejoined.push_back(*std::exchange(original, std::nullopt));
    }
  }
  return rejoined;
}

void MergeNeighbours(Polygons& polygons) {
  // Polygons of one origin, each group in list order.
  std::vector<std::uint32_t> order(polygons.size());
  std::iota(order.begin(), order.end(), 0);
  std::ranges::stable_sort(order, {}, [&](std::uint32_t i) { return polygons[i].Origin(); });

  std::vector<bool> gone(polygons.size());
  // The polygons of a group by their edges, so that each finds its neighbours at once.
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> byEdge;
  const auto enter = [&](std::uint32_t index) {
    const auto& vertices = polygons[index].Vertices();
    for (std::size_t k = 0; k < vertices.size(); ++k) {
      byEdge[EdgeKey(vertices[k].pos, vertices[(k + 1) % vertices.size()].pos)].push_back(index);
    }
  };
  for (std::size_t begin = 0; begin < order.size();) {
    std::size_t end = begin + 1;
    while (end < order.size() && polygons[order[end]].Origin() == polygons[order[begin]].Origin()) {
      ++end;
    }
    if (end - begin > 1) {
      byEdge.clear();
      for (std::size_t i = begin; i < end; ++i) enter(order[i]);
      // As a pass over each later polygon would: the next one tried is the first after the last
      // one tried that shares an edge. Each join can make another possible, so the passes go on
      // until one joins nothing.
      for (bool more = true; more;) {
        more = false;
        for (std::size_t i = begin; i < end; ++i) {
          const std::uint32_t polygon = order[i];
          if (gone[polygon]) continue;
          for (std::uint32_t after = polygon;;) {
            std::optional<std::uint32_t> next;
            const auto& vertices = polygons[polygon].Vertices();
            for (std::size_t k = 0; k < vertices.size(); ++k) {
              const auto found =
                  byEdge.find(EdgeKey(vertices[k].pos, vertices[(k + 1) % vertices.size()].pos));
              if (found == byEdge.end()) continue;
              for (const std::uint32_t other : found->second) {
                if (other > after && !gone[other] && (!next || other < *next)) next = other;
              }
            }
            if (!next) break;
            after = *next;
            if (!Join(polygons[polygon], polygons[after])) continue;
            gone[after] = true;
            enter(polygon);
            more = true;
          }
        }
      }
    }
    begin = end;
  }

  std::size_t kept = 0;
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    if (gone[i]) continue;
    if (kept != i) polygons[kept] = std::move(polygons[i]);
    ++kept;
  }
  polygons.erase(polygons.begin() + static_cast<std::ptrdiff_t>(kept), polygons.end());
}

}  // namespace tovimar::cad
