#include "common/models/Stl.h"
#include "tests/support/Near.h"
#include "tests/support/TempFolder.h"
#include "tests/support/models/Measure.h"

namespace tovimar::common {
namespace {

TEST(Stl, TextHasZUpUnlessAskedOtherwise) {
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
  for (const double number : {0.0000005, 0.0000015, 2.5000005, 0.9999996, -0.0000001, -12.000034,
                              0.0078125, 999999.9999999, 123456789012.345678, -1e300}) {
    const Triangle point[] = {{{{number, 0, 0}}}};
    EXPECT_THAT(ToStlText(point), testing::HasSubstr("vertex " + std::to_string(number) + " "));
  }
}

TEST(Stl, AnotherReaderFindsAMirroredMeshOutsideOut) {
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
    EXPECT_THAT(report.bounds.max, test::IsNear(0, 3, 2));
  }
  EXPECT_EQ(ToStlBinary({}), "Dunmere" + std::string(77, '\0'));
}

}  // namespace
}  // namespace tovimar::common
