/*
 * Runs small Lua programs through the shape builder and checks the solids, scenes, files and log
 * text that they leave. A test hands its program to Run and then reads the result through run_,
 * Volumes, log_ and the data_ folder; what can be seen only from within the program is checked
 * there by Lua's own assert. Inside a program the order of calls matters: a shape joins the group
 * that is open, popNode closes that group and folds it if its flag is on, and later calls work on
 * the node then selected or current. Volumes are compared with values worked out by hand.
 */
#include <numbers>

#include <fmt/format.h>

#include "Mod/ZazOvu2/Examples/Primitives.h"
#include "Mod/ZazOvu2/kernel/Connection.h"
#include "engine/fs/Files.h"
#include "tests/Mod/ZazOvu2/KernelTest.h"
#include "tests/support/Near.h"
#include "tests/support/kelvo/KelvoReader.h"

namespace tovimar::test {
namespace {

using std::numbers::pi;
using testing::ElementsAre;
using testing::HasSubstr;

// Adds nothing to KernelTest and gives the tests below their suite name.
class Builder : public KernelTest {};

TEST_F(Builder, FoldsAGroupIntoOneShapeByTheOpsOfItsChildren) {
  Run(R"(
    pushNode("union", "part", nil, true)
    box(nil, 10, 4, 6)
    cylinder("difference", 1.5, 10)
    popNode()
  )");
  ASSERT_THAT(Volumes(), testing::SizeIs(1));
  // The cylinder is 10 long, but only the 4 that lie within the box along y are cut away: 240 - pi
  // * 2.25 * 4 is about 211.73. The fold takes up both children, which leaves the group with none.
  EXPECT_NEAR(Volumes()[0], 240 - pi * 1.5 * 1.5 * 4, 1e-6);
  EXPECT_EQ(run_->GetNode("part")->GetChildCount(), 0);
}

// A fillet folds its own subtree only: what it collects never reaches an op group above it.
TEST_F(Builder, AFilletInsideAGroupLeavesTheGroupsDifferenceIntact) {
  Run(R"(
    pushNode("union", "group", nil, true)
    box(nil, 4, 4, 4)
    pushNode("difference", "b", nil, true)
    box(nil, 2, 8, 2)
    popNode()
    filletNode("b", "y", 0.2)
    popNode()
    fillet("x", 0.1)
  )");
  ASSERT_THAT(Volumes(), testing::SizeIs(1));
  // B's rounded section through A; folded the other way round it would give 80.
  const double hole = (4 - 4 * (1 - pi / 4) * 0.04) * 4;
  // The hole is about 3.966 * 4 = 15.86, so about 48.14 remains. The tolerance of 0.3 leaves room
  // for the last fillet of 0.1 along x, which the formula does not count.
  EXPECT_NEAR(Volumes()[0], 64 - hole, 0.3);
}

TEST_F(Builder, CreateStartsAFreshSceneAndForgetsTheLastProgramsJoints) {
  // The calls after create find neither an open joint root nor an open channel. createJoint
  // therefore enters nothing in the map, and endChannel has nothing to close and must do no harm.
  auto& builder = Run(R"(
    deflection(0, 500)
    createJointRoot(nil, true)
    createJoint("j")
    createAnimation("a", true)
    addChannel("j")
    setAnimationTimeValue_Translate(0, 1, 2, 3)
    exportFile("stl")
    create()
    createJoint("orphan")
    endChannel()
  )");
  EXPECT_TRUE(builder.GetScene()->jointsMap.empty());
  EXPECT_TRUE(builder.ExportRequests().empty());
  // The animations are kept in a service and not in the scene, so a new scene alone would not
  // clear them.
  EXPECT_TRUE(Use<zazovu2::AnimationManager>().Animations().empty());
  // Neither 0 nor 500, which the program gave to deflection, may remain in force.
  EXPECT_EQ(builder.Liner(), 0.001);
  EXPECT_EQ(builder.Angular(), 180);
}

TEST_F(Builder, PlacesNodesByTheStackAndTheStage) {
  // pushNode hangs its node under the current one, here b, while createNode puts a and b side by
  // side under the root. After popNode, b is current again but p stays selected, so both moves act
  // on p. Lua counts from 1, which makes [13] the x shift of the 4 by 4 matrix: 1 + 1 = 2.
  // Deleting p leaves a and b as the root's two children.
  Run(R"(
    local a = createNode("a")
    local b = createNode("b")
    assert(a:getParent() == b:getParent() and a:getParent() == getRootNode())
    local p = pushNode(nil, "p")
    local c = createNode("c")
    assert(c:getParent() == p)
    box()
    popNode()
    assert(getSelectedNode() == p and getCurNode() == b and p:getParent() == b)
    move(1, 0, 0) move(1, 0, 0)
    assert(getNode("p"):getLocalMatrix()[13] == 2)
    deleteNode("p")
    assert(getChildCount("") == 2 and getChildCount("nobody") == -1)
    local copy = cloneNode()
    assert(getNode("c") ~= nil and copy:getId() == "")
    assert(converColorToRGBA("#00ff0080")[4] == 128 / 255)
    assert(getBoolean("FALSE") == false and getBoolean("") == false and getBoolean(1) == 1)
  )");
}

// A colour is a list of parts, a "#rrggbb(aa)" text, or none for the default.
TEST_F(Builder, AShapeTakesTheColourThatTheProgramGives) {
  // The texts are pasted into the program as they are, so a string brings its own quotes. Parts
  // missing from a list become 1: {0, 0.5} turns into (0, 0.5, 1, 1). The alpha 0x80 is 128 of
  // 255.
  const struct {
    std::string_view given;
    zazovu2::Rgba color;
  } cases[] = {{R"("#ff000080")", {1, 0, 0, 128.0 / 255}},
               {"{0, 0.5}", {0, 0.5, 1, 1}},
               {R"("none")", {1, 198.0 / 255, 88.0 / 255, 1}},
               {"nil", {1, 198.0 / 255, 88.0 / 255, 1}}};
  for (const auto& [given, color] : cases) {
    Run(fmt::format("box(nil, 1, 1, 1, {})", given));
    const auto placed = run_->GetScene()->PlacedShapes();
    ASSERT_THAT(placed, testing::SizeIs(1)) << given;
    EXPECT_EQ(placed[0].color, color) << given;
  }
}

// A program's flag is read as getBoolean reads it: the text "false" leaves a group unfolded.
TEST_F(Builder, AGroupFoldsOnlyWhenItsFlagIsOn) {
  // Folded, the small box is cut from the large one and one solid remains; unfolded, both boxes
  // stay. Text other than "false" and the empty one, such as "yes", counts as on.
  for (const auto& [flag, shapes] :
       {std::pair("true", 1U), {"\"false\"", 2U}, {"\"\"", 2U}, {"\"yes\"", 1U}}) {
    Run(fmt::format(R"(
      pushNode("union", "g", nil, {})
      box(nil, 2, 2, 2)
      box("difference", 1, 1, 1)
      popNode()
    )",
                    flag));
    EXPECT_THAT(Volumes(), testing::SizeIs(shapes)) << flag;
  }
}

TEST_F(Builder, FilletsAndChamfersTheEdgesThatTheChoiceNames) {
  struct Case {
    std::string_view choice;
    double removed;
  };
  // A 2 by 2 by 2 cube: each rounded edge loses (1 - pi / 4) r^2 of its cross-section.
  const double edge = (1 - pi / 4) * 0.01 * 2;
  // One edge loses about 0.0043. 'y' takes the four edges along y, a number takes one edge, a list
  // takes those it names, and 'w' matches none. With 'xyz' all twelve are rounded and meet at the
  // corners, where the formula no longer holds; -1 marks that case, which asks only for a loss
  // greater than that of eight edges.
  for (const Case& each : {Case{"'y'", 4 * edge}, Case{"'xyz'", -1}, Case{"5", edge},
                           Case{"{1, 2}", 2 * edge}, Case{"'w'", 0}}) {
    Run(fmt::format("cube(nil, 2) fillet({}, 0.1)", each.choice));
    if (each.removed < 0) {
      EXPECT_LT(Volumes()[0], 8 - 8 * edge) << each.choice;
    } else {
      EXPECT_NEAR(Volumes()[0], 8 - each.removed, 2e-3) << each.choice;
    }
  }
  Run("cube(nil, 2) chamfer('y', 0.1)");
  // A chamfer cuts a flat triangle of 0.1 * 0.1 / 2 = 0.005 from the section, so four edges of
  // length 2 lose 0.04 and 7.96 remains.
  EXPECT_NEAR(Volumes()[0], 8 - 4 * 0.005 * 2, 1e-6);
}

TEST_F(Builder, AKernelFailureLeavesTheShapeAndIsLogged) {
  // A radius of 5 cannot fit a cube of side 2, and "nowhere" is no plane. Neither failure stops
  // the program: the mirror is still tried after the fillet, and both leave their line in the log.
  Run(R"(
    cube(nil, 2)
    fillet("y", 5)
    mirror("nowhere", 0, 0, 0)
  )");
  EXPECT_THAT(Volumes(), ElementsAre(testing::DoubleNear(8, 1e-9)));
  EXPECT_THAT(log_.Text(), HasSubstr("fillet failed"));
  EXPECT_THAT(log_.Text(), HasSubstr("mirror failed"));
}

TEST_F(Builder, AGroupWhoseFoldFailsKeepsItsShapesAndSaysWhy) {
  Run(R"(
    pushNode("union", "odd", nil, true)
    box(nil, 2, 2, 2)
    box("xor", 1, 1, 1)
    popNode()
    pushNode("union", "empty", nil, true)
    box(nil, 2, 2, 2)
    line("difference", 0, 0, 0, 0, 0, 0)
    popNode()
  )");
  // A successful fold leaves a group without children, as in the first test. A count of 2 shows
  // that a failed one took nothing out.
  EXPECT_EQ(run_->GetNode("odd")->GetChildCount(), 2);
  EXPECT_EQ(run_->GetNode("empty")->GetChildCount(), 2);
  // The line that the kernel could not make holds no shape.
  EXPECT_THAT(Volumes(), ElementsAre(testing::DoubleNear(8, 1e-9), testing::DoubleNear(1, 1e-9),
                                     testing::DoubleNear(8, 1e-9)));
  EXPECT_THAT(log_.Text(), HasSubstr("unsupported op: xor"));
  EXPECT_THAT(log_.Text(), HasSubstr("the result of boolean is null"));
  EXPECT_THAT(log_.Text(), HasSubstr("the model is nil"));
}

TEST_F(Builder, AFailedTopologyOperationPlacesAndReturnsNothing) {
  // An edge may be given as an entry of the topology or by its index alone. The failed fillet
  // returns nil and leaves the selection alone; the root still has two children, the cube and its
  // chamfered result.
  Run(R"(
    local cube = cube(nil, 2)
    local topology = findAllToposByName()
    assert(#topology.edges == 12 and #topology.faces == 6)
    local chamfered = onChamfer({type = "two_distances", edges = {topology.edges[1], {index = 2}},
                                 distance1 = 0.2, distance2 = 0.2})
    assert(chamfered and getSelectedNode() == chamfered)
    assert(onFillet({type = "edge_circular", edges = {{index = 1}}, radius = 50}) == nil)
    assert(getSelectedNode() == chamfered and getChildCount("") == 2)
  )");
  EXPECT_THAT(log_.Text(), HasSubstr("================findAllToposToJson"));
}

TEST_F(Builder, MirrorsRotatesAndRevolvesWithTheTransformsBakedIn) {
  // The box is centred at z = 2, so its mirror image reaches from -2.5 to -1.5. getBndBox lists
  // three minima and then three maxima, counted from 1, which makes these entries 3 and 6. Half a
  // turn about (1, 0, 0) carries the cube's origin to x = 2. The revolved solid has no shift of
  // its own, because the 5 is already part of its shape.
  Run(R"(
    pushNode(nil, "g")
    local b = box(nil, 1, 1, 1)
    translate(b, 0, 0, 2)
    popNode()
    mirror("xy", 0, 0, 0)
    local copy = getSelectedNode():getFirstChild():getShape():getBndBox()
    assert(math.abs(copy[6] + 1.5) < 1e-6 and math.abs(copy[3] + 2.5) < 1e-6)
    local r = cube(nil, 1)
    rotateFromPivot("z", 180, 1, 0, 0)
    assert(math.abs(r:getLocalMatrix()[13] - 2) < 1e-9)
    plane(nil, 1, 1)
    translate(getSelectedNode(), 5, 0, 0)
    revolve("z", 360)
    assert(getSelectedNode():getLocalMatrix()[13] == 0)
  )");
  // A unit square whose centre runs round a circle of radius 5 sweeps its area times the path, 2 *
  // pi * 5, about 31.4.
  EXPECT_THAT(Volumes(), testing::Contains(testing::DoubleNear(2 * pi * 5 * 1, 1e-4)));
}

TEST_F(Builder, ExtrudesAnSvgOutlineInAnyPlane) {
  Run(R"(
    sketch_extrude_svg_in_plane("xz", 2, GetSvgByName("basic", "frame"), 0.1)
    sketch_extrude_svg_in_plane("xy", 1, GetSvgByName("basic", "right_triangle"), 0.01)
  )");
  // The frame is its outer square less the inner one, 784 - 324 = 460, at depth 2, which gives
  // 920. The triangle is half of 2.8 * 2.8, or 3.92, at depth 1.
  EXPECT_THAT(Volumes(), ElementsAre(testing::DoubleNear((28 * 28 - 18 * 18) * 2, 1e-6),
                                     testing::DoubleNear(2.8 * 2.8 / 2, 1e-6)));
}

TEST_F(Builder, WritesTheRequestedFilesOnlyInsideItsFolder) {
  // exportFile only notes a format; runExportFiles writes the noted ones and puts each format's
  // extension in place of the .x. The two calls that lead out of the folder write nothing and
  // leave the requests for the third.
  Run(R"(
    cube(nil, 1)
    exportFile("stl") exportFile("stl") exportFile("gltf")
    runExportFiles("../../escape.x")
    runExportFiles("/tmp/escape.x")
    runExportFiles("out/model.x")
  )");
  EXPECT_TRUE(fs::Exists(data_ / "out/model.stl"));
  EXPECT_TRUE(fs::Exists(data_ / "out/model.gltf"));
  EXPECT_FALSE(fs::Exists(data_.Path().parent_path().parent_path() / "escape.stl"));
  EXPECT_FALSE(fs::Exists("/tmp/escape.stl"));
}

TEST_F(Builder, ImportsAnStlByItsNameAloneWithOrWithoutItsExtension) {
  Run(R"(
    box(nil, 2, 1, 1)
    exportFile("stl")
    runExportFiles("car.x")
  )");
  ASSERT_TRUE(fs::Exists(data_ / "car.stl"));
  for (const std::string_view name : {"car", "car.stl"}) {
    SCOPED_TRACE(name);
    // Every Run starts a new scene, so the one shape found is the imported one.
    const auto& scene = Run(fmt::format(R"(importStl("{}"))", name)).GetScene();
    const auto placed = scene->PlacedShapes();
    ASSERT_EQ(placed.size(), 1u);
    const auto box = placed[0].shape->BoundingBox();
    // The box lists three minima and then three maxima, counted from 0 here, so this is the size
    // along x, the side of 2.
    EXPECT_NEAR(box[3] - box[0], 2, 1e-3);
  }
}

TEST_F(Builder, AWedgeWithoutSizesIsARampAsLargeAsTheDefaultCube) {
  Run(R"(
    local wedge = ZemOce.ShapeNodeWedge.create()
    wedge:setValue()
    getCurNode():addChild(wedge)
    _wedge(nil, 0, 0, 0, 0, 0, 2, 1, 3, 2, 0)
  )");
  // Without sizes the wedge is half of the default cube of side 10, so 500. The second is half of
  // a 2 by 1 by 3 box, so 3.
  EXPECT_THAT(Volumes(), ElementsAre(testing::DoubleNear(500, 1e-6), testing::DoubleNear(3, 1e-6)));
}

TEST_F(Builder, TheSampleWritesTheDefaultCubeAsItsExportAndItsBrep) {
  Run("cube(nil, 1)");
  namespace Primitives = zazovu2::Examples::Primitives;
  Primitives::cube(data_.Path());
  const std::string json = ReadFile(data_.Path() / "zemoce_test/cube.json");
  EXPECT_THAT(json, HasSubstr("\"asset\""));
  const auto brep =
      zazovu2::CurrentKernel().ImportBrep(ReadFile(data_.Path() / "zemoce_test/cube.brep"));
  ASSERT_TRUE(brep);
  // Read back, the volume is 10 cubed. The sample therefore makes its own default cube and does
  // not write the program's cube of side 1.
  EXPECT_NEAR(brep->Volume(), 1000, 1e-6);
  // Without a shape or a name nothing is written.
  Primitives::saveShape(nullptr, std::nullopt, std::nullopt, "none", data_.Path());
  Primitives::saveShape(brep, std::nullopt, std::nullopt, "", data_.Path());
  EXPECT_FALSE(std::filesystem::exists(data_.Path() / "zemoce_test/none.json"));
}

TEST_F(Builder, TheKernelsTableOffersItsShapesEnumerationsAndExports) {
  // Indices count from 1, so box[4] - box[1] is the size along x; the cylinder passes through the
  // middle and leaves it at 2. A mirror with a zero normal gives nil or a null shape. The
  // collected action parameters are handed over once, and a second call gives nil instead of an
  // empty list. A quarter turn about x has sin(pi / 4) as the first part of its quaternion and 1
  // as entry 7 of its matrix.
  Run(R"(
    local k = ZemOce
    assert(k.Transform_Enum.ANIMATE_ROTATE == 8 and k.Curve_Enum.LINEAR == 4)
    assert(k.Curve_Enum.BOUNCE_OUT_IN == 46)
    local cut = k.difference(k.cube(2, 2, 2), k.cylinder(0.5, 4))
    local box = cut:getBndBox()
    assert(not cut:IsNull() and box[4] - box[1] > 1.99)
    assert(k.mirror(cut, {0, 0, 0}, {0, 0, 0}) == nil or k.mirror(cut, {0, 0, 0}, {0, 0, 0}):IsNull())
    local node = k.ShapeNodeBox.create()
    node:setValue(1, 2, 3)
    k._setColor(node, {0.5, 0, 0, 1})
    assert(k._getColor(node)[1] == 0.5)
    k._setOp(node, "difference")
    assert(k._getOp(node) == "difference")
    node:_pushActionParam(1) node:_pushActionParam(1)
    assert(#node:_popAllActionParams() == 2 and node:_popAllActionParams() == nil)
    local json = k.exportSingleShape(cut)
    assert(json:find('"asset"') and k.export_scene_value == json)
    assert(k.exportToKelvo(nil) == false)
    local scene = k.Scene.create("s")
    assert(k.exportToKelvo(scene):sub(1, 4) == "xof ")
    scene:addNode("root"):addChild(node)
    assert(scene:getFirstNode():getId() == "root" and scene:getFirstNode():getChildCount() == 1)
    node:setRotation(1, 0, 0, math.pi / 2)
    assert(math.abs(node:getRotationQuaternion()[1] - math.sin(math.pi / 4)) < 1e-9)
    assert(math.abs(node:getRotationMatrix()[7] - 1) < 1e-9)
    node:setLocalPivot(1, 2, 3)
    assert(node:getLocalPivot()[3] == 3)
    local skin, joint = k.MeshSkin.create(), k.Joint.create("j")
    skin:setJointCount(2) skin:setJoint(joint, 1)
    assert(skin:getJointIndex(joint) == 1)
  )");
}

// A joint's bone moves with the channels of the node bound to it (the kernel journey keys a joint
// itself), and the bones nest as the joints do.
TEST_F(Builder, AKelvoModelHasABoneForEachJointWithTheKeysOfItsBoundNode) {
  // endJoint closes "hand" before the node is bound, so "part" belongs to "arm", and the keys set
  // on the node later have to appear on that bone.
  Run(R"(
    createJointRoot(nil, true)
    createJoint("arm", 0, 2, 0)
    createJoint("hand", 0, 4, 0)
    endJoint()
    bindNodeByName("part")
    endJoint()
    pushNode("union", "part", nil, true)
    box(nil, 1, 1, 1)
    popNode()
    createAnimation("wave", true)
    addChannel("part", "linear")
    setAnimationTimeValue_Rotate(0, "x", 0)
    setAnimationTimeValue_Rotate(500, "x", 90)
    endChannel()
  )");
  const auto kelvo = run_->ToKelvo();
  ASSERT_TRUE(kelvo);
  const auto file = data_.Path() / "jointed.x";
  ASSERT_TRUE(fs::WriteFile(file, *kelvo));
  const KelvoFile model = ReadKelvo(file);

  // The root comes first, then arm and hand. A parent is an index into this list: hand points to 1
  // and arm to 0. Hand has no keys of its own and moves through its parent.
  ASSERT_EQ(model.bones.size(), 3U);
  EXPECT_EQ(model.bones[1].name, "arm {}");
  EXPECT_EQ(model.bones[2].name, "hand {}");
  EXPECT_EQ(model.bones[2].parent, 1);
  EXPECT_EQ(model.bones[1].parent, 0);
  EXPECT_THAT(model.bones[1].rotation.times, ElementsAre(0, 500));
  EXPECT_TRUE(model.bones[2].rotation.times.empty());
  ASSERT_THAT(model.animations, testing::SizeIs(1));
  EXPECT_EQ(model.animations[0].end, 500);
}

TEST_F(Builder, WritesTextInTheInstalledFontForTheWindowsOnes) {
  // The font name SIMKAI is served by an installed font. A font that cannot be found still gives a
  // node, but one without a parent, so a single solid is in the scene.
  Run(R"(
    local placed = text3d(nil, "A", "SIMKAI", 10, 1)
    assert(placed:getParent() == getRootNode())
    local lost = text3d(nil, "A", "NoSuchFont", 10, 1)
    assert(lost:getParent() == nil)
  )");
  ASSERT_THAT(Volumes(), testing::SizeIs(1));
  // The exact volume depends on the font's outline, so only a lower bound is checked.
  EXPECT_GT(Volumes()[0], 5);
}

TEST_F(Builder, TheDebugTextShowsEachNodeWithItsModelAndJoints) {
  auto& builder = Run(R"(
    pushNode("nil", "group", "#ff0000", true)
    box(nil, 1, 2, 3)
    popNode()
    createJointRoot(nil, true)
    createJoint("j")
    bindNodeByName("group")
  )");
  const std::string xml = zazovu2::SceneHelper::GetXml(*builder.GetScene());
  EXPECT_THAT(xml, testing::StartsWith("<scene><node id=\""));
  EXPECT_THAT(xml, HasSubstr("<node id=\"group\" type=\"ShapeNode\"  matrix=\"{1,0,0,0,0,1,"));
  // An op given as the text "nil" counts as no op and must not be written out.
  EXPECT_THAT(xml, testing::Not(HasSubstr("op=\"nil\"")));
  // The box is centred on its origin, so its corners lie at half of each size: 0.5, 1 and 1.5.
  EXPECT_THAT(xml, HasSubstr("<shape size=\"{1,2,3}\" box=\"{-0.5,-1,-1.5,0.5,1,1.5}\""));
  EXPECT_THAT(xml, HasSubstr("<joints><joint id=\"j {}\"/></joints>"));
}

TEST_F(Builder, LoadsTheKernelOnceThroughItsStaticEntryOnAnyPlatform) {
  environment_.platform = "mac";
  // The platform is set before the restart, so the kernel is loaded under the new value.
  Restart();
  int calls = 0;
  zazovu2::SceneHelper::LoadPlugin([&](bool ready) { calls += ready; });
  Settle();
  // No Settle follows this call, so with the kernel loaded the callback has to come at once. Each
  // callback adds 1 only if it reports ready, and 2 means that both did.
  zazovu2::SceneHelper::LoadPlugin([&](bool ready) { calls += ready; });
  EXPECT_EQ(calls, 2);
  // A further ready report after loading must leave the connection loaded.
  Use<zazovu2::ZemOceConnection>().OnReady(true, nullptr);
  EXPECT_TRUE(Use<zazovu2::ZemOceConnection>().IsLoaded());
}

}  // namespace
}  // namespace tovimar::test
