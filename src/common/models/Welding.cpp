#include "common/models/Welding.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <span>
#include <utility>

namespace tovimar::common {
namespace {

using math::Vec3;

/// Corners this near to an edge lie on it, and triangles this thin have no area.
constexpr double kTolerance = 1e-5;
/// Corners this near to each other are one: booleans leave pieces of about their own tolerance,
/// which no neighbour meets exactly.
constexpr double kWeldDistance = 2 * kTolerance;
constexpr double kWeldCell = 4 * kWeldDistance;

std::uint64_t CellKey(std::int64_t x, std::int64_t y, std::int64_t z) {
  return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^
         static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4FULL ^
         static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ULL;
}

struct Cell {
  std::int64_t x, y, z;
  auto operator<=>(const Cell&) const = default;
};
struct CellHash {
  std::size_t operator()(const Cell& cell) const {
    return static_cast<std::size_t>(static_cast<std::uint64_t>(cell.x) * 73856093 ^
                                    static_cast<std::uint64_t>(cell.y) * 19349663 ^
                                    static_cast<std::uint64_t>(cell.z) * 83492791);
  }
};

/// The corners at the ends of open edges, by the cube of space that they lie in.
class Grid {
 public:
  Grid(double size, const std::vector<Vec3>& positions) : size_(size), positions_(positions) {}

  void Insert(std::uint32_t index) { cells_[CellOf(positions_[index])].push_back(index); }

  /// The corners that lie within the edge from `from` to `to`, not at its ends, by their distance
  /// from `from`.
  std::vector<std::pair<double, std::uint32_t>> Within(std::uint32_t from, std::uint32_t to) {
    const Vec3& a = positions_[from];
    const Vec3 along = positions_[to] - a;
    const double length = glm::length(along);
    std::vector<std::pair<double, std::uint32_t>> found;
    if (length <= kTolerance) return found;
    // The cells that the edge's pieces of half a cell, widened by the tolerance, reach into. Each
    // corner is in one cell, so none is found twice.
    near_.clear();
    const auto pieces = static_cast<std::int64_t>(std::ceil(2 * length / size_));
    const auto at = [&](std::int64_t piece) {
      return a + along * (static_cast<double>(piece) / static_cast<double>(pieces));
    };
    for (std::int64_t piece = 0; piece < pieces; ++piece) {
      const Vec3 start = at(piece);
      const Vec3 end = at(piece + 1);
      const Cell low = CellOf(glm::min(start, end) - kTolerance);
      const Cell high = CellOf(glm::max(start, end) + kTolerance);
      for (std::int64_t x = low.x; x <= high.x; ++x) {
        for (std::int64_t y = low.y; y <= high.y; ++y) {
          for (std::int64_t z = low.z; z <= high.z; ++z) near_.push_back({x, y, z});
        }
      }
    }
    std::sort(near_.begin(), near_.end());
    near_.erase(std::unique(near_.begin(), near_.end()), near_.end());
    for (const Cell& cell : near_) {
      const auto entry = cells_.find(cell);
      if (entry == cells_.end()) continue;
      for (const std::uint32_t index : entry->second) {
        if (index == from || index == to) continue;
        const Vec3 offset = positions_[index] - a;
        const double t = glm::dot(offset, along) / length;
        if (t <= kTolerance || t >= length - kTolerance) continue;
        if (glm::length(offset - along * (t / length)) > kTolerance) continue;
        found.emplace_back(t / length, index);
      }
    }
    std::ranges::sort(found);
    return found;
  }

 private:
  Cell CellOf(const Vec3& point) const {
    // Far out, or not finite, all is one cell.
    const auto along = [this](double coordinate) {
      const double cell = std::floor(coordinate / size_);
      return static_cast<std::int64_t>(std::isfinite(cell) ? std::clamp(cell, -1e15, 1e15) : 0);
    };
    return {along(point.x), along(point.y), along(point.z)};
  }

  double size_;
  const std::vector<Vec3>& positions_;
  std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash> cells_;
  /// Kept from one search to the next.
  std::vector<Cell> near_;
};

/// The corners that each corner's edges run to, side by side: a corner has few.
class EdgeEnds {
 public:
  EdgeEnds(std::size_t corners, std::span<const std::array<std::uint32_t, 3>> triangles)
      : first_(corners + 1) {
    for (const auto& triangle : triangles) {
      for (const std::uint32_t corner : triangle) ++first_[corner + 1];
    }
    std::partial_sum(first_.begin(), first_.end(), first_.begin());
    ends_.resize(first_.back());
    std::vector<std::uint32_t> next(first_.begin(), first_.end() - 1);
    for (const auto& triangle : triangles) {
      for (int i = 0; i < 3; ++i) ends_[next[triangle[i]]++] = triangle[(i + 1) % 3];
    }
  }

  /// How many edges run from `from` to `to`.
  std::size_t Count(std::uint32_t from, std::uint32_t to) const {
    return static_cast<std::size_t>(std::count(Begin(from), Begin(from + 1), to));
  }
  bool Has(std::uint32_t from, std::uint32_t to) const {
    return std::find(Begin(from), Begin(from + 1), to) != Begin(from + 1);
  }

 private:
  std::vector<std::uint32_t>::const_iterator Begin(std::uint32_t corner) const {
    return ends_.begin() + first_[corner];
  }

  std::vector<std::uint32_t> first_;
  std::vector<std::uint32_t> ends_;
};

/// A face at an edge shared by more than two, seen along the edge.
struct Fin {
  /// About the edge, towards which the face's outside looks for a face along the edge.
  double angle;
  /// Whether the face runs along the edge rather than against it.
  bool along;
  std::uint32_t triangle;
  int edge;
};

}  // namespace

double RoundToDecimals(double value) {
  // As the writer does: a short cut where scaling cannot round the wrong way, else the digits.
  constexpr double kScale = 1e6;
  const double scaled = std::abs(value) * kScale + 0.5;
  const double whole = std::floor(scaled);
  if (scaled < 1e12 && scaled - whole > 0.001 && scaled - whole < 0.999) {
    // Adding zero turns -0 into 0.
    return std::copysign(whole / kScale, value) + 0.0;
  }
  if (!std::isfinite(value)) return value;
  char digits[std::numeric_limits<double>::max_exponent10 + 16];
  const auto written =
      std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::fixed, 6);
  double rounded = value;
  std::from_chars(std::begin(digits), written.ptr, rounded);
  return rounded + 0.0;
}

double RoundToFloat(double value) { return static_cast<double>(static_cast<float>(value)) + 0.0; }

std::uint32_t Welder::IndexOf(const Vec3& position) {
  const Vec3 rounded{rounding_(position.x), rounding_(position.y), rounding_(position.z)};
  const Key key{std::bit_cast<std::uint64_t>(rounded.x), std::bit_cast<std::uint64_t>(rounded.y),
                std::bit_cast<std::uint64_t>(rounded.z)};
  const auto [entry, added] =
      indices_.try_emplace(key, static_cast<std::uint32_t>(positions_.size()));
  if (!added) return entry->second;

  // Only the cells within the weld distance of the corner are searched: mostly its own.
  std::int64_t low[3];
  std::int64_t high[3];
  std::int64_t own[3];
  for (int axis = 0; axis < 3; ++axis) {
    const double cell = std::floor(rounded[axis] / kWeldCell);
    const double inside = rounded[axis] - cell * kWeldCell;
    own[axis] = static_cast<std::int64_t>(std::clamp(cell, -1e15, 1e15));
    low[axis] = own[axis] - (inside < kWeldDistance ? 1 : 0);
    high[axis] = own[axis] + (inside > kWeldCell - kWeldDistance ? 1 : 0);
  }
  for (std::int64_t x = low[0]; x <= high[0]; ++x) {
    for (std::int64_t y = low[1]; y <= high[1]; ++y) {
      for (std::int64_t z = low[2]; z <= high[2]; ++z) {
        const auto found = near_.find(CellKey(x, y, z));
        if (found == near_.end()) continue;
        for (const std::uint32_t index : found->second) {
          if (glm::length(positions_[index] - rounded) <= kWeldDistance) {
            return entry->second = index;
          }
        }
      }
    }
  }
  near_[CellKey(own[0], own[1], own[2])].push_back(entry->second);
  positions_.push_back(rounded);
  return entry->second;
}

void Welder::Add(const Triangle& triangle) {
  if (!std::ranges::all_of(triangle, math::IsFinite<3>)) {
    unwelded_.push_back(triangle);
    return;
  }
  const Corners corners{IndexOf(triangle[0]), IndexOf(triangle[1]), IndexOf(triangle[2])};
  if (corners[0] == corners[1] || corners[1] == corners[2] || corners[2] == corners[0]) return;
  const Vec3& a = positions_[corners[0]];
  const Vec3& b = positions_[corners[1]];
  const Vec3& c = positions_[corners[2]];
  const double longest = std::max({glm::length(b - a), glm::length(c - b), glm::length(a - c)});
  // Twice the area over the longest side is the height over it.
  if (glm::length(glm::cross(b - a, c - a)) <= kTolerance * longest) return;
  triangles_.push_back(corners);
}

std::vector<Triangle> Welder::Close() && {
  indices_.clear();
  near_.clear();
  const EdgeEnds ends(positions_.size(), triangles_);
  const auto open = [&](std::uint32_t from, std::uint32_t to) { return !ends.Has(to, from); };

  double openLength = 0;
  std::size_t openCount = 0;
  std::vector<std::uint32_t> openEnds;
  for (const Corners& corners : triangles_) {
    for (int i = 0; i < 3; ++i) {
      const std::uint32_t from = corners[i];
      const std::uint32_t to = corners[(i + 1) % 3];
      if (!open(from, to)) continue;
      openLength += glm::length(positions_[to] - positions_[from]);
      ++openCount;
      openEnds.push_back(from);
      openEnds.push_back(to);
    }
  }

  std::vector<Corners> closed;
  if (openCount == 0) {
    closed = std::move(triangles_);
  } else {
    // Not the ranges form, which the fuzzers' compiler cannot build.
    std::sort(openEnds.begin(), openEnds.end());
    openEnds.erase(std::unique(openEnds.begin(), openEnds.end()), openEnds.end());
    Grid grid(std::max(openLength / static_cast<double>(openCount), 4 * kTolerance), positions_);
    for (const std::uint32_t end : openEnds) grid.Insert(end);

    closed.reserve(triangles_.size() + openCount);
    // A triangle is cut at every corner on one of its open edges, into a fan from the corner
    // across, and the pieces are looked at again for the two other edges, where they have them.
    struct Piece {
      Corners corners;
      /// Bit i: edge i may be open and have a corner on it.
      unsigned edges;
    };
    std::vector<Piece> pending;
    for (const Corners& whole : triangles_) {
      pending.push_back({whole, 0b111});
      while (!pending.empty()) {
        const Piece piece = pending.back();
        pending.pop_back();
        bool cut = false;
        for (int i = 0; i < 3 && !cut; ++i) {
          if ((piece.edges & (1U << i)) == 0) continue;
          const std::uint32_t from = piece.corners[i];
          const std::uint32_t to = piece.corners[(i + 1) % 3];
          const std::uint32_t apex = piece.corners[(i + 2) % 3];
          if (!open(from, to)) continue;
          const auto within = grid.Within(from, to);
          if (within.empty()) continue;
          const bool after = (piece.edges & (1U << (i + 1) % 3)) != 0;
          const bool before = (piece.edges & (1U << (i + 2) % 3)) != 0;
          std::uint32_t start = from;
          for (std::size_t k = 0; k <= within.size(); ++k) {
            const std::uint32_t end = k < within.size() ? within[k].second : to;
            pending.push_back(
                {{start, end, apex},
                 (end == to && after ? 0b010U : 0U) | (start == from && before ? 0b100U : 0U)});
            start = end;
          }
          cut = true;
        }
        if (!cut) closed.push_back(piece.corners);
      }
    }
  }

  Unshare(closed);
  std::vector<Triangle> triangles = std::move(unwelded_);
  triangles.reserve(triangles.size() + closed.size());
  for (const Corners& corners : closed) {
    triangles.push_back({positions_[corners[0]], positions_[corners[1]], positions_[corners[2]]});
  }
  return triangles;
}

void Welder::Unshare(std::vector<Corners>& triangles) {
  const EdgeEnds ends(positions_.size(), triangles);
  // The faces at each edge that more than two share, by its corners in order.
  std::unordered_map<std::uint64_t, std::vector<std::pair<std::uint32_t, int>>> shared;
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    for (int i = 0; i < 3; ++i) {
      const std::uint32_t from = triangles[t][i];
      const std::uint32_t to = triangles[t][(i + 1) % 3];
      if (ends.Count(from, to) + ends.Count(to, from) <= 2) continue;
      const std::uint64_t key = std::uint64_t{std::min(from, to)} << 32 | std::max(from, to);
      shared[key].emplace_back(static_cast<std::uint32_t>(t), i);
    }
  }
  if (shared.empty()) return;

  // Corners added on the edges of faces, by face and edge.
  constexpr std::uint32_t kUncut = std::numeric_limits<std::uint32_t>::max();
  std::unordered_map<std::uint32_t, std::array<std::uint32_t, 3>> cuts;
  std::vector<Fin> fins;
  for (const auto& [key, faces] : shared) {
    const auto low = static_cast<std::uint32_t>(key >> 32);
    const auto high = static_cast<std::uint32_t>(key);
    const Vec3 a = positions_[low];
    const Vec3 along = positions_[high] - a;
    const Vec3 axis = glm::normalize(along);
    const Vec3 side =
        glm::normalize(glm::cross(axis, std::abs(axis.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0}));
    const Vec3 up = glm::cross(axis, side);
    fins.clear();
    for (const auto& [t, i] : faces) {
      const Vec3 apex = positions_[triangles[t][(i + 2) % 3]] - a;
      fins.push_back(
          {std::atan2(glm::dot(apex, up), glm::dot(apex, side)), triangles[t][i] == low, t, i});
    }
    // A face running along the edge has the solid behind it, towards the face before; of two
    // faces that lie on each other, that one comes first, as the solids lie beyond them.
    std::ranges::sort(fins, [](const Fin& x, const Fin& y) {
      return x.angle != y.angle ? x.angle < y.angle : x.along > y.along;
    });
    const std::size_t count = fins.size();
    std::size_t pairs = 0;
    bool paired = count % 2 == 0;
    for (std::size_t k = 0; k < count && paired; ++k) {
      if (!fins[k].along) continue;
      paired = !fins[(k + count - 1) % count].along;
      ++pairs;
    }
    if (!paired || pairs * 2 != count) continue;
    // Every pair but the first is cut at a corner of its own.
    std::size_t pair = 0;
    for (std::size_t k = 0; k < count; ++k) {
      if (!fins[k].along || pair++ == 0) continue;
      const Vec3 at = a + along * (static_cast<double>(pair - 1) / static_cast<double>(pairs));
      const Vec3 rounded{rounding_(at.x), rounding_(at.y), rounding_(at.z)};
      if (rounded == a || rounded == positions_[high]) continue;
      const auto corner = static_cast<std::uint32_t>(positions_.size());
      positions_.push_back(rounded);
      for (const Fin& fin : {fins[k], fins[(k + count - 1) % count]}) {
        cuts.try_emplace(fin.triangle, std::array{kUncut, kUncut, kUncut}).first->second[fin.edge] =
            corner;
      }
    }
  }

  struct Piece {
    Corners corners;
    std::array<std::uint32_t, 3> cuts;
  };
  std::vector<Piece> pending;
  for (const auto& [t, cut] : cuts) {
    pending.push_back({triangles[t], cut});
    bool replaced = false;
    while (!pending.empty()) {
      const Piece piece = pending.back();
      pending.pop_back();
      const auto edge =
          std::ranges::find_if(piece.cuts, [](std::uint32_t c) { return c != kUncut; });
      if (edge == piece.cuts.end()) {
        if (!std::exchange(replaced, true)) {
          triangles[t] = piece.corners;
        } else {
          triangles.push_back(piece.corners);
        }
        continue;
      }
      const int i = static_cast<int>(edge - piece.cuts.begin());
      const std::uint32_t from = piece.corners[i];
      const std::uint32_t to = piece.corners[(i + 1) % 3];
      const std::uint32_t apex = piece.corners[(i + 2) % 3];
      pending.push_back({{from, *edge, apex}, {kUncut, kUncut, piece.cuts[(i + 2) % 3]}});
      pending.push_back({{*edge, to, apex}, {kUncut, piece.cuts[(i + 1) % 3], kUncut}});
    }
  }
}

}  // namespace tovimar::common
