/*
 * Builds models from hand-made block rows and checks their meshes, skeletons, skin, reduced levels
 * and animations. Small functions make one row for each kind of block. Written loads the rows into
 * a BMaxModel, saves it as out.x and reads that file back, so those checks cover the writer as
 * well, while BonesOf and SkinOf stop at the skeleton and the bone weights. Clips refer to actor
 * files in the data folder, which the fixture writes before a test runs.
 */
#include "Mod/KelvoExporter/Model/BMaxModel.h"
#include "Mod/KelvoExporter/Model/LevelOfDetail.h"
#include "Mod/KelvoExporter/Model/Skin.h"
#include "common/models/kelvo/KelvoWriter.h"
#include "engine/data/TableNotation.h"
#include "host/blocks/BlockEntity.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/kelvo/Blocks.h"
#include "tests/support/kelvo/KelvoReader.h"

namespace tovimar::kelvo {
namespace {

using common::BlockRow;
using test::KelvoFile;
using test::Rows;
using test::Solid;
using testing::ElementsAre;
using testing::FloatEq;
using testing::Pair;
using Animation = KelvoFile::Animation;

// The values are stored as block data by Repeater and Bone, so their order is part of the meaning
// and must not change.
enum Facing { kMinusX, kPlusX, kMinusZ, kPlusZ, kDown, kUp, kNowhere };

BlockRow Block(Cell pos, int color = 0xf00) { return {pos, 10, color}; }
BlockRow Wire(Cell pos) { return {pos, 189, 0}; }
BlockRow Repeater(Cell pos, Facing facing) { return {pos, 197, facing}; }
BlockRow Sign(Cell pos, std::string title) {
  return {pos, 211, 0, host::BlockEntity::NodeWith(std::move(title))};
}
// Without a name the row carries an empty Value, and the bone is then named by its place.
BlockRow Bone(Cell pos, Facing facing, std::optional<std::string> name = {}) {
  return {pos, 253, facing, name ? host::BlockEntity::NodeWith(*name) : Value()};
}
// Makes a clip whose command list ends after the given seconds and whose slot holds the actor with
// its time series. The series is inserted as an argument of fmt, so its braces are written once,
// while those of the surrounding format string are doubled.
BlockRow Clip(Cell pos, int seconds, std::string_view series = "",
              std::string_view actor = "actor.bmax") {
  const Value slot = Record{
      {"attr", Record{{"id", 10062}}},
      {"1", fmt::format("{{timeseries={{assetfile={{data={{'{}'}}}},{}}}}}", actor, series)}};
  return {pos, 228, 0, List{fmt::format("{{'/t 1 /tip\\n/t {} /end'}}", seconds), List{slot}}};
}

class KelvoModelTest : public test::RuntimeTest {
 protected:
  KelvoModelTest() {
    // The actor has a single bone, "arm", and plain.bmax has none. Key names in clips, such as
    // arm_rot, are matched to that bone.
    Save("actor.bmax", {Bone({0, 0, 0}, kDown, "arm"), Block({1, 0, 0})});
    Save("plain.bmax", {Block({0, 0, 0})});
  }

  void Save(std::string_view name, const Rows& rows) {
    test::WriteFile(data_ / name, common::ToCompactBlockFile(rows));
  }

  // Every call overwrites out.x, but the result is read before returning, so two results can be
  // compared.
  KelvoFile Written(const BMaxModel& model, std::size_t level = 0) {
    EXPECT_TRUE(common::KelvoWriter::SaveAsBinary(model.ToKelvo(level), "out.x"));
    return test::ReadKelvo(data_ / "out.x");
  }
  // Scaling is off by default, so a block measures 1 and volumes count blocks. The rows must load,
  // as the result is dereferenced unchecked.
  KelvoFile Written(const Rows& rows, const ModelOptions& options = {.autoScale = false}) {
    return Written(*BMaxModel::LoadFromBlocks(rows, options));
  }

  static std::vector<BMaxFrameNode> BonesOf(const Rows& rows) {
    NodeGrid grid = NodeGrid::FromBlocks(rows, false);
    return Skeleton(rows, grid).Bones();
  }

  /// The bone of each row; -1 for none.
  static std::vector<int> SkinOf(const Rows& rows) {
    NodeGrid grid = NodeGrid::FromBlocks(rows, false);
    CalculateBoneWeights(grid, Skeleton(rows, grid));
    std::vector<int> bones(rows.size());
    // Nodes need not come in the order of the rows, so each result is put back by the node's row
    // number.
    for (const BMaxNode& node : grid.Nodes()) bones[node.row] = node.boneIndex.value_or(-1);
    return bones;
  }
};

TEST_F(KelvoModelTest, ABoxOfOneColourIsSixRectanglesOnAStillRootBone) {
  const KelvoFile file = Written(Solid({5, 2, 3}), {});
  const double block = kBlockSize / 8;
  EXPECT_EQ(file.vertices.size(), 24);
  EXPECT_NEAR(file.Volume(), 30 * block * block * block, 1e-6);
  // The model is centred in x and z but stands on y = 0: five blocks in x run from -2.5 to 2.5,
  // two in y from 0 to 2.
  EXPECT_THAT(file.box,
              ElementsAre(FloatEq(-2.5 * block), 0, FloatEq(-1.5 * block), FloatEq(2.5 * block),
                          FloatEq(2 * block), FloatEq(1.5 * block)));
  EXPECT_EQ(file.vertices[0].color, 0xffff0000);
  EXPECT_EQ(file.vertices[0].weight, 255);
  EXPECT_EQ(std::pair(file.modelType, file.animationFlag), std::pair(4, 0));
  ASSERT_EQ(file.bones.size(), 1);
  EXPECT_TRUE(file.bones[0].rotation.keys.empty());
  EXPECT_THAT(file.animations, ElementsAre(Animation{}));
}

TEST_F(KelvoModelTest, FacesMergeOnlyWithinAColourAndWiresHaveNone) {
  Rows slab = Solid({3, 1, 2});
  slab[1].blockData = 0x00f;
  slab.push_back(Wire({0, 1, 0}));
  const BMaxModel model = *BMaxModel::LoadFromBlocks(slab, {.autoScale = false});
  // Counts the faces that look up. The blue cell is the middle of a row of three, so the five red
  // cells around it need three rectangles, and the blue one makes four. The wire neither has faces
  // nor hides the one below it.
  EXPECT_EQ(std::ranges::count(model.Levels()[0], math::kAxisY, &Rectangle::normal), 4);
  EXPECT_NEAR(Written(model).Volume(), 6, 1e-6);
}

TEST_F(KelvoModelTest, CornersDarkenByTheBlocksBeforeThem) {
  // Each neighbour above that touches a corner takes 45 from its red of 255. All three wires meet
  // the first corner, giving 120 (0x78); two corners touch one wire each, giving 210 (0xd2); the
  // last touches none. Wires darken although they have no faces.
  const KelvoFile file =
      Written({Block({1, 0, 1}), Wire({1, 1, 0}), Wire({0, 1, 1}), Wire({0, 1, 0})});
  std::vector<Argb> top;
  for (int i = 0; i < 4; ++i) top.push_back(file.vertices.at(i).color);
  EXPECT_THAT(top, ElementsAre(0xff780000, 0xffd20000, 0xffff0000, 0xffd20000));
}

TEST_F(KelvoModelTest, BonesFindTheirParentsAlongTheirFacing) {
  struct Case {
    const char* name;
    Rows rows;
    std::vector<int> parents;
  };
  // A parent is given as its row, -1 for a root. A distance of 51 is too far sideways while 100 is
  // still found upwards. A loop has to be cut: of two bones that face each other the first stays a
  // root, and in the ring of four the last.
  const Case cases[] = {
      {"facing each other", {Bone({0, 0, 0}, kPlusX), Bone({3, 0, 0}, kMinusX)}, {-1, 0}},
      {"beyond reach", {Bone({0, 0, 0}, kPlusX), Bone({51, 0, 0}, kUp)}, {-1, -1}},
      {"further upwards", {Bone({0, 0, 0}, kUp), Bone({0, 100, 0}, kNowhere)}, {1, -1}},
      {"ring",
       {Bone({0, 0, 0}, kPlusX), Bone({2, 0, 0}, kPlusZ), Bone({2, 0, 2}, kMinusX),
        Bone({0, 0, 2}, kMinusZ)},
       {1, 2, 3, -1}},
  };
  for (const auto& [name, rows, expected] : cases) {
    std::vector<int> parents;
    for (const auto& bone : BonesOf(rows)) parents.push_back(bone.parent.value_or(-1));
    EXPECT_EQ(parents, expected) << name;
  }
}

TEST_F(KelvoModelTest, BonesAreNamedByTheirTextOrTheirPlace) {
  // The number counts the steps to the root, and the chain at smaller z is called right, the one
  // at larger z left. The bone three steps away also gets _IK, and a repeated name gets a counter.
  // A given name is trimmed and otherwise kept.
  const KelvoFile file =
      Written({Bone({0, 9, 5}, kUp), Bone({0, 9, 3}, kPlusZ), Bone({0, 9, 7}, kMinusZ),
               Bone({0, 7, 3}, kUp), Bone({0, 5, 3}, kUp), Bone({4, 0, 0}, kNowhere),
               Bone({6, 0, 0}, kNowhere, " tail "), Bone({8, 0, 0}, kNowhere, "")});
  std::vector<std::string> names;
  for (const auto& bone : file.bones) names.push_back(bone.name);
  EXPECT_THAT(names, ElementsAre("bone_p0", "bone_right_p1", "bone_left_p1", "bone_right_p2",
                                 "bone_right_p3_IK", "bone_p0_1", "tail", ""));
  const double half = 0.52083330078125;
  // The rows span 9 cells in x and 8 in z, so the centre lies at 4.5 and 4. For the bone at (0, 9,
  // 5) that leaves -4.5, 9 and 1, plus the offset within the cell.
  EXPECT_THAT(file.bones[0].pivot,
              ElementsAre(FloatEq(half - 4.5), FloatEq(9 + half), FloatEq(1 + half)));
  EXPECT_EQ(file.animationFlag, 5);
  // Looks at the sign alone, because comparing values would not tell -0 from 0.
  EXPECT_TRUE(std::signbit(file.bones[0].rotation.keys.at(0)[0]));
}

// In the first case bone 1 is the parent of bone 0 and takes the white blocks between them. The
// green block at (2, 1, 0) rests on a white one, yet follows its green neighbour to bone 0. The
// block at x = 9 touches nothing and gets no bone.
TEST_F(KelvoModelTest, BlocksFollowTheBoneOfTheirColourThenAnyThatReachesThem) {
  // The child stands first in the list, yet its parent claims first.
  EXPECT_THAT(SkinOf({Bone({3, 0, 0}, kMinusX), Bone({0, 0, 0}, kNowhere), Block({1, 0, 0}, 0xfff),
                      Block({2, 0, 0}, 0xfff), Block({4, 0, 0}, 0xf00), Block({2, 1, 0}, 0x0f0),
                      Block({3, 1, 0}, 0x0f0), Block({9, 0, 0})}),
              ElementsAre(0, 1, 1, 1, 0, 0, 0, -1));
  // A bone does not flood the side that it faces; that is left to the neighbours.
  EXPECT_THAT(SkinOf({Bone({0, 0, 0}, kPlusX), Block({1, 0, 0}), Block({2, 0, 0}), Block({3, 0, 0}),
                      Bone({4, 0, 0}, kMinusX)}),
              ElementsAre(0, 0, 0, 0, 1));
}

TEST_F(KelvoModelTest, ALongRowIsSkinnedWithoutRecursion) {
  Rows rows = Solid({100'000, 1, 1});
  // The bone faces along the row, so its own flood skips that side and the pass over neighbours
  // has to carry it through all 100,000 cells.
  rows[0] = Bone({0, 0, 0}, kPlusX);
  EXPECT_EQ(SkinOf(rows).back(), 0);
}

TEST_F(KelvoModelTest, BlocksOfABoneAbove255GoToAnAncestor) {
  Rows rows;
  // Every bone faces the one before it, which makes a single chain. The last block belongs to bone
  // 257, and its nearest ancestor that fits is 255.
  for (int i = 0; i < 258; ++i) rows.push_back(Bone({2 * i, 0, 0}, kMinusX));
  EXPECT_EQ(Written(rows).vertices.back().bone, 255);
  EXPECT_THAT(log_.Text(), testing::HasSubstr("of 258 bones"));
}

TEST_F(KelvoModelTest, ReducedLevelsMeetTheirBudgetsAndKeepTheModelsSize) {
  EXPECT_THAT(GetLodTable(499), ElementsAre());
  EXPECT_THAT(GetLodTable(2000), ElementsAre(2000, 500));
  for (const bool autoScale : {true, false}) {
    const auto model = *BMaxModel::LoadFromBlocks(test::Chequered(32), {.autoScale = autoScale});
    ASSERT_EQ(model.Levels().size(), 4);
    // Neighbouring squares differ in colour, so none merge and each side keeps 32 * 32 of them.
    EXPECT_EQ(model.Levels()[0].size(), 6 * 32 * 32);
    EXPECT_LE(model.Levels()[3].size(), 500);
    EXPECT_EQ(Written(model, 3).box, Written(model, 0).box);
  }
}

TEST_F(KelvoModelTest, AReductionKeepsWallsAndDropsColumns) {
  const auto reduced = [](Cell size) {
    // Cells are joined in groups of 2 by 2 by 2. A wall one cell thick fills four of the eight and
    // is kept, so 4 by 4 becomes four cells; a column fills only two and vanishes. The result may
    // be empty.
    return PerformLod(NodeGrid::FromBlocks(Solid(size), false), {}).Nodes().size();
  };
  EXPECT_EQ(reduced({1, 8, 1}), 0);
  EXPECT_EQ(reduced({2, 2, 2}), 0);
  EXPECT_EQ(reduced({4, 4, 1}), 4);
}

TEST_F(KelvoModelTest, AGroupGoesToTheUppermostBoneOfItsCommonestLine) {
  const Rows bones = {Bone({0, 0, 0}, kNowhere), Bone({2, 0, 0}, kMinusX), Bone({0, 0, 2}, kUp)};
  NodeGrid boneGrid = NodeGrid::FromBlocks(bones, false);
  const Skeleton skeleton(bones, boneGrid);
  // Colour 2 occurs twice and wins. Bone 1 has bone 0 as its parent, so their line has two votes
  // against one for bone 2, and the group goes to the top of that line, bone 0. The lone cell at x
  // = 3 is dropped.
  const NodeGrid group({{.pos = {0, 0, 0}, .color = 1, .boneIndex = 2},
                        {.pos = {0, 1, 0}, .color = 2, .boneIndex = 1},
                        {.pos = {1, 0, 0}, .color = 2, .boneIndex = 0},
                        {.pos = {1, 1, 0}, .color = 3},
                        {.pos = {3, 0, 0}}});
  const NodeGrid coarse = PerformLod(group, skeleton);
  ASSERT_EQ(coarse.Nodes().size(), 1);
  EXPECT_EQ(coarse.Nodes()[0].color, 2);
  EXPECT_EQ(coarse.Nodes()[0].boneIndex, 0);
}

TEST_F(KelvoModelTest, TexturedModelsGetAPassForEachBlockAndSplitIntoGeosets) {
  Rows rows = Solid({110, 1, 110});
  rows.back().blockId = host::block_id::kStone;
  const KelvoFile file = Written(rows, {.autoScale = false, .useTextures = true});
  EXPECT_EQ(file.modelType, 0);
  EXPECT_THAT(file.textures, ElementsAre("Texture/blocks/snow.png", "Texture/blocks/grain.png"));
  // Textured faces are not merged: 2 * 110 * 110 + 4 * 110 = 24640 squares. A geoset takes 10922
  // of them, whose 65532 indices still fit in 16 bits, and that makes 43688 vertices.
  EXPECT_THAT(file.geosetStarts, ElementsAre(0, 43688, 87376));
  ASSERT_EQ(file.passes.size(), 4);
  // The stone block at the corner shows four faces of six indices. They come after the snow faces,
  // which fill one pass in each of the three geosets.
  EXPECT_EQ(std::pair(file.passes[3].texture, file.passes[3].indexCount), std::pair(1, 24));
  EXPECT_NEAR(file.Volume(), 110 * 110, 1e-3);
}

TEST_F(KelvoModelTest, ChainedClipsLieEndToEndWithTheirKeys) {
  // The order of play follows the wiring and not the rows: the clip at x = 0 leads through
  // repeaters to x = 2, and then over the wire to the one listed first.
  const KelvoFile file = Written(
      {Clip({4, 0, 1}, 2, "bones={{name='arm_rot',times={5,9},data={{1,2,3,4},{1}}}}"),
       Sign({5, 0, 1}, "fast 5 run"),
       Clip({0, 0, 0}, 10,
            "anim={data={4,0},times={0,5000}},bones={arm_trans={name='arm_trans',times={1,2},"
            "data={{1,0,0},{2,0,0}}},{name='leg_rot',times={1},data={{0,0,0,1}}}}"),
       Repeater({1, 0, 0}, kPlusX), Clip({2, 0, 0}, 3, "", "other.bmax"),
       Repeater({3, 0, 0}, kPlusX), Wire({4, 0, 0})});
  // One second lies between clips: 10 s, a gap, 3 s, a gap, so the last starts at 15000. The clip
  // of other.bmax adds no animation but keeps its time. The sign beside the last clip gives it
  // number 5.
  EXPECT_THAT(file.animations, ElementsAre(Animation{0, 5000, 10000, 4}, Animation{4, 0, 10000, 4},
                                           Animation{5, 15000, 17000, 4}));
  const KelvoFile::Bone& arm = file.bones.at(0);
  // Both animations of the first clip share its range of keys. The last clip has no translation
  // and gets a single key at its start.
  EXPECT_THAT(arm.translation.times, ElementsAre(0, 0, 1, 2, 15000));
  EXPECT_THAT(arm.translation.ranges, ElementsAre(Pair(1, 3), Pair(1, 3), Pair(4, 4)));
  EXPECT_THAT(arm.rotation.times, ElementsAre(0, 0, 15000, 15005));
  // The first three parts of a rotation are negated. The clip's second key, {1}, is incomplete and
  // is left out.
  EXPECT_THAT(arm.rotation.keys.back(), ElementsAre(-1, -2, -3, 4));
}

TEST_F(KelvoModelTest, OnlyARepeaterThatFacesAwayChains) {
  const KelvoFile file =
      Written({Clip({0, 0, 0}, 1, "anim={data={7},times={0}}"), Repeater({1, 0, 0}, kPlusZ),
               Clip({2, 0, 0}, 1), Sign({3, 0, 0}, "walk 4")});
  // The repeater points along z, so the first clip does not lead to the second and its animation 7
  // is missing.
  EXPECT_THAT(file.animations, ElementsAre(Animation{0, 2000, 3000, 0}));
}

TEST_F(KelvoModelTest, AnActorWithoutBonesGetsAnimationsButNoKeys) {
  const KelvoFile file =
      Written({Clip({0, 0, 0}, 1, "bones={},speedscale={data={2}}", "plain.bmax")});
  EXPECT_THAT(file.animations, ElementsAre(Animation{0, 0, 1000, 2}));
  EXPECT_TRUE(file.bones.at(0).scaling.keys.empty());
}

TEST_F(KelvoModelTest, RingsOfWiresClipsAndActorFilesEnd) {
  const Rows wireRing = {Clip({0, 0, 0}, 1), Repeater({1, 0, 0}, kPlusX),
                         Wire({2, 0, 0}),    Wire({3, 0, 0}),
                         Wire({3, 0, 1}),    Wire({2, 0, 1})};
  EXPECT_EQ(Written(wireRing).animations.size(), 1);

  // Each clip here is led to by the other, so there is none to begin with and loading fails.
  Rows clipRing = {Clip({2, 0, 0}, 1), Repeater({3, 0, 0}, kPlusX), Clip({3, 0, 1}, 1),
                   Repeater({2, 0, 1}, kMinusX)};
  EXPECT_FALSE(BMaxModel::LoadFromBlocks(clipRing));
  // A clip outside the ring gives it a beginning. Each clip is then played once, at 0, 2000 and
  // 4000.
  clipRing.insert(clipRing.end(), {Clip({0, 0, 0}, 1), Repeater({1, 0, 0}, kPlusX)});
  EXPECT_THAT(Written(clipRing).animations, ElementsAre(Animation{0, 4000, 5000, 0}));

  // The actor of this clip is the file that holds the clip, so loading has to stop by itself.
  const Rows itself = {Clip({0, 0, 0}, 1, "", "self.bmax")};
  Save("self.bmax", itself);
  EXPECT_TRUE(Written(itself).vertices.empty());
}

}  // namespace
}  // namespace tovimar::kelvo
