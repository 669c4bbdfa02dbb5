/*
 * Turns circular arcs, elliptical arcs and Bezier curves into lists of points. The two kinds of
 * arc settle their number of steps before they make a row of points, while the Bezier curve starts
 * from a few samples and adds more where it still bends too sharply. The elliptical arc is solved
 * in a frame whose axes are those of the ellipse and whose origin is the middle of the chord; its
 * points are then turned and moved back.
 */
#include "Mod/ZazOvuLibrary/csg/Curves.h"

#include <algorithm>

#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "Mod/ZazOvuLibrary/utils/mathext.h"

namespace tovimar::cad {
namespace {

constexpr double kTurn = 2 * math::kPi;

// Keeps five decimals: 1.234567 becomes 1.23457.
double Round5(double number) { return mathext::Round(number * 100000) / 100000; }
Vec2 Round5(const Vec2& vector) { return {Round5(vector.x), Round5(vector.y)}; }

/// Turned by the angle of the unit vector `turn`.
Vec2 Turned(const Vec2& vector, const Vec2& turn) {
  // A product of complex numbers: (1, 0) turned by (0, 1) is (0, 1). With the y of `turn` negated
  // it turns back by the same angle.
  return {turn.x * vector.x - turn.y * vector.y, turn.y * vector.x + turn.x * vector.y};
}

/// The centre of the ellipse through `half` and `-half`, on one side of that chord or the other.
Vec2 CenterOfEllipse(const Vec2& half, const Vec2& radii, bool otherSide) {
  const Vec2 r2 = radii * radii;
  const Vec2 h2 = half * half;
  // Radii that had to grow and were rounded can leave this just below zero.
  const double radicand = (r2.x * r2.y - r2.x * h2.y - r2.y * h2.x) / (r2.x * h2.y + r2.y * h2.x);
  const double k = std::sqrt(std::max(radicand, 0.0));
  // For `half` (1, 0) and radii (2, 2) the radicand is 3 and the centre (0, -1.732), which is 2
  // away from both ends of the chord.
  return Vec2{radii.x * half.y / radii.y, -radii.y * half.x / radii.x} * (otherSide ? -k : k);
}

// The parameter stays with its point so that new samples can be placed between two old ones.
struct Sample {
  double t;
  Vec2 point;
};

Sample BezierAt(const std::vector<Vec2>& controls, double t) {
  const auto order = static_cast<double>(controls.size() - 1);
  Vec2 point{};
  double binomial = 1;
  double k = 0;
  for (const Vec2& control : controls) {
    point += control * (binomial * std::pow(t, k) * std::pow(1 - t, order - k));
    // Steps from one binomial coefficient to the next without factorials; at order 3 they run 1,
    // 3, 3, 1.
    binomial = binomial * (order - k) / (k + 1);
    ++k;
  }
  return {t, point};
}

}  // namespace

std::vector<Vec2> SampleArc(const ArcOptions& options) {
  const auto pointAt = [&](double degrees) {
    return options.center + math::UnitAtAngle(math::Radians(degrees)) * options.radius;
  };
  double sweep = options.endangle - options.startangle;
  // Keeps the direction and the end point: 800 becomes 440, and -720 becomes -360.
  if (std::abs(sweep) >= 720) sweep = std::fmod(sweep, 360) + std::copysign(360, sweep);
  const double size = std::abs(sweep);
  if (size < kEpsilon) return {pointAt(options.startangle)};

  // A quarter turn at resolution 32 takes 8 + 1 = 9 steps, hence 10 points. The count stays a
  // double until it is checked, since converting one beyond the range of int is undefined.
  const double steps = std::max(std::floor(options.resolution * size / 360) + 1, 1.0);
  RequireFeasibleCount(steps);
  // Half a degree measured in steps, but at most a quarter of a step. With 9 steps over 90 degrees
  // it is 0.05, so a tangent arc has points at steps 0, 0.05 and on to 8.95 and 9; the clamp
  // brings in the first and the last.
  const double edge = std::min(steps * 0.5 / size, 0.25);
  const int last = static_cast<int>(steps) + (options.maketangent ? 2 : 0);
  std::vector<Vec2> points;
  for (int i = 0; i <= last; ++i) {
    const double step = options.maketangent
                            ? std::clamp((i - 1) * (steps - 2 * edge) / steps + edge, 0.0, steps)
                            : i;
    points.push_back(pointAt(options.startangle + step * sweep / steps));
  }
  return points;
}

std::vector<Vec2> SampleEllipticalArc(const Vec2& start, const Vec2& end,
                                      const EllipticalArcOptions& options) {
  const Vec2 target = Round5(end);
  const double radius = options.radius.value_or(0);
  Vec2 radii =
      glm::abs(Round5({options.xradius.value_or(radius), options.yradius.value_or(radius)}));
  // The straight line also keeps the divisions by the radii below away from zero.
  if (radii.x == 0 || radii.y == 0) return {target};

  // Work in the frame of the ellipse's axes, around the middle of the chord.
  const Vec2 turn = math::UnitAtAngle(math::Radians(options.xaxisrotation));
  const Vec2 half = Round5(Turned((start - target) / 2.0, {turn.x, -turn.y}));
  if (half == Vec2{}) return {};
  // Above 1 the ellipse cannot span the chord. For `half` (2, 0) and radii (1, 1) it is 4, so the
  // radii double and the centre falls on the middle of the chord.
  const double reach = glm::dot(half / radii, half / radii);
  if (reach > 1) radii = Round5(radii * std::sqrt(reach));
  const Vec2 center = CenterOfEllipse(half, radii, options.clockwise != options.large);

  const double first = math::Angle((half - center) / radii);
  double sweep = math::Angle((-half - center) / radii) - first;
  // Counter-clockwise first, from 0 up to a full turn: -90 degrees becomes 270, which a clockwise
  // arc then takes back to -90.
  sweep -= std::floor(sweep / kTurn) * kTurn;
  if (options.clockwise && sweep > 0) sweep -= kTurn;

  const int resolution = std::max(options.resolution, kLeastResolution);
  const double steps = std::ceil(std::abs(sweep) / kTurn * resolution) + 1;
  RequireFeasibleCount(steps);
  const Vec2 origin = Turned(center, turn) + (start + target) / 2.0;
  std::vector<Vec2> points;
  // Starts at 1 because the result leaves out the start.
  for (int step = 1; step <= steps; ++step) {
    points.push_back(Turned(math::UnitAtAngle(first + step / steps * sweep) * radii, turn) +
                     origin);
  }
  return points;
}

std::vector<Vec2> SampleBezier(const std::vector<Vec2>& controls, int resolution) {
  // Beyond this the binomial coefficients overflow.
  constexpr std::size_t kHighestOrder = 1000;
  // A cusp is never smooth, however closely it is sampled.
  constexpr double kNarrowestSpan = 1e-9;
  const std::size_t order = controls.size() - 1;
  if (order > kHighestOrder) throw ModelError("a bezier curve has too many control points");
  const double largestSine = std::sin(kTurn / std::max(resolution, kLeastResolution));

  // The samples before the current one, and the others from the end of the curve back to it.
  std::vector<Sample> behind{BezierAt(controls, 0)};
  // A stack whose top is the sample nearest to `behind`, hence filled from the end of the curve.
  std::vector<Sample> ahead;
  for (std::size_t i = order; i > 0; --i) {
    ahead.push_back(BezierAt(controls, static_cast<double>(i) / static_cast<double>(order)));
  }
  const auto move = [](std::vector<Sample>& from, std::vector<Sample>& to) {
    to.push_back(from.back());
    from.pop_back();
  };

  while (ahead.size() >= 2) {
    const Sample previous = behind.back();
    const Sample next = ahead[ahead.size() - 2];
    const Vec2 current = ahead.back().point;
    const double span = next.t - previous.t;
    const double sine =
        math::Cross(math::Unit(current - previous.point), math::Unit(next.point - current));
    // Too sharp a turn at the current sample replaces it by two, at a third and two thirds of the
    // span; the nearer one goes on last to be the top.
    if (std::abs(sine) > largestSine && span > kNarrowestSpan) {
      ahead.back() = BezierAt(controls, previous.t + 2 * span / 3);
      ahead.push_back(BezierAt(controls, previous.t + span / 3));
      // The previous sample has a new neighbour, so the turn there has to be tested again. The
      // curve's first sample has no turn and stays.
      if (behind.size() > 1) move(behind, ahead);
      RequireFeasibleCount(static_cast<double>(behind.size() + ahead.size()));
    } else {
      move(ahead, behind);
    }
  }

  std::vector<Vec2> points;
  points.reserve(behind.size() + 1);
  for (const Sample& sample : behind) points.push_back(sample.point);
  // The end sample is still in `ahead`; the control point gives the end without rounding.
  points.push_back(controls.back());
  return points;
}

}  // namespace tovimar::cad
