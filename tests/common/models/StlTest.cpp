/*
 * Checks the STL writers by their exact text and by reading written files back. The first tests
 * compare the text of hand-made triangles, for the change of axes and the rounding. The later ones
 * build solids with helpers, write them into a temporary folder and let other readers look for
 * unpaired edges and measure volume and bounds. Some of the solids are hard to write as closed
 * ones, such as a cube with split edges.
 */
#include "common/models/Stl.h"
#include "tests/support/Near.h"
#include "tests/support/TempFolder.h"
#include "tests/support/models/Measure.h"

namespace tovimar::common {
namespace {

TEST(Stl, TextHasZUpUnlessAskedOtherwise) {
  // Going from Y up to Z up swaps the last two coordinates. That mirrors the shape, so the corner
  // order is turned as well: the second corner (0, 2, 1) becomes (0, 1, 2) and is written last.
  // The 1e-7 rounds to 0.000000.
  const Triangle top[] = {{{{0, 2, 0}, {0, 2, 1}, {-0.5, 2, 1e-7}}}};
  EXPECT_EQ(ToStlText(top),
            "solid Dunmere\n"
            " facet normal 0.000000 0.000000 -1.000000\n"
            "  outer loop\n"
            "  vertex 0.000000 0.000000 2.000000\n"
            "  vertex -0.500000 0.000000 2.000000\n"
            "  vertex 0.000000 1.000000 2.000000\n"
            "  endloop\n"
            " endfacet\n"
            "endsolid Dunmere\n");
  EXPECT_THAT(ToStlText(top, UpAxis::Y),
              testing::HasSubstr("normal 0.000000 -1.000000 0.000000\n  outer loop\n"
                                 "  vertex 0.000000 2.000000 0.000000\n"
                                 "  vertex 0.000000 2.000000 1.000000\n"));
  EXPECT_EQ(ToStlText({}), "solid Dunmere\nendsolid Dunmere\n");
}

TEST(Stl, NumbersAreRoundedAsPrintfRoundsThem) {
  // These sit where rounding to six decimals is easy to get wrong: 0.0078125 is an exact tie in
  // binary, 0.9999996 carries into the whole part, and -1e300 fits no built-in integer.
  for (const double number : {0.0000005, 0.0000015, 2.5000005, 0.9999996, -12.000034, 0.0078125,
                              999999.9999999, 123456789012.345678, -1e300}) {
    const Triangle corner[] = {{{{number, 0, 0}, {number, 1, 0}, {number, 0, 1}}}};
    EXPECT_THAT(ToStlText(corner), testing::HasSubstr("vertex " + std::to_string(number) + " "));
  }
  // A corner at -0 is the one at 0.
  const Triangle nearZero[] = {{{{-0.0000001, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
  // Here the writer departs from printf, which would print -0.0000001 as -0.000000.
  EXPECT_THAT(ToStlText(nearZero), testing::Not(testing::HasSubstr("-0.000000")));
}

/// A unit cube whose back face is cut at two points of its top edge and whose right face at the
/// middle of its top edge, where one triangle of the top face is not cut; with a corner at -0 and
/// a triangle without area on an edge.
std::vector<Triangle> CubeWithASeam() {
  using math::Vec3;
  const Vec3 corner[8] = {{0, 0, -0.0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                          {0, 0, 1},    {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const Vec3 back[2] = {{1.0 / 3, 1, 1}, {2.0 / 3, 1, 1}};
  const Vec3 right{1, 0.5, 1};
  // The top triangle 5, 6, 7 runs past all three cut points, two on its edge 6-7 and one on 5-6.
  // The last triangle has no area, and its edges 7 to back[0] and back[0] to back[1] run the same
  // way as in the back face, so they cannot pair with those.
  std::vector<Triangle> triangles = {{corner[0], corner[2], corner[1]},
                                     {corner[0], corner[3], corner[2]},
                                     // The top face, z = 1.
                                     {corner[5], corner[6], corner[7]},
                                     {corner[5], corner[7], corner[4]},
                                     {corner[0], corner[1], corner[5]},
                                     {corner[0], corner[5], corner[4]},
                                     // The right face, x = 1.
                                     {corner[1], corner[2], right},
                                     {corner[2], corner[6], right},
                                     {corner[1], right, corner[5]},
                                     {corner[0], corner[4], corner[7]},
                                     {corner[0], corner[7], corner[3]},
                                     // The back face, y = 1.
                                     {corner[3], corner[7], back[0]},
                                     {corner[3], back[0], back[1]},
                                     {corner[3], back[1], corner[2]},
                                     {back[1], corner[6], corner[2]},
                                     {corner[7], back[0], back[1]}};
  return triangles;
}

TEST(Stl, WhatIsWrittenIsClosedWhereTheTrianglesBoundASolid) {
  const std::vector<Triangle> triangles = CubeWithASeam();
  const test::TempFolder folder;
  std::vector<Mesh> meshes(1);
  for (const Triangle& triangle : triangles) {
    for (const math::Vec3& corner : triangle) {
      meshes[0].vertices.push_back(corner);
      // Indices count from one, hence the size after the push. No two triangles share a vertex, so
      // neighbours can be found by position alone.
      meshes[0].indices.push_back(static_cast<std::uint32_t>(meshes[0].vertices.size()));
    }
  }
  const auto saved = SaveAsStlText(folder / "saved.stl", meshes);
  ASSERT_TRUE(saved);
  // What is written is counted after the seam is cut.
  const std::string written = test::ReadFile(folder / "saved.stl");
  std::size_t facets = 0;
  for (std::size_t at = written.find("facet normal"); at != std::string::npos;
       at = written.find("facet normal", at + 1)) {
    ++facets;
  }
  EXPECT_EQ(*saved, facets);
  test::WriteFile(folder / "text.stl", ToStlText(triangles));
  test::WriteFile(folder / "binary.stl", ToStlBinary(triangles));
  for (const char* name : {"saved.stl", "text.stl", "binary.stl"}) {
    EXPECT_EQ(test::OpenAndBackwardEdges(folder / name), std::make_pair(0, 0)) << name;
    EXPECT_NEAR(test::ReadWithAdmesh(folder / name).volume, 1, 1e-6) << name;
  }
  EXPECT_THAT(ToStlText(triangles), testing::Not(testing::HasSubstr("-0.000000")));
}

/// The twelve triangles of a box, counter-clockwise seen from outside.
std::vector<Triangle> Box(const math::Vec3& low, const math::Vec3& high) {
  // Bit 0 picks low or high for x, bit 1 for y and bit 2 for z: 5, binary 101, is {high.x, low.y,
  // high.z}.
  const auto at = [&](int bits) {
    return math::Vec3{bits & 1 ? high.x : low.x, bits & 2 ? high.y : low.y,
                      bits & 4 ? high.z : low.z};
  };
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<Triangle> triangles;
  for (const auto& face : faces) {
    triangles.push_back({at(face[0]), at(face[1]), at(face[2])});
    triangles.push_back({at(face[0]), at(face[2]), at(face[3])});
  }
  return triangles;
}

TEST(Stl, SolidsThatTouchAlongAnEdgePartThere) {
  const test::TempFolder folder;
  // Two, three and four boxes about one edge, a box on a box, and boxes that share a corner only.
  const std::vector<std::vector<math::Vec3>> layouts = {
      {{0, 0, 0}, {1, 1, 1}, {1, 1, 0}, {2, 2, 1}},
      {{0, 0, 0}, {1, 1, 1}, {1, 1, 0}, {2, 2, 1}, {1, -1, 0}, {2, 0, 1}},
      {{0, 0, 0}, {1, 1, 1}, {1, 1, 0}, {2, 2, 1}, {-1, 1, 0}, {0, 2, 1}, {1, -1, 0}, {2, 0, 1}},
      {{0, 0, 0}, {1, 1, 1}, {0, 0, 1}, {1, 1, 2}},
      {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 2, 2}},
  };
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    std::vector<Triangle> triangles;
    // Two entries, the low and the high corner, make one box. In the first layout both boxes have
    // the edge from (1, 1, 0) to (1, 1, 1), so four facets meet there and each direction of the
    // edge occurs twice.
    for (std::size_t k = 0; k < layouts[i].size(); k += 2) {
      std::ranges::copy(Box(layouts[i][k], layouts[i][k + 1]), std::back_inserter(triangles));
    }
    test::WriteFile(folder / "boxes.stl", ToStlText(triangles));
    EXPECT_THAT(test::EdgesWithoutOneTwin(folder / "boxes.stl"), testing::IsEmpty()) << i;
    EXPECT_EQ(test::OpenAndBackwardEdges(folder / "boxes.stl"), std::make_pair(0, 0)) << i;
    // Each box has volume 1, so the sum is the number of boxes, and parting them may hardly change
    // it.
    EXPECT_NEAR(test::ReadWithAdmesh(folder / "boxes.stl").volume,
                static_cast<double>(layouts[i].size()) / 2, 1e-6)
        << i;
  }
}

TEST(Stl, AnotherReaderFindsAMirroredMeshOutsideOut) {
  // The tetrahedron has volume 1/6, and the scaling multiplies it by 2 * 3 = 6, giving 1. The -1
  // mirrors it, which turns the corner order over and would leave the faces pointing inwards if
  // nothing turned it back.
  const Mesh tetrahedron{.worldMatrix = math::Matrix4::Scaling({-1, 2, 3}),
                         .vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                         .indices = {1, 3, 2, 1, 2, 4, 1, 4, 3, 2, 3, 4}};
  const std::vector<Triangle> triangles = test::PlacedTriangles({&tetrahedron, 1});
  const test::TempFolder folder;
  for (const std::string& content : {ToStlText(triangles), ToStlBinary(triangles)}) {
    test::WriteFile(folder / "a.stl", content);
    const test::StlReport report = test::ReadWithAdmesh(folder / "a.stl");
    EXPECT_NEAR(report.volume, 1, 1e-5);
    EXPECT_THAT(report.bounds.min, test::IsNear(-1, 0, 0));
    // Y and Z are swapped in the file, so the extent 3 along Z is read as y.
    EXPECT_THAT(report.bounds.max, test::IsNear(0, 3, 2));
  }
  // An empty binary file has 84 bytes: a header of 80 that begins with the 7 letters, and a facet
  // count of 0 in the last 4.
  EXPECT_EQ(ToStlBinary({}), "Dunmere" + std::string(77, '\0'));
}

}  // namespace
}  // namespace tovimar::common
