/*
 * Checks the solid modeller against a second, simpler implementation and against volumes known
 * from geometry. PlainTree repeats the binary space partition by plain recursion, and SubtractOn
 * runs the same steps on it and on CSGBSPNode, whose polygons must then agree in order. OnTrees
 * runs the booleans on complete trees of the library's own, as the measure for Union, Subtract and
 * Intersect, which Apply calls. The remaining tests cover splitting and rejoining polygons, empty
 * and distant operands, the primitives, and the way to a mesh or an STL file.
 */
#include "Mod/ZazOvuLibrary/csg/CSGBSPNode.h"
#include "Mod/ZazOvuLibrary/csg/CSGFactory.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "engine/runtime/Random.h"
#include "tests/Mod/ZazOvuLibrary/CadTest.h"

namespace tovimar::cad {
namespace {

using namespace CSGFactory;
using Solids = CadTest;

std::vector<Vec3> Corners(const CSGPolygon& polygon) {
  std::vector<Vec3> corners;
  for (const CSGVertex& vertex : polygon.Vertices()) corners.push_back(vertex.pos);
  return corners;
}

/// Boxes on a grid share faces; the others cut each other at odd angles.
CSG RandomSolid(Random& random) {
  const auto vector = [&] { return Vec3{random.Real(), random.Real(), random.Real()}; };
  const auto kind = random.Integer(0, 3);
  // Rounding to halves makes faces of different boxes fall into the same plane: 0.7 is doubled to
  // 1.4, rounded to 1 and halved to 0.5.
  if (kind == 0) return *Cube({.center = glm::round(vector() * 2.0) / 2.0});
  CSG solid = kind == 1   ? Sphere({.resolution = 8})
              : kind == 2 ? *Cylinder({.radiusEnd = 0.5, .resolution = 7})
                          : Subtract(*Cube(), *Cube({.center = Vec3(0.7)}));
  solid.Transform(Matrix4::Compose(
      vector() + 0.5, Quaternion::FromAxisAngle(vector(), random.Real() * 6), vector()));
  return solid;
}

/// The tree as a textbook has it: recursive, and sorting whole lists at each node.
struct PlainTree {
  Plane plane;
  Polygons own;
  std::unique_ptr<PlainTree> front;
  std::unique_ptr<PlainTree> back;

  // The list must not be empty, because its first polygon gives the node its plane. That polygon
  // then lies in the plane and stays here, so each level has fewer polygons to pass on and the
  // recursion ends.
  explicit PlainTree(const Polygons& polygons) : plane(polygons.front().GetPlane()) {
    Build(polygons);
  }

  void Build(const Polygons& polygons) {
    Polygons before;
    Polygons behind;
    // Passing the node's own list twice keeps polygons in its plane here, whichever way they face.
    for (const CSGPolygon& polygon : polygons) Sort(polygon, own, own, before, behind);
    for (const auto& [child, list] : {std::pair(&front, before), std::pair(&back, behind)}) {
      if (*child) (*child)->Build(list);
      // A child is made only for a non-empty list; a missing child is what Clip reads as the
      // solid's outside or inside.
      if (!*child && !list.empty()) *child = std::make_unique<PlainTree>(list);
    }
  }

  // Collects one bit for each side on which a corner lies; corners within kEpsilon of the plane
  // set none. Corners at distances 0, 1 and -3 give both bits, so the polygon is split, while 0, 0
  // and 1 leave it whole in front.
  void Sort(const CSGPolygon& polygon, Polygons& along, Polygons& against, Polygons& before,
            Polygons& behind) const {
    unsigned side = kCoplanar;
    for (const Vec3& corner : Corners(polygon)) {
      if (plane.SignedDistance(corner) > kEpsilon) side |= kFront;
      if (plane.SignedDistance(corner) < -kEpsilon) side |= kBack;
    }
    if (side == kSpanning) {
      const auto fragments = polygon.Split(plane);
      before.push_back(fragments.first);
      behind.push_back(fragments.second);
    } else if (side == kCoplanar) {
      (glm::dot(plane.normal, polygon.GetPlane().normal) > 0 ? along : against).push_back(polygon);
    } else {
      (side == kFront ? before : behind).push_back(polygon);
    }
  }

  // Appends to kept the parts of the polygons that lie outside this tree's solid. Polygons in the
  // node's plane go to the front if they face as it does, and otherwise behind. The back is done
  // before the front, and this order shows in the result.
  void Clip(const Polygons& polygons, Polygons& kept) const {
    Polygons before;
    Polygons behind;
    for (const CSGPolygon& polygon : polygons) Sort(polygon, before, behind, before, behind);
    // Without a back child, what lies behind is inside the solid and is dropped here.
    if (back) back->Clip(behind, kept);
    if (front) return front->Clip(before, kept);
    kept.insert(kept.end(), before.begin(), before.end());
  }

  // The step runs before the children are read, so when Invert swaps them the walk follows the
  // swapped pointers and still reaches both.
  void Visit(const std::function<void(PlainTree&)>& step) {
    step(*this);
    if (front) front->Visit(step);
    if (back) back->Visit(step);
  }

  void ClipTo(const PlainTree& other) {
    // The node's list is emptied first and Clip fills it again; otherwise the unclipped polygons
    // would stay beside their clipped parts.
    Visit([&](PlainTree& node) { other.Clip(std::exchange(node.own, {}), node.own); });
  }

  void Invert() {
    // Flipping the polygons, turning the plane and swapping the children belong together: leaving
    // one out would make the tree disagree with itself about which side is solid.
    Visit([](PlainTree& node) {
      for (CSGPolygon& polygon : node.own) polygon.Flip();
      node.plane = node.plane.Inverted();
      std::swap(node.front, node.back);
    });
  }

  Polygons AllPolygons() && {
    Polygons all;
    Visit([&](PlainTree& node) { all.insert(all.end(), node.own.begin(), node.own.end()); });
    return all;
  }
};

/// The steps of a difference, on either kind of tree.
template <typename Tree>
Polygons SubtractOn(const CSG& first, const CSG& second) {
  Tree a(first.GetPolygons());
  Tree b(second.GetPolygons());
  // The difference is the complement of the union of the second solid with the first one's
  // complement, hence the inversion here and the one at the end.
  a.Invert();
  a.ClipTo(b);
  b.ClipTo(a);
  // Clipping b a second time while it is inverted removes faces that lie in a plane of a and faced
  // the same way before the flip. The first pass keeps those, and they would be there twice.
  b.Invert();
  b.ClipTo(a);
  b.Invert();
  // The rest of b joins a before the last inversion, so that its faces are turned too.
  a.Build(std::move(b).AllPolygons());
  a.Invert();
  return std::move(a).AllPolygons();
}

TEST_F(Solids, SplittingKeepsThePlaneTheColourAndVerticesOnTheCut) {
  CSGPolygon triangle(
      {{{0, 1, 0}, Vec3{0, 0, 1}}, {{-1, 0, 0}, Vec3{}}, {{0, -3, 0}, Vec3{0, 0, 5}}});
  triangle.SetColor({1, 0, 0});
  const auto [front, back] = triangle.Split(Plane{});
  EXPECT_THAT(Corners(front), ElementsAre(Vec3{0, 1, 0}, Vec3{-1, 0, 0}, Vec3{}));
  EXPECT_THAT(Corners(back), ElementsAre(Vec3{-1, 0, 0}, Vec3{0, -3, 0}, Vec3{}));
  // The edge from (0, -3, 0) to (0, 1, 0) meets the cut after three quarters of its length, so the
  // normal there is 5 + 0.75 * (1 - 5) = 2.
  EXPECT_EQ(back.Vertices()[2].normal, Vec3(0, 0, 2));
  EXPECT_EQ(back.GetPlane(), triangle.GetPlane());
  EXPECT_EQ(front.GetColor(), Rgb(1, 0, 0));
  // Corners 1e-5 above and below the plane still count as lying in it, so no sliver is cut off.
  EXPECT_EQ(CSGPolygon::FromPoints({{0, 1e-5, 0}, {1, -1e-5, 0}, {0, 0, 1}}).SideOf({}), kCoplanar);
}

enum class Operation { Union, Subtract, Intersect };

/// A boolean on two trees made of everything, with the steps and none of the shortcuts.
CSG OnTrees(Operation operation, const CSG& first, const CSG& second) {
  if (operation == Operation::Subtract)
    return CSG::FromPolygons(SubtractOn<CSGBSPNode>(first, second));
  CSGBSPNode a(first.GetPolygons());
  CSGBSPNode b(second.GetPolygons());
  if (operation == Operation::Union) {
    a.ClipTo(b);
    b.ClipTo(a);
    b.Invert();
    b.ClipTo(a);
    b.Invert();
  } else {
    // An intersection is the complement of the union of both complements; the last inversion below
    // turns the result outwards again.
    a.Invert();
    b.ClipTo(a);
    b.Invert();
    a.ClipTo(b);
    b.ClipTo(a);
  }
  a.Build(std::move(b).AllPolygons());
  if (operation == Operation::Intersect) a.Invert();
  return CSG::FromPolygons(std::move(a).AllPolygons());
}

// Taking the operands by value lets a fold move its running result in, while an operand that is
// still needed is copied.
CSG Apply(Operation operation, CSG first, CSG second) {
  switch (operation) {
    case Operation::Union:
      return Union(std::move(first), std::move(second));
    case Operation::Subtract:
      return Subtract(std::move(first), std::move(second));
    case Operation::Intersect:
      return Intersect(std::move(first), std::move(second));
  }
  return {};
}

TEST_F(Solids, TheTreeGivesExactlyThePolygonsOfThePlainAlgorithmInItsOrder) {
  Random random(7);
  for (int round = 0; round < 12; ++round) {
    const CSG a = Union(RandomSolid(random), RandomSolid(random));
    const CSG b = RandomSolid(random);
    // Equal means as many polygons, in the same order, with exactly the same corners; there is no
    // tolerance. A change in the order of either tree's walk therefore fails here.
    EXPECT_TRUE(std::ranges::equal(SubtractOn<CSGBSPNode>(a, b), SubtractOn<PlainTree>(a, b), {},
                                   Corners, Corners))
        << round;
  }
}

TEST_F(Solids, VolumesAddUpForRandomPairs) {
  Random random(1);
  for (int round = 0; round < 40; ++round) {
    const CSG a = RandomSolid(random);
    const CSG b = RandomSolid(random);
    const double common = Volume(Intersect(a, b));
    // What two solids share is counted twice in the sum of their volumes. Two cubes of 8 with 4 in
    // common unite to 12, and 12 + 4 = 8 + 8.
    EXPECT_NEAR(Volume(Union(a, b)) + common, Volume(a) + Volume(b), 1e-4) << round;
    EXPECT_NEAR(Volume(Subtract(a, b)) + common, Volume(a), 1e-4) << round;
  }
}

TEST_F(Solids, FoldsGiveTheSolidsOfThePlainTreesInFewerPolygonsAndAreWrittenClosed) {
  // Each cylinder runs from y = -1 to 3 through a plate from 0 to 2, so its ends never lie in the
  // plate's faces. With centres 5 apart and a radius of 1.5, neighbouring holes leave 2 between
  // them.
  const auto hole = [](int i, int j) {
    return *Cylinder({.from = {2.5 + 5 * i, -1, 2.5 + 5 * j},
                      .to = {2.5 + 5 * i, 3, 2.5 + 5 * j},
                      .radius = 1.5,
                      .resolution = 32});
  };
  std::vector<CSG> holes;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) holes.push_back(hole(i, j));
  }
  std::vector<CSG> spheres;
  // Centres 1.5 apart with radius 1 make each sphere overlap the next.
  for (int i = 0; i < 10; ++i) spheres.push_back(Sphere({.center = {1.5 * i, 0, 0}}));
  std::vector<CSG> balls;
  for (int i = 0; i < 4; ++i) {
    // The two bits of i put the balls at the corners of a square of side 0.4. A radius of 3.5
    // reaches past the cube's faces at 3 but not to its edges, so those are cut away.
    balls.push_back(
        Sphere({.center = Vec3(i & 1, i >> 1, 0) * 0.4, .radius = 3.5, .resolution = 16}));
  }
  const struct {
    Operation operation;
    CSG first;
    std::vector<CSG> others;
    /// What is left of each face of a convex solid is one convex polygon.
    bool fewer = true;
  } cases[] = {
      {Operation::Subtract, *Cube({.corner1 = Vec3{}, .corner2 = Vec3{30, 2, 30}}), holes},
      {Operation::Union, spheres[0], {spheres.begin() + 1, spheres.end()}},
      {Operation::Intersect, *Cube({.radius = Vec3(3)}), balls, false},
  };
  for (const auto& [operation, first, others, fewer] : cases) {
    CSG plain = first;
    CSG ours = first;
    for (const CSG& other : others) {
      // Each fold goes on from its own last result, so the two are compared after all the steps
      // and not after each one.
      plain = OnTrees(operation, plain, other);
      ours = Apply(operation, std::move(ours), other);
    }
    const auto row = static_cast<int>(operation);
    EXPECT_NEAR(Volume(ours), Volume(plain), 1e-9 * Volume(plain)) << row;
    const math::Box bounds = Bounds(plain);
    EXPECT_THAT(Bounds(ours), Spans(bounds.min, bounds.max)) << row;
    // The added 1 turns "at most" into "fewer than": with 10 polygons against 10 the check fails.
    EXPECT_LE(ours.GetPolygonCount() + (fewer ? 1 : 0), plain.GetPolygonCount()) << row;
    ASSERT_TRUE(ours.SaveAsSTL(data_ / "fold.stl"));
    EXPECT_EQ(test::OpenAndBackwardEdges(data_ / "fold.stl"), std::make_pair(0, 0)) << row;
  }
}

TEST_F(Solids, VolumesAreThoseOfThePlainTreesWhereOperandsPartlyMeet) {
  Random random(12345);
  for (int round = 0; round < 300; ++round) {
    const Vec3 shift{random.Real() * 3 - 1.5, random.Real() * 3 - 1.5, random.Real() * 3 - 1.5};
    CSG a = RandomSolid(random);
    // Every third round gives the first solid a ball and every fifth shrinks the second; round 15
    // does both.
    if (round % 3 == 0)
      a = Union(a, Sphere({.center = shift / 2.0, .radius = 0.7, .resolution = 12}));
    CSG b = RandomSolid(random);
    b.Transform(Matrix4::Compose(Vec3(round % 5 == 0 ? 0.3 : 1), Quaternion{}, shift));
    for (const Operation operation :
         {Operation::Union, Operation::Subtract, Operation::Intersect}) {
      const double plain = Volume(OnTrees(operation, a, b));
      // The margin is relative for volumes above 1 and fixed below that: 8e-6 for a volume of 8,
      // and 1e-6 for 0.01.
      EXPECT_NEAR(Volume(Apply(operation, a, b)), plain, 1e-6 * std::max(1.0, std::abs(plain)))
          << round << " " << static_cast<int>(operation);
    }
  }
}

TEST_F(Solids, PolygonsApartFromTheOtherOperandPassUnchanged) {
  const CSG a = *Cube();
  const CSG b = *Cube({.center = Vec3(10)});
  const CSG both = Union(a, b);
  ASSERT_EQ(both.GetPolygonCount(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    // The result lists the six faces of a and then those of b, so polygon 8 is face 2 of b.
    const CSGPolygon& given = (i < 6 ? a : b).GetPolygons()[i % 6];
    EXPECT_EQ(Corners(both.GetPolygons()[i]), Corners(given)) << i;
    EXPECT_EQ(both.GetPolygons()[i].Origin(), given.Origin()) << i;
  }
  EXPECT_EQ(Subtract(a, b).GetPolygonCount(), 6u);
  EXPECT_EQ(Intersect(a, b).GetPolygonCount(), 0u);
}

TEST_F(Solids, ASolidInsideAnotherIsCutThoughNoFaceOfTheOtherIsNearIt) {
  const CSG big = *Cube({.radius = Vec3(10)});
  const CSG ball = Sphere({.resolution = 8});
  const double ballVolume = Volume(ball);
  const CSG both = Union(big, ball);
  // The ball is swallowed whole, so just the six faces of the big cube remain.
  EXPECT_EQ(both.GetPolygonCount(), 6u);
  EXPECT_NEAR(Volume(both), 8000, 1e-9);
  EXPECT_NEAR(Volume(Subtract(big, ball)), 8000 - ballVolume, 1e-9);
  EXPECT_NEAR(Volume(Intersect(big, ball)), ballVolume, 1e-9);
  EXPECT_EQ(Subtract(ball, big).GetPolygonCount(), 0u);
}

TEST_F(Solids, FragmentsOfOnePolygonAreJoinedWhereTheyFormAConvexOne) {
  CSGPolygon square = CSGPolygon::FromPoints({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  square.SetColor({1, 0, 0});
  // Split returns the side the normal points to first, so left covers x from 1 to 2 and right
  // covers 0 to 1. In the same way leftLow is the half of left with y above 1.
  const auto [left, right] = square.Split({.normal = {1, 0, 0}, .w = 1});
  const auto [leftLow, leftHigh] = left.Split({.normal = {0, 1, 0}, .w = 1});
  // This half would complete the square with left, and differs from right in its colour alone.
  CSGPolygon blue = right;
  blue.SetColor({0, 0, 1});
  CSGPolygon other = CSGPolygon::FromPoints({{2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}});
  const struct {
    Polygons polygons;
    std::size_t joined;
  } cases[] = {
      {{right, leftLow, leftHigh}, 1},
      // The first two would not be convex, but the third makes them so.
      {{leftHigh, right, leftLow}, 1},
      {{leftLow, right}, 2},
      {{blue, left}, 2},
      {{right, other}, 2},
  };
  for (const auto& [polygons, joined] : cases) {
    Polygons merged = polygons;
    MergeNeighbours(merged);
    ASSERT_EQ(merged.size(), joined) << polygons.size();
    if (joined == 1) {
      EXPECT_THAT(Corners(merged[0]), testing::UnorderedElementsAreArray(Corners(square)));
      EXPECT_EQ(merged[0].GetPlane(), square.GetPlane());
      EXPECT_EQ(merged[0].GetColor(), square.GetColor());
    }
  }

  // Cut apart by a tree and all kept, it is the polygon it was, facing the way it faces now.
  FragmentLedger ledger;
  // The triangle lies in the plane x = 1 and comes first, so the tree cuts the square, which runs
  // from x = 0 to 2, in two.
  Polygons given{CSGPolygon::FromPoints({{1, 0, -1}, {1, 0, 1}, {1, 1, 0}}), square};
  // The ledger has to know the polygons before the tree cuts them, or it could not tell which
  // fragments belong together.
  ledger.Enter(given);
  CSGBSPNode tree(given, &ledger);
  tree.Invert();
  const Polygons rejoined = ledger.Rejoined(std::move(tree).AllPolygons());
  ASSERT_EQ(rejoined.size(), 2u);
  CSGPolygon flipped = square;
  flipped.Flip();
  EXPECT_EQ(Corners(rejoined[1]), Corners(flipped));
  EXPECT_EQ(rejoined[1].GetPlane(), flipped.GetPlane());
}

TEST_F(Solids, AnEmptyOperandIsNothingRatherThanEverything) {
  const CSG cube = *Cube();
  EXPECT_DOUBLE_EQ(Volume(Union({}, cube)), 8);
  EXPECT_DOUBLE_EQ(Volume(Union(cube, {})), 8);
  EXPECT_DOUBLE_EQ(Volume(Subtract(cube, {})), 8);
  EXPECT_EQ(Subtract({}, cube).GetPolygonCount(), 0u);
  EXPECT_EQ(Intersect({}, cube).GetPolygonCount(), 0u);
  EXPECT_EQ(Intersect(cube, {}).GetPolygonCount(), 0u);
  // The cube counts 24 vertices, four for each of its six faces.
  EXPECT_THAT(NewLog(), HasSubstr("CSG:intersect: vertex length of aa:24,bb:0\n"
                                  "CSG:intersect: vertex length of a:4,b:0\n"));
}

TEST_F(Solids, ATreeAsDeepAsTwentyThousandFacesOverflowsNoStack) {
  // Behind each face of a convex solid lie all its other faces, so the tree is nearly a chain and
  // recursion would go one call deeper per face. The box covers y from 0 to 2 and leaves the lower
  // half of the sphere, 2π/3.
  const CSG half = Subtract(Sphere({.resolution = 200}), *Cube({.center = Vec3{0, 1, 0}}));
  EXPECT_NEAR(Volume(half), 2 * math::kPi / 3, 2e-3);
}

TEST_F(Solids, PrimitivesAreClosedAndFaceOutwards) {
  // The area of a regular polygon with 32 corners on a unit circle: 32 triangles of sin(2π/32) / 2
  // each, about 3.121.
  const double disc = 16 * std::sin(math::kPi / 16);
  const struct {
    std::optional<CSG> solid;
    std::size_t polygons;
    // The volume is signed: a box with one negative radius is turned inside out and gives -8. The
    // cylinder that widens from 1 to 2 over a height of 2 gives 2/3 * (1 + 2 + 4) = 14/3 discs.
    double volume;
    double margin = 1e-9;
  } cases[] = {
      {Cube({.corner2 = Vec3{2, 4, 6}}), 6, 48},
      {Cube({.radius = Vec3{-1, 1, 1}}), 6, -8},
      {Sphere(), 512, 4.19, 0.1},
      {Sphere({.resolution = 10}), 60, 3.7, 0.1},
      {Sphere({.radius = 3, .resolution = 1}), 8, 36},
      {Cylinder(), 96, 2 * disc},
      {Cylinder({.from = {1, 1, 1}, .to = {4, 1, 1}, .radiusStart = 0}), 64, disc},
      {Cylinder({.radiusEnd = 2}), 128, 14 * disc / 3},
      {RoundedCube({.roundradius = Vec3(1), .resolution = 4}), 8, 4.0 / 3},
      {RoundedCube({.roundradius = Vec3(0.5), .resolution = 64}), 2246, 4 + 11 * math::kPi / 12,
       0.01},
      {Polyhedron({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 6}},
                  {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}}),
       4, 1},
  };
  for (const auto& [solid, polygons, volume, margin] : cases) {
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->GetPolygonCount(), polygons);
    EXPECT_NEAR(Volume(*solid), volume, margin);
    EXPECT_TRUE(test::IsClosed(solid->ToMesh())) << volume;
  }
  EXPECT_THAT(Cylinder()->GetPolygons()[0].Vertices()[1].pos, IsNear(0, -1, 1));
}

TEST_F(Solids, PrimitivesRefuseWhatTheyCannotUse) {
  // A centre and a corner are two ways to describe a box, and giving both is refused.
  const Extent<Vec3> both{.center = Vec3{}, .corner1 = Vec3{}};
  ExpectRefused(Cube(both), "CSGFactory.cube: should either give a radius and center");
  ExpectRefused(RoundedCube({both}), "CSGFactory: roundedCube: should either give");
  ExpectRefused(RoundedCube({.roundradius = Vec3(2)}), "roundradius <= radius!");
  ExpectRefused(Cylinder({.radiusEnd = -1}), "Radius should be non-negative");
  ExpectRefused(Cylinder({.radius = 0}), "Either radiusStart or radiusEnd should be positive");
  ExpectRefused(Cylinder({.from = {}, .to = {}}), "from and to should differ");
  // Three points have the indices 0 to 2, so the face's 3 points at nothing.
  EXPECT_THROW(Polyhedron({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}), ModelError);
  EXPECT_THROW(Sphere({.resolution = std::numeric_limits<int>::max()}), ModelError);
}

TEST_F(Solids, AMeshKeepsTheColoursOfCutPolygonsAndIsSavedAsStl) {
  CSG corner = *Cube({.corner1 = Vec3(0), .corner2 = Vec3(1)});
  corner.SetColor({1, 0, 0});
  // Indices count from 1, and a face of four corners becomes a fan of two triangles around its
  // first.
  EXPECT_THAT(std::span(corner.ToMesh().indices.data(), 6), ElementsAre(1, 2, 3, 1, 3, 4));

  const CSG solid = Subtract(*Cube(), corner);
  const common::Mesh mesh = solid.ToFlatMesh({0, 0, 1});
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    // The walls of the notch lie in planes through the origin, so position and normal have a
    // product of 0 there; on the outer faces it is 1. The walls keep the red of the solid that cut
    // them, and the uncoloured rest takes the colour passed in.
    const bool inNotch = glm::dot(mesh.vertices[i], mesh.normals[i]) == 0;
    EXPECT_EQ(mesh.colors[i], inNotch ? Rgb(1, 0, 0) : Rgb(0, 0, 1));
  }

  ASSERT_TRUE(solid.SaveAsSTL(data_ / "new/solid.stl"));
  EXPECT_NEAR(test::ReadWithAdmesh(data_ / "new/solid.stl").volume, 7, 1e-5);
  // The path treats an existing file as a folder; saving reports that with false and does not
  // throw.
  EXPECT_FALSE(solid.SaveAsSTL(data_ / "new/solid.stl/inside.stl"));
}

}  // namespace
}  // namespace tovimar::cad
