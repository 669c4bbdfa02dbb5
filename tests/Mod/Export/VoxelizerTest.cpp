/*
 * Checks the way from triangles to blocks step by step: the overlap test of a triangle and a box,
 * the readers, the voxelizer, the service that divides a job among workers, and the entry that
 * works on files. Voxelize calls the voxelizer directly, while Finish starts a job and runs the
 * runtime until its callback has come. The service takes one job at a time, so a test has to
 * finish one before it starts another.
 */
#include "Mod/ModelVoxelizer/bmax/Collision.h"
#include "Mod/ModelVoxelizer/services/ModelVoxelizer.h"
#include "Mod/ModelVoxelizer/services/Readers.h"
#include "Mod/ModelVoxelizer/services/VoxelizeFile.h"
#include "Mod/ModelVoxelizer/services/Worker.h"
#include "engine/data/Encoding.h"
#include "host/ui/PageManager.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/kelvo/Blocks.h"

namespace tovimar::voxelizer {
namespace {

using math::Vec3;
using testing::HasSubstr;

// One triangle with awkward but valid spelling: CRLF, a tab and an exponent. The three extra
// numbers of each vertex are its colour. "1e0" occurs just once, and the test of the readers
// relies on that to replace a single number.
constexpr char kFacet[] =
    "solid s\r\nfacet normal 0 0 1\r\n outer loop\r\n  vertex 0 0 0 0 0.5 1\r\n"
    "  vertex 1e0 0 0 0 0.5 1\r\n  vertex\t0 1 0 0 0.5 1\r\n endloop\r\nendfacet\r\nendsolid s";

const std::string kCube = test::BlockFileOf("{{0,0,0,10,4095}}");

class VoxelizerTest : public test::RuntimeTest {
 protected:
  static test::Rows Voxelize(const PolygonList& input, int length) {
    return ModelVoxelizer::BuildBMaxModelBlocks(input.polygons, input.aabb, length);
  }

  // The callback comes after Start has returned, so the runtime must run before there is a result.
  VoxelizeResult Finish(VoxelizeRequest request) {
    std::optional<VoxelizeResult> result;
    EXPECT_TRUE(service_.Start(std::move(request), [&](const auto& given) { result = given; }));
    EXPECT_TRUE(RunUntil([&] { return result.has_value(); }));
    return result.value();
  }

  ModelVoxelizerService& service_ = Use<ModelVoxelizerService>();
};

TEST(CollisionTest, TouchingCountsAndEachKindOfAxisSeparates) {
  // The far corner of the box has x + y + z = 3, so the plane at 4 misses it and the one at 2.5
  // cuts it. In the sixth case the bounding boxes overlap, but x + y is at least 3 in the triangle
  // and at most 2 in the box, which only an axis across an edge reveals. The last triangle has
  // shrunk to a line.
  const std::pair<common::Triangle, bool> cases[] = {
      {{{{4, 0, 0}, {0, 4, 0}, {0, 0, 4}}}, false},
      {{{{2.5, 0, 0}, {0, 2.5, 0}, {0, 0, 2.5}}}, true},
      {{{{1, 0, 0}, {1, 1, 0}, {1, 0, 1}}}, true},
      {{{{1.0000001, 0, 0}, {1.0000001, 1, 0}, {1.0000001, 0, 1}}}, false},
      {{{{3, -5, 0}, {3, 5, 0}, {-5, 5, 0}}}, true},
      {{{{3, 0, 0}, {0, 3, 0}, {3, 3, 0}}}, false},
      {{{{-3, 0, 0}, {3, 0, 0}, {3, 0, 0}}}, true},
  };
  for (std::size_t i = 0; const auto& [triangle, overlaps] : cases) {
    EXPECT_EQ(Collision::IsIntersectionTriangleAABB(triangle, {Vec3(0), Vec3(1)}), overlaps) << i++;
  }
}

TEST_F(VoxelizerTest, FillsTheShellAndOneCellBeyondTheFarEnd) {
  // Cells run from 0 to length inclusive, and the inside stays empty: for 4 that is 5^3 - 3^3 =
  // 98. A negative length counts as 1.
  for (const auto& [length, cells] : {std::pair(-3, 8), {1, 8}, {2, 26}, {4, 98}}) {
    EXPECT_EQ(Voxelize(LoadBMax(kCube), length).size(), cells) << length;
  }
  // The flat triangle covers 5 + 4 + 3 + 2 + 1 cells.
  EXPECT_EQ(Voxelize(LoadStl(kFacet), 4).size(), 15);
  // The length is capped at 256.
  EXPECT_EQ(Voxelize(LoadStl(kFacet), 1000).back().pos.x, 256);

  PolygonList point;
  point.Add(Polygon(3));
  EXPECT_TRUE(Voxelize(point, 4).empty());
}

TEST_F(VoxelizerTest, TheFirstPolygonColoursACell) {
  PolygonList input = LoadColorStl(kFacet);
  input.Add(LoadStl(kFacet).polygons.front());
  // Both polygons cover the same cells, and the first one wins. Its green of 0.5 becomes 7 of 15,
  // hence 0x07f.
  for (const auto& row : Voxelize(input, 2)) EXPECT_EQ(row.blockData, 0x07f);
  EXPECT_EQ(Voxelize(LoadStl(kFacet), 2).front().blockData, 0xf00);
  EXPECT_EQ(Voxelize(LoadBMax(kCube), 2).front().blockData, std::nullopt);
}

TEST_F(VoxelizerTest, ReadersDropWhatIsNotAFiniteTriangle) {
  for (const char* number : {"nan", "inf", "1e999", "x"}) {
    // The first copy of the facet is spoilt and the second intact. The dropped one must not widen
    // the box either.
    const auto input = LoadStl(text::ReplaceAll(kFacet, "1e0", number) + kFacet);
    EXPECT_EQ(input.polygons.size(), 1) << number;
    EXPECT_EQ(input.aabb, (math::Box{{0, 0, 0}, {1, 1, 0}}));
  }
  // Indices count from 1. Of the triples only 1, 2, 3 is usable: 99 and 0 are out of range, corner
  // 4 is not a number, and the final 1 is an incomplete triple.
  const common::Mesh mesh{.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, Vec3(std::nan(""))},
                          .indices = {1, 2, 3, 1, 2, 99, 0, 1, 2, 1, 2, 4, 1}};
  EXPECT_EQ(LoadCsg({&mesh, 1}).polygons.size(), 1);
}

TEST_F(VoxelizerTest, TheServiceGivesPreviewBlocksAndMesh) {
  const VoxelizeResult preview = Finish({.buffer = kFacet});
  EXPECT_THAT(preview.previewStlContent, HasSubstr("facet normal 0.000000 0.000000 1.000000"));
  EXPECT_FALSE(preview.content || preview.meshContent);

  const VoxelizeResult full = Finish({.buffer = base64::Encode(kFacet),
                                      .base64 = true,
                                      .inputFormat = InputFormat::ColorStl,
                                      .outputFormat = OutputFormat::BMax});
  EXPECT_EQ(base64::Decode(full.previewStlContent), preview.previewStlContent);
  EXPECT_THAT(base64::Decode(full.content.value()).value(), HasSubstr("  {1,0,0,10,127},\n"));
  // The three cells form an L with 3 faces above, 3 below and 8 around, each of six indices.
  EXPECT_EQ(full.meshContent->indices.size(), 14 * 6);
  EXPECT_EQ(full.meshContent->colors.at(0), Vec3(0, 7 / 15.0, 1));

  EXPECT_EQ(Finish({.buffer = "no facets"}).previewStlContent, "solid Dunmere\nendsolid Dunmere\n");
}

TEST_F(VoxelizerTest, SeveralWorkersGiveEachCellOnce) {
  service_.maxThread = 5;
  // The same count as without sharing the work, so cells reached by several workers are merged.
  EXPECT_EQ(
      Finish({.buffer = kCube, .blockLength = 4, .inputFormat = InputFormat::BMax}).blockCount, 98);
}

TEST_F(VoxelizerTest, OneJobRunsAtATimeAndItsCallbackMayStartTheNext) {
  EXPECT_FALSE(service_.Start({.buffer = kFacet, .inputFormat = InputFormat::Csg}, {}));
  bool secondFinished = false;
  // The job has to be over before its callback runs, or the Start inside would be refused like the
  // one below.
  ASSERT_TRUE(service_.Start({.buffer = kFacet}, [&](const VoxelizeResult&) {
    EXPECT_TRUE(service_.Start({.buffer = kFacet}, [&](const auto&) { secondFinished = true; }));
  }));
  EXPECT_FALSE(service_.Start({.buffer = kFacet}, {}));
  EXPECT_THAT(log_.Text(), HasSubstr("can't start.working_thread_list:1"));
  EXPECT_TRUE(RunUntil([&] { return secondFinished; }));
}

TEST_F(VoxelizerTest, InputThatCannotBeReadEndsItsJobWithTheReason) {
  service_.maxThread = 2;
  const VoxelizeResult result = Finish({.buffer = "not base64!", .base64 = true});
  EXPECT_THAT(result.error.value_or(""), HasSubstr("base64"));
  EXPECT_EQ(result.blockCount, 0);
  // A failed job must also free the service, or the next request would be refused.
  EXPECT_FALSE(service_.IsRunning());
  EXPECT_EQ(Finish({.buffer = kFacet}).error, std::nullopt);
}

TEST_F(VoxelizerTest, AWorkerAnswersAlsoWhenItCannotReadItsPolygons) {
  Value answer;
  // Takes the service's place as receiver, so that the worker's answer can be inspected.
  GetRuntime().RegisterFile(kServiceFile, [&](const Message& message) { answer = message.body; });
  Processing({.threadId = 1, .workingMainThread = "main", .polygons = "{{"});
  Settle();
  EXPECT_EQ(answer["type"], "processed");
  EXPECT_TRUE(answer["error"].IsString());
}

TEST_F(VoxelizerTest, TheTrialEntryWritesAFileAndSaysSo) {
  test::WriteFile(data_ / "in.stl", kFacet);
  // The base64 option does not affect the files: in.stl is plain text, and out.bmax loads as an
  // ordinary block file.
  voxelizer::Test("in.stl", "out.bmax",
                  {.base64 = true, .blockLength = 4, .outputFormat = OutputFormat::BMax});
  ASSERT_TRUE(RunUntil([] { return host::FindPage("MessageBox") != nullptr; }));
  EXPECT_EQ(common::BlockFile::Load("out.bmax")->rows.size(), 15);
}

}  // namespace
}  // namespace tovimar::voxelizer
