/*
 * Exercises flat areas, 2D paths and connector frames, and the solids made from them. Expected
 * sizes are mostly worked out by hand from the polygons that stand in for round shapes, not from
 * true circles, which is why many comparisons can be as tight as 1e-9. Refusals are matched by a
 * part of their message, and checks that only report are read back through the log.
 */
#include "Mod/ZazOvuLibrary/cag/CAGFactory.h"
#include "Mod/ZazOvuLibrary/cag/Extrusion.h"
#include "Mod/ZazOvuLibrary/cag/Offset.h"
#include "Mod/ZazOvuLibrary/csg/CSGConnectorList.h"
#include "Mod/ZazOvuLibrary/csg/CSGFactory.h"
#include "Mod/ZazOvuLibrary/csg/CSGPath2D.h"
#include "Mod/ZazOvuLibrary/csg/CSGPolygon2D.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "tests/Mod/ZazOvuLibrary/CadTest.h"

namespace tovimar::cad {
namespace {

using namespace CAGFactory;
using Areas = CadTest;
using Paths = CadTest;
using Frames = CadTest;

/// Three unit squares, away from the origin and without a symmetry about it.
CAG LShape() { return *CAG::FromPoints({{1, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 2}, {1, 2}}); }
// One corner is given and the other comes from the defaults; the sums below rely on a side of 1.
CAG UnitSquare() { return *Rectangle({.corner1 = Vec2(0)}); }
CSGPath2D PathFromOrigin() { return CSGPath2D({Vec2{0, 0}}); }

TEST_F(Areas, PolygonsAreTurnedCounterClockwiseOrRefused) {
  const auto side = CAGSide::Between;
  // These corners are given clockwise, and the expected sides run the other way round.
  EXPECT_THAT(CSGPolygon2D({{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}).sides,
              ElementsAre(side({-1, 1}, {-1, -1}), side({-1, -1}, {1, -1}), side({1, -1}, {1, 1}),
                          side({1, 1}, {-1, 1})));
  ExpectRefused(CAG::FromPoints({{0, 0}, {1, 0}}), "CAG shape needs at least 3 points");
  // Three points on one line are reported as crossing, because the closing side runs back over the
  // other two.
  ExpectRefused(CAG::FromPoints({{0, 0}, {1, 0}, {2, 0}}), "Polygon is self intersecting!");
  ExpectRefused(CAG::FromPoints({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), "Polygon is self intersecting!");
  ExpectRefused(CAG::FromPoints({{0, 0}, {0.001, 0}, {0, 0.001}}), "Degenerate polygon!");
  ExpectRefused(Rectangle({.center = Vec2(0), .corner1 = Vec2(0)}), "CAGFactory.rectangle: should");
  // A zero radius flattens the ellipse onto a line, and the refusal comes from the step that
  // builds an area from points.
  ExpectRefused(Ellipse({.radius = {0, 1}}), "CAG.fromPoints");
}

TEST_F(Areas, CheckNamesWhatIsWrong) {
  EXPECT_TRUE(LShape().Check());
  // A single side leaves both its ends with one side instead of two and encloses nothing, hence
  // three complaints. The negative zero must be printed as a plain 0.
  EXPECT_FALSE(CAG::FromSides({CAGSide::Between({-0.0, 0}, {0.5, 0})}).Check());
  EXPECT_EQ(NewLog(),
            "CAG:check: Uneven number of sides (1) for point 0 0\n"
            "Uneven number of sides (1) for point 0.5 0\nArea is 0\n");
  EXPECT_FALSE(CAG::FromPointsNoCheck({{0, 0}, {1, 1}, {1, 0}, {0, 1}}).Check());
  EXPECT_THAT(NewLog(), HasSubstr("(1 0) -> (0 1)\nCAG:check: Self intersects"));
}

TEST_F(Areas, WallsAreReadBackWhicheverCornerComesFirst) {
  const auto side = CAGSide::Between({1, 2}, {3, 4});
  // The side becomes an upright wall from -1 to 1, whose four corners are then read back into a
  // side.
  std::vector<CSGVertex> corners = side.ToPolygon3D(-1, 1).Vertices();
  const auto readBack = [&] { return CAGSide::FromFakePolygon(CSGPolygon(corners)); };
  for (int turn = 0; turn < 4; ++turn) {
    std::ranges::rotate(corners, corners.begin() + 1);
    EXPECT_EQ(readBack(), side);
  }
  // Reversing the corners turns the wall's face round, so the side comes back with its ends
  // exchanged.
  std::ranges::reverse(corners);
  EXPECT_EQ(readBack(), side.Flipped());
  ExpectRefused(CAGSide::FromFakePolygon(side.ToPolygon3D(-1, 2)), "expects abs y values");
  ExpectRefused(CAGSide::FromFakePolygon(side.ToPolygon3D(0.5, 1)), "not enough points found");
  // Exchanging two neighbours makes the outline cross itself, so the corners no longer run around
  // the wall in either direction.
  std::swap(corners[0], corners[1]);
  ExpectRefused(readBack(), "unknown index ordering");
}

TEST_F(Areas, BooleansOffsetsAndPrimitivesHaveTheRightSize) {
  const CAG square = UnitSquare();
  // An area's second coordinate follows the matrix's z, so the 7 along y has no effect. The square
  // moves by (0.5, 0.5) and overlaps the old one by 0.25, which makes the union 2 - 0.25 = 1.75.
  const CAG shifted = square.Transform(Matrix4::Translation({0.5, 7, 0.5}));
  // A regular polygon of n corners at distance r has the area n/2 * r² * sin(2π/n). Here n is 8
  // and r is 0.1, and below n is 32 and r is 1.
  const double octagon = 4 * std::sin(math::kPi / 4) * 0.01;
  const double disc = 16 * std::sin(math::kPi / 16);
  // Expanding adds four strips of 0.1 and four corner pieces that together make one octagon. The
  // shell's strips give 4 * 0.2 - 4 * 0.01 = 0.76, and its resolution of 2 is raised to 4, so the
  // corners add a small square of 0.02. The rounded rectangle loses four squares of 0.2 * 0.2 and
  // gets back a disc of that radius; the tiny one, 0.1 wide, keeps its full 0.01.
  const std::pair<CAG, double> cases[] = {
      {square.Union(shifted), 1.75},
      {square.Subtract(shifted), 0.75},
      {square.Intersect(shifted), 0.25},
      {square.Intersect(std::vector{square.Transform(Matrix4::Translation({5, 0, 0})), shifted}),
       0},
      {square.Transform(Matrix4::Scaling({-2, 1, 1})), 2},
      {square.Transform(Matrix4::Scaling({1, -1, 1})), 1},
      {Expand(square, 0.1), 1.4 + octagon},
      {Contract(square, 0.1), 0.64},
      {ExpandedShell(square, 0.1, 2), 0.76 + 0.02},
      {ExpandedShell(square, 0), 0},
      {CSGPath2D({{0, 0}, {1, 0}}).ExpandToCAG(0.1, 8), 0.2 + octagon},
      {Circle(), disc},
      {*RoundedRectangle(), 4 - 0.16 + 0.04 * disc},
      {*RoundedRectangle({.extent = {.radius = Vec2(0.05)}}), 0.01},
      {*Ellipse({.radius = {-2, 1}}), 34 * std::sin(math::kPi / 17)},
  };
  for (const auto& [area, size] : cases) EXPECT_NEAR(area.Area(), size, 1e-9);
  EXPECT_EQ(Ellipse()->GetSideCount(), 34u);
}

TEST_F(Areas, ExtrusionsOfALopsidedAreaAreClosedAndFaceOutwards) {
  const CAG area = LShape();
  // The area times the way of its centre of mass, which is 11/6 from the axis.
  const double revolved = 3 * 11.0 / 6 * 2 * math::kPi;
  // Only the offset's y counts as height, so {1, 2, 3} gives 3 * 2 = 6. Whole turns are taken off
  // an angle: -450 leaves a quarter turn and 720 leaves nothing, while no angle at all means a
  // full turn. The wide margin covers the steps: a ring of 64 falls about 0.06 short of the round
  // one.
  const struct {
    std::optional<CSG> solid;
    double volume;
    double margin = 1e-9;
  } cases[] = {
      {ToCSG(area, 2), 6},
      {ToCSG(area, -2), 6},
      {Extrude(area, {.offset = {1, 2, 3}}), 6},
      {Extrude(area, {.offset = {0, -2, 0}}), 6},
      {Extrude(area, {.offset = {0, -2, 0}, .twistangle = 100, .twiststeps = 100}), 6, 0.1},
      {ExtrudeInPlane(area, "-Y", "Z", 2), 6},
      {RotateExtrude(area, {.angle = 270, .resolution = 64}), revolved * 0.75, 0.1},
      {RotateExtrude(area, {.angle = -450, .resolution = 64}), revolved * 0.25, 0.1},
      {RotateExtrude(area, {.resolution = 64}), revolved, 0.1},
      {RotateExtrude(area, {.angle = 720}), 0},
  };
  for (const auto& [solid, volume, margin] : cases) {
    ASSERT_TRUE(solid);
    EXPECT_NEAR(Volume(*solid), volume, margin);
    // Volume alone would not show a missing or doubled face, so the mesh must also be closed.
    EXPECT_TRUE(test::IsClosed(solid->ToMesh())) << volume;
  }
  EXPECT_THAT(Bounds(*Extrude(area, {.offset = {0, -2, 0}})), Spans({1, -2, 0}, {3, 0, 2}));
  EXPECT_THAT(Bounds(*ExtrudeInPlane(area, "X", "Y", 5)), Spans({1, 0, 0}, {3, 2, 5}));
  EXPECT_THAT(Bounds(RotateExtrude(area, {.angle = 90})), Spans({-3, -2, -3}, {0, 0, 0}));
  ExpectRefused(Extrude(area, {.offset = {1, 0, 0}}), "offset cannot be orthogonal to Y axis");
  // The L has six sides and the square four, so no wall can pair them off.
  ExpectRefused(ToWallPolygons(area, {}, UnitSquare(), {}), "needs same sides count");
}

TEST_F(Areas, ARevolutionThatTouchesItsAxisCanBeCut) {
  // One side of the triangle lies on the axis and sweeps out no surface. The default of 12 steps
  // gives a base of 6 * sin(30°) = 3, so the volume is exactly 3 * 2 / 3 = 2, taken from a box of
  // 6³ = 216.
  const CSG cone = RotateExtrude(*CAG::FromPoints({{0, 0}, {1, 0}, {0, 2}}));
  const CSG box = *CSGFactory::Cube({.radius = Vec3(3)});
  EXPECT_NEAR(Volume(Subtract(box, cone)), 216 - 2, 1e-9);
}

TEST_F(Paths, DropPointsThatLieOnTheOneGivenBefore) {
  // A point is measured against the one given before it, even if that one was dropped. The third
  // is 0.000012 from the kept point but only 0.000006 from its neighbour, so it goes too.
  EXPECT_EQ(CSGPath2D({{0, 0}, {0.000006, 0}, {0.000012, 0}}).Points().size(), 1u);
  // Closing drops the first point, since the last one already lies on it.
  EXPECT_THAT(CSGPath2D({{0, 0}, {1, 0}, {1, 1}, {0, 0}}).Close().Points(),
              ElementsAre(Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 0}));
}

TEST_F(Paths, ArcsAreSampledByResolution) {
  EXPECT_EQ(CSGPath2D::Arc().Points().size(), 34u);
  EXPECT_THAT(CSGPath2D::Arc({.startangle = 90, .endangle = 90}).Points(),
              ElementsAre(IsNear(0, 1)));
  // Sweeps beyond two turns lose whole turns: -1000 + 360 = -640. This also bounds the number of
  // points for a huge angle.
  EXPECT_EQ(CSGPath2D::Arc({.endangle = -1000}).Points(),
            CSGPath2D::Arc({.endangle = -640}).Points());
  EXPECT_LE(CSGPath2D::Arc({.endangle = 1e300}).Points().size(), 66u);
  const CSGPath2D tangent = CSGPath2D::Arc({.endangle = 90, .maketangent = true});
  EXPECT_EQ(tangent.Points().size(), 12u);
  // The extra point half a degree after the start makes the first segment run almost along the
  // tangent.
  EXPECT_THAT(tangent.Points()[1], IsNear(math::UnitAtAngle(math::Radians(0.5))));
}

TEST_F(Paths, AppendArcChoosesOneOfFourArcs) {
  const auto arc = [](Vec2 end, EllipticalArcOptions options) {
    return PathFromOrigin().AppendArc(end, options)->Points();
  };
  const auto enclosed = [&](bool clockwise, bool large) {
    const auto points = arc({1, 1}, {.radius = 1, .clockwise = clockwise, .large = large});
    // The unchecked form keeps the order of the points, so a clockwise arc has a negative area.
    // The closing chord cuts off a quarter circle's segment, π/4 - 1/2; the large arc encloses the
    // rest of the disc, 3π/4 + 1/2.
    return CAG::FromPointsNoCheck(points).Area();
  };
  EXPECT_NEAR(enclosed(false, false), math::kPi / 4 - 0.5, 0.02);
  EXPECT_NEAR(enclosed(true, false), 0.5 - math::kPi / 4, 0.02);
  EXPECT_NEAR(enclosed(false, true), 3 * math::kPi / 4 + 0.5, 0.02);
  EXPECT_NEAR(enclosed(true, true), -3 * math::kPi / 4 - 0.5, 0.02);

  EXPECT_EQ(arc({2, 0}, {.radius = 1}).size(), 18u);
  // A chord of 2 needs a radius of at least 1, so 0.5 is enlarged to that.
  EXPECT_EQ(arc({2, 0}, {.radius = 0.5}), arc({2, 0}, {.radius = 1}));
  // Without a radius the arc becomes a straight line.
  EXPECT_THAT(arc({2, 0}, {}), ElementsAre(Vec2{0, 0}, Vec2{2, 0}));
  EXPECT_EQ(arc({0, 0}, {.radius = 1}).size(), 1u);
  // This radius grows to the root of 2, and is then rounded down.
  EXPECT_THAT(arc({2, 2}, {.radius = 0.1}).back(), test::IsWithin(1e-4, Vec2{2, 2}));
  // Turned by 90 degrees, the long radius of 2 spans the chord of 4, and the short one sets how
  // far the arc bulges.
  const auto turned = arc({0, 4}, {.xradius = 2, .yradius = 1, .xaxisrotation = 90});
  EXPECT_NEAR(CAG::FromPointsNoCheck(turned).GetBounds().max.x, 1, 0.01);
}

TEST_F(Paths, BezierCurvesAreSmoothAndContinueEachOther) {
  const CSGPath2D first = *PathFromOrigin().AppendBezier({Vec2{1, 1}, Vec2{2, 0}});
  // An empty first control point continues the previous curve smoothly by mirroring its last
  // control point in its end: 2 * (2, 0) - (1, 1) = (3, -1).
  const CSGPath2D both = *first.AppendBezier({std::nullopt, Vec2{4, 0}});
  EXPECT_EQ(both.LastBezierControlPoint(), Vec2(3, -1));
  const std::vector<Vec2>& points = first.Points();
  EXPECT_EQ(points.back(), Vec2(2, 0));
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    // With x = 2t and y = 2t(1 - t), the curve is y = x(2 - x)/2.
    EXPECT_NEAR(points[i].y, points[i].x * (2 - points[i].x) / 2, 1e-12);
    const double turn =
        math::Angle(points[i] - points[i - 1]) - math::Angle(points[i + 1] - points[i]);
    EXPECT_LE(turn, math::kPi / 16);
  }
  // This curve stops and turns back at t = 1/2. The turn there stays sharp however finely it is
  // divided, so the division must have an end of its own.
  const auto cusp = PathFromOrigin().AppendBezier({Vec2{1, 1}, Vec2{0, 1}, Vec2{1, 0}});
  EXPECT_LT(cusp->Points().size(), 1000u);
}

TEST_F(Paths, RefuseWhatCannotBeAppended) {
  const CSGPath2D open = PathFromOrigin();
  const CSGPath2D closed({{0, 0}, {1, 0}, {1, 1}}, true);
  const Vec2 point{2, 2};
  ExpectRefused(closed.AppendPoint(point), "CSGPath2D:concat: Paths must not be closed");
  ExpectRefused(open.Concat(closed), "CSGPath2D:concat: Paths must not be closed");
  ExpectRefused(closed.AppendArc(point), "CSGPath2D:appendArc: Paths must not be closed");
  ExpectRefused(CSGPath2D().AppendBezier({point}), "path must already contain a point");
  ExpectRefused(open.AppendBezier({}), "should pass an array of control points");
  ExpectRefused(open.AppendBezier({point, std::nullopt, point}), "only be passed as the first");
  ExpectRefused(open.AppendBezier({std::nullopt}), "if there is at least one more control point");
  // The open path has a starting point but no curve whose control point could be mirrored.
  ExpectRefused(open.AppendBezier({std::nullopt, point}), "requires a previous bezier curve");
  ExpectRefused(open.AppendArc(point, {.radius = 1, .xradius = 1}),
                "Should either give an xradius");
  ExpectRefused(open.InnerToCAG(), "The path should be closed!");
}

TEST_F(Frames, AConnectorIsCarriedOntoAnother) {
  const CSGConnector from({1, 2, 3}, {0, 2, 0}, {0, 1, -3});
  const CSGConnector to({5, 0, 0}, {1, 0, 0}, {0, 0, -1});
  const auto moved = [&](bool mirror, double degrees) {
    CSGConnector connector = from;
    // The motion carries unit axes, so the start is normalized first: (0, 2, 0) becomes (0, 1, 0),
    // and (0, 1, -3) loses its part along the axis and becomes (0, 0, -1).
    connector.Normalize();
    const Matrix4 motion = from.GetTransformationTo(to, mirror, degrees);
    EXPECT_FALSE(motion.IsMirroring());
    connector.Transform(motion);
    return std::vector{connector.point, connector.axisvector, connector.normalvector};
  };
  EXPECT_THAT(moved(false, 0), ElementsAre(IsNear(5, 0, 0), IsNear(1, 0, 0), IsNear(0, 0, -1)));
  EXPECT_THAT(moved(false, 90), ElementsAre(IsNear(5, 0, 0), IsNear(1, 0, 0), IsNear(0, 1, 0)));
  // Mirroring makes the axes face each other, and is still done by rotation, so the solid is not
  // turned inside out.
  EXPECT_THAT(moved(true, 90), ElementsAre(IsNear(5, 0, 0), IsNear(-1, 0, 0), IsNear(0, 1, 0)));
}

TEST_F(Frames, AnAreaFollowsAChainOfConnectors) {
  const CSGPath2D path({{0, 0}, {2, 0}, {5, 0}});
  auto chain = CSGConnectorList::FromPath2D(path, math::kAxisX, math::kAxisX);
  EXPECT_NEAR(Volume(chain->FollowWith(LShape())), 15, 1e-9);
  EXPECT_THAT(NewLog(), Not(HasSubstr("ConnectorList")));
  // The new connector lies behind the end at x = 5 and points backwards. Verify only logs this and
  // does not refuse it.
  chain->AppendConnector({{4, 0, 0}, -math::kAxisX, math::kAxisY});
  chain->Verify();
  EXPECT_THAT(NewLog(), testing::ContainsRegex("Invalid ConnectorList.*invalid ConnectorList"));

  // At each point of the circle the path runs 90 degrees ahead of the radius. The volume is the
  // area 4 times the circumference 20π, less a little for the corners.
  const auto ring = CSGConnectorList::FromPath2D(
      CSGPath2D::Arc({.radius = 10}).Close(),
      [](const Vec2& point, std::size_t) { return math::Degrees(math::Angle(point)) + 90; });
  EXPECT_NEAR(Volume(ring->FollowWith(*Rectangle())), 4 * 20 * math::kPi, 2);
  ExpectRefused(CSGConnectorList::FromPath2D(path, nullptr), "call with path2D and either");
}

TEST_F(Frames, LinesMoveBetweenAPlaneAndSpace) {
  const auto line = CSGLine3D::FromPlanes({math::kAxisZ, 1}, {math::kAxisX, 2});
  EXPECT_THAT(line->point, IsNear(2, 0, 1));
  // The hint (1, 0, 5) is not in the plane z = 1; only its part along x sets the basis.
  const CSGOrthoNormalBasis basis({math::kAxisZ, 1}, Vec3{1, 0, 5});
  const CSGLine2D flat = basis.Line3Dto2D(*line);
  EXPECT_TRUE(flat.Equals(CSGLine2D({-2, 0}, -1), 1e-12));
  EXPECT_TRUE(basis.Line2Dto3D(flat).Equals(*line, 1e-12));
  ExpectRefused(CSGLine3D::FromPlanes({}, Plane().Inverted()), "Parallel planes");
  // Two axes along the same line span no plane, and axis names are case sensitive.
  EXPECT_THROW(CSGOrthoNormalBasis::GetCartesian("X", "-X"), ModelError);
  EXPECT_THROW(CSGOrthoNormalBasis::GetCartesian("x", "Y"), ModelError);
}

}  // namespace
}  // namespace tovimar::cad
