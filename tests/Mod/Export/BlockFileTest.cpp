/*
 * Checks block files in both written forms and the surface built from their rows. Rows are written
 * and parsed back, or parsed from hand-made text, and BMaxModel turns them into faces and
 * triangles whose number and bounds can be counted by hand. The last test pins the corner tables
 * that such faces are drawn with.
 */
#include <gmock/gmock.h>

#include "common/models/blocks/BMaxModel.h"
#include "common/models/blocks/BlockFile.h"
#include "tests/support/kelvo/Blocks.h"

namespace tovimar::common {
namespace {

using test::BlockFileOf;
using test::Rows;
using test::Solid;

math::Box BoundsOf(const BMaxModel& model) {
  math::Box box;
  for (const Triangle& triangle : model.Triangles()) {
    for (const math::Vec3& corner : triangle) box.Extend(corner);
  }
  return box;
}

TEST(BlockFileTest, KeepsAbsentFieldsAndEntitiesThroughTheCompactForm) {
  // The text holds quotes, a line break and the end mark of a CDATA section, all of which must
  // survive the round trip.
  const Value sign = Record{{"name", "entity"}, {"1", "a < b & \"c\"\n]]>"}};
  const Rows rows = {{{-3, 0, 2}}, {{1, 2, 3}, 10, 4095}, {{0, 0, 0}, 211, std::nullopt, sign}};
  EXPECT_EQ(BlockFile::Parse(ToCompactBlockFile(rows))->rows, rows);
}

// A missing id is written as 10 with data 15, while a given id without data gets 0. Values that
// are present stay as they are.
TEST(BlockFileTest, ThePlainFormFillsInIdAndData) {
  EXPECT_EQ(ToPlainBlockFile(Rows{{{0, 0, 0}, 10, 4095}, {{1, 0, 0}}, {{-2, 0, 0}, 57}}),
            "<kx:blocktemplate>\n<kx:blocks>\n{\n  {0,0,0,10,4095},\n  {1,0,0,10,15},\n"
            "  {-2,0,0,57,0},\n}\n</kx:blocks>\n</kx:blocktemplate>");
}

TEST(BlockFileTest, OnlyTwoSpellingsTurnScalingOff) {
  for (const auto& [word, scales] :
       {std::pair("false", false), {"False", false}, {"FALSE", true}, {"0", true}}) {
    // The rows also show that a comma after the last one and a Windows line break are accepted.
    const auto text = BlockFileOf("{{0,0,0},\r\n}", fmt::format("auto_scale='{}'", word));
    EXPECT_EQ(BlockFile::Parse(text)->autoScale, scales) << word;
  }
}

TEST(BlockFileTest, RefusesWhatIsNoListOfRows) {
  EXPECT_FALSE(BlockFile::Parse("<kx:blocktemplate/>"));
  // Coordinates must be whole and three to a row. The last two lists have proper rows but lie too
  // far apart; the first of them spans more than a signed 32-bit number can hold.
  for (const char* rows : {"", "7", "{{0,0,0}", "os.exit()", "{{0,0}}", "{{0,0,0.5}}",
                           "{{0,0,-2147483648},{0,0,2147483647}}", "{{0,0,0},{3000000,0,0}}"}) {
    EXPECT_FALSE(BlockFile::Parse(BlockFileOf(rows))) << rows;
  }
}

TEST(BlockSurfaceTest, ShowsOnlyUncoveredFacesAlsoInWideModels) {
  Rows hollow = Solid({3, 3, 3});
  EXPECT_EQ(BMaxModel(hollow).Faces().size(), 54);
  // Index 13 is the middle of the 27 blocks. It shows no face itself, but without it six
  // neighbours gain one each, so 54 becomes 60.
  hollow.erase(hollow.begin() + 13);
  EXPECT_EQ(BMaxModel(hollow).Faces().size(), 60);
  // The model is wider than the 256 positions a single byte can tell apart.
  EXPECT_EQ(BMaxModel(Solid({257, 1, 2})).Faces().size(), 2 * (257 * 2 + 257 + 2));

  // Two rows for the same place make one block, and the later row wins.
  const BMaxModel repeated(Rows{{{5, 5, 5}, 10, 1}, {{5, 5, 5}, 10, 2}});
  ASSERT_EQ(repeated.Faces().size(), 6);
  EXPECT_EQ(repeated.Faces().front().blockData, 2);
}

// The blocks start far from the origin, yet the model is centred in x and z and stands on y = 0.
// With scaling off, the unit is ignored and an edge is 1.
TEST(BlockSurfaceTest, IsCentredOnTheFloorAndScaled) {
  const Rows three = {{{-11, 7, 0}}, {{-10, 7, 0}}, {{-9, 7, 0}}};
  const auto withBlock = [](double edge) {
    return math::Box{{-1.5 * edge, 0, -edge / 2}, {1.5 * edge, edge, edge / 2}};
  };
  EXPECT_EQ(BoundsOf(BMaxModel(three)), withBlock(0.25));
  EXPECT_EQ(BoundsOf(BMaxModel(three, {.unit = 10})), withBlock(10));
  EXPECT_EQ(BoundsOf(BMaxModel(three, {.autoScale = false, .unit = 10})), withBlock(1));
}

TEST(CubeTablesTest, CornersHaveTheirMasksAndTextureCoordinates) {
  constexpr std::array<std::uint32_t, 24> kMasks = {
      0x20003, 0x1000a, 0x100c, 0x2005, 0x80110, 0x20011, 0x2041,  0x8140,
      0x40a00, 0x80300, 0x8500, 0x4c00, 0x40220, 0x10022, 0x20012, 0x80210,
      0x8440,  0x2044,  0x1084, 0x4480, 0x4880,  0x1088,  0x10028, 0x40820};
  for (std::size_t i = 0; i < kMasks.size(); ++i) {
    // Four corners follow each other for each of the six faces, so entry 13 is corner 1 of face 3.
    EXPECT_EQ(BlockModel::AmbientMask(BlockModel::kFaces[i / 4], i % 4), kMasks[i]) << i;
  }
  EXPECT_EQ(BlockModel::TextureCoordinate(0, BlockModel::kTop, 3), math::Vec2(1, 1));
  EXPECT_EQ(BlockModel::TextureCoordinate(3, BlockModel::kBottom, 1), math::Vec2(0.5, 0));
  EXPECT_EQ(BlockModel::TextureCoordinate(4, BlockModel::kLeft, 2), math::Vec2(1, 0.5));
  EXPECT_EQ(BlockModel::TextureCoordinate(6, BlockModel::kBottom, 1), math::Vec2(0.625, 1));
}

}  // namespace
}  // namespace tovimar::common
