/*
 * Runs modelling scripts through CSGService and measures what comes back: meshes, log, error text
 * and property list. Script text goes to Build and script files to BuildFile; the helpers of the
 * fixture expect success and pass on only the meshes, while tests of failures, logs or properties
 * read the BuildOutput itself. Most tests walk a table of scripts with expected bounds, volumes,
 * colours or messages. Others export the meshes as STL and check that the surface is closed. Tests
 * of limits change the settings and then restart the runtime before they build.
 */
#include "Mod/ZazOvuLibrary/services/CSGBuildContext.h"
#include "Mod/ZazOvuLibrary/services/CSGService.h"
#include "common/models/Stl.h"
#include "engine/core/Text.h"
#include "tests/Mod/ZazOvuLibrary/Allocations.h"
#include "tests/Mod/ZazOvuLibrary/CadTest.h"

namespace tovimar::cad {
namespace {

using testing::Each;

constexpr Rgb kRed{1, 0, 0};
constexpr Rgb kBlue{0, 0, 1};
// Height of the slab that a 2D shape turns into when it is drawn: it reaches from y = 0 to this
// value, so an area A measures A * kSlab as a volume.
constexpr double kSlab = 0.01;

class Scripts : public CadTest {
 protected:
  // Takes the output by value, so a caller who passes a named BuildOutput can still read its log
  // afterwards. A failed build is reported here, but the test runs on with whatever meshes there
  // are.
  static std::vector<common::Mesh> MeshesOf(BuildOutput built) {
    EXPECT_TRUE(built.successful) << built.compileError.value_or("");
    return std::move(built.csgNodeValues);
  }
  static std::vector<common::Mesh> Meshes(std::string_view script) {
    return MeshesOf(CSGService::Build(script));
  }
  std::vector<common::Mesh> Sample(const std::string& name) {
    return MeshesOf(CSGService::BuildFile(environment_.assetFolder / "Mod" / (name + ".cad.zem")));
  }
  // Files go below data_, and the tests then hand BuildFile the same relative name.
  void Write(const std::string& name, std::string_view script) {
    test::WriteFile(data_ / name, script);
  }
};

// Copies each colour into an array because a set needs an ordering, which std::array supplies.
std::set<std::array<double, 3>> Colours(const common::Mesh& mesh) {
  std::set<std::array<double, 3>> colours;
  for (const Rgb& colour : mesh.colors) colours.insert({colour.x, colour.y, colour.z});
  return colours;
}

// A script with the corners of the box that its meshes should fill together.
struct Placed {
  std::string script;
  Vec3 min;
  Vec3 max;
};

TEST_F(Scripts, ABuildHasATimeOfItsOwn) {
  environment_.settings["cad_time_limit"] = "0.2";
  Restart();
  // The cube is drawn before the endless loop starts, so the failure comes from the time limit and
  // not from a script without a result.
  const BuildOutput built = CSGService::Build("cube() while true do end");
  EXPECT_FALSE(built.successful);
  EXPECT_THAT(built.compileError.value_or(""), HasSubstr("too long"));
}

// One script, the one setting that should stop it, and a part of the message expected then.
struct OverBudget {
  std::string_view script;
  std::string_view setting;
  std::string_view value;
  std::string_view message;
};

TEST_F(Scripts, ABuildThatOutgrowsItsBudgetFailsWithNothingDrawn) {
  const OverBudget cases[] = {
      {"for i=1,1e6 do cube(1) end", "cad_memory_limit", "2", "more memory"},
      {"for i=1,1e7 do cube(1) end", "cad_memory_limit", "2", "more memory"},
      {"for i=1,1e5 do push() translate(3*i, 0) sphere({r=1, fn=64}) pop() end", "cad_memory_limit",
       "2", "more memory"},
      // The booleans run after the script, and are bounded all the same. They take minutes; the
      // script, which must end in time (or it stops with the script's own message), well under a
      // second alone and up to a few seconds on a machine that runs a sanitized suite wide.
      {"difference() cube({400, 4, 4}) "
       "for i=1,200 do push() translate(2*i-1, 2) sphere({r=1.2, fn=32}) pop() end",
       "cad_time_limit", "6", "longer to build"},
  };
  for (const OverBudget& over : cases) {
    environment_.settings[std::string(over.setting)] = over.value;
    Restart();
    const BuildOutput built = CSGService::Build(over.script);
    EXPECT_FALSE(built.successful) << over.script;
    EXPECT_THAT(built.compileError.value_or(""), HasSubstr(over.message)) << over.script;
    EXPECT_TRUE(built.csgNodeValues.empty()) << over.script;
    // Without this the small memory limit would still hold for the case about time, which could
    // then fail with the wrong message.
    environment_.settings.erase(std::string(over.setting));
  }
}

TEST_F(Scripts, AnAllocationThatFailsInsideTheScriptFailsTheBuildAsSuch) {
  Restart();
  // Declared outside the block, so that the checks, which may allocate themselves, run once
  // allocations work again.
  BuildOutput built;
  {
    const test::RefusedAllocations refused(test::RefusedAllocations::Mode::Once, 20000);
    built = CSGService::Build("for i=1,1e5 do cube(1) end");
  }
  EXPECT_FALSE(built.successful);
  // The message is compared whole: it carries no script name and line, as a script's own mistakes
  // do.
  EXPECT_EQ(built.compileError, "the model needs more memory than there is");
  EXPECT_TRUE(built.csgNodeValues.empty());
}

TEST_F(Scripts, ABuildWithinItsBudgetIsWhole) {
  environment_.settings["cad_memory_limit"] = "2";
  Restart();
  const std::vector<common::Mesh> meshes =
      Meshes("for i=1,100 do cube(1) end difference() cube(2) cube(1)");
  ASSERT_EQ(meshes.size(), 101U);
  // A hundred unit cubes, and 8 - 1 = 7 for the difference. They make 101 meshes because the
  // difference yields a single one.
  EXPECT_NEAR(test::Volume(meshes), 100 + 7, 1e-9);
}

TEST_F(Scripts, BooleansAreWrittenAsClosedMeshes) {
  const std::string_view scripts[] = {
      "difference() cube({4, 4, 4}) "
      "for i=0,2 do push() translate(i + 0.5, 2) cylinder({r=0.3, h=9, center=true}) pop() end",
      "union() for i=0,3 do push() translate(1.5 * i, 0) sphere({r=1, fn=16}) pop() end",
      "intersection() cube({2, 2, 2, center=true}) sphere({r=1.3, fn=24})",
      // Pieces about as small as the booleans' tolerance, which no neighbour meets exactly.
      "difference() cube({30, 2, 30}) for i=0,5 do for j=0,5 do push() "
      "translate(5*i + 2.5, 5*j + 2.5) cylinder({r=1.5, h=6, center=true, fn=32}) pop() end end",
  };
  for (const std::string_view script : scripts) {
    const std::vector<common::Mesh> meshes = Meshes(script);
    ASSERT_TRUE(common::SaveAsStlText(data_ / "model.stl", meshes)) << script;
    EXPECT_EQ(test::OpenAndBackwardEdges(data_ / "model.stl"), std::make_pair(0, 0)) << script;
    // The tolerance is relative, since the models differ widely in size. The drilled plate holds
    // 1800 minus 36 holes of about 14, roughly 1294, which allows an error of about 0.13.
    EXPECT_NEAR(test::ReadWithAdmesh(data_ / "model.stl").volume, test::Volume(meshes),
                1e-4 * test::Volume(meshes))
        << script;
  }
}

/// Writes the meshes as STL, and expects every edge to meet exactly one running the other way,
/// by the corners as written and by admesh.
void ExpectClosedStl(const std::vector<common::Mesh>& meshes, const std::filesystem::path& file,
                     std::string_view what) {
  // This assertion leaves only the helper; the calling test goes on with its next script.
  ASSERT_TRUE(common::SaveAsStlText(file, meshes)) << what;
  EXPECT_THAT(test::EdgesWithoutOneTwin(file), testing::IsEmpty()) << what;
  EXPECT_EQ(test::OpenAndBackwardEdges(file), std::make_pair(0, 0)) << what;
}

TEST_F(Scripts, EveryShapeAndItsExtrusionsAreClosedAtEveryResolution) {
  // $ is the resolution. Each shape but the circle, which its node moves, lies right of the axis,
  // for the revolutions.
  const std::string_view shapes[] = {
      "circle({r = 1, fn = $})",
      "ellipse({center = {3, 0}, radius = {4, 1}, resolution = $})",
      "rectangle({center = {2, 0}, radius = {2, 1}})",
      "roundedRectangle({center = {2, 0}, radius = {2, 4}, roundradius = 0.2, resolution = $})",
      "roundedRectangle({center = {2, 0}, radius = {2, 4}, roundradius = 0.5, resolution = $})",
      "roundedRectangle({center = {2, 0}, radius = {2, 4}, roundradius = 0.9, resolution = $})",
      "roundedRectangle({center = {3, 0}, radius = {4, 4}, roundradius = 0.95, resolution = $})",
      "polygon({{0, 0}, {3, 0}, {1, 1}, {3, 2}, {0, 2}})",
      "innerToCAG(path2d({arc={center={2,0}, radius=1, endangle=360, resolution=$}, closed=true}))",
      "expandToCAG(path2d({{1, 0}, {3, 0}, {3, 2}}), {pathradius = 0.5, fn = $})",
  };
  // Each # stands for a shape. The forms draw it alone, extrude it straight, slanted, twisted or
  // around the axis, and combine it with another shape or a solid.
  const std::string_view forms[] = {
      "local s = #",
      "linear_extrude(#, {0, 2, 0})",
      "linear_extrude(#, {offset = {1, -2, 0}})",
      "linear_extrude(#, {offset = {0, 2, 0}, twistangle = 90, twiststeps = 6})",
      "rotate_extrude(#, {fn = $})",
      "rotate_extrude(#, {angle = 120, fn = $})",
      // Shapes combined in 2D, and a shape against a solid.
      "union() circle({r = 1, fn = $}) push() translate(1, 0) local s = # pop()",
      "difference() local s = # circle({r = 0.5, fn = $})",
      "union() cube({1, 1, 1}) push() translate(1, 0) local s = # pop()",
  };
  // Ten shapes in nine forms, less the two revolved circles, make 88 scripts for each of the three
  // resolutions. The 7 brings in an odd number of segments, where a shape has no symmetric halves.
  for (const std::string_view resolution : {"4", "7", "32"}) {
    for (const std::string_view shape : shapes) {
      for (const std::string_view form : forms) {
        // The circle is centred on the axis of revolution and so has parts on both sides of it.
        if (shape.starts_with("circle") && form.starts_with("rotate")) continue;
        // The shape must go in first because it brings $ signs of its own. With the plain form and
        // resolution 7, the circle ends up as "local s = circle({r = 1, fn = 7})".
        const std::string script =
            text::ReplaceAll(text::ReplaceAll(std::string(form), "#", std::string(shape)), "$",
                             std::string(resolution));
        ExpectClosedStl(Meshes(script), data_ / "shape.stl", script);
      }
    }
  }
  const std::string_view paths[] = {
      "path2d({{0, 0}, {2, 0}, {2, 2}})",
      "path2d({points = {{0, 0}, {2, 0}, {2, 2}}, closed = true})",
      "path2d({arc = {center = {0, 0}, radius = 2, startangle = 0, endangle = 180, "
      "resolution = 16}})",
  };
  for (const std::string_view path : paths) {
    for (const std::string_view fn : {"4", "16"}) {
      // Doubled braces come out of fmt::format as the single braces of the Lua table; the plain
      // pairs take the path and the resolution.
      const std::string script =
          fmt::format("rectangular_extrude({}, {{width = 0.4, height = 1, fn = {}}})", path, fn);
      ExpectClosedStl(Meshes(script), data_ / "path.stl", script);
    }
  }
}

TEST_F(Scripts, PutEachPrimitiveWhereItsOptionsSay) {
  const std::string line = "path2d({{0, 0}, {4, 0}})";
  // y points up, and a pair of numbers means x and z, so square({2, 4}) is 2 wide, 4 deep and
  // kSlab high. The options follow Lua's idea of truth: a center of 0 counts as true, while nil
  // and false leave the shape starting at zero on that axis. Where options compete, r wins over d,
  // and from and to win over h.
  const Placed cases[] = {
      {"cube()", {0, 0, 0}, {1, 1, 1}},
      {"cube({1, '2', 3})", {0, 0, 0}, {1, 2, 3}},
      {"cube({size=2, center=true})", {-1, -1, -1}, {1, 1, 1}},
      {"cube({size={2, 4, 6}, center={true, false, 0}})", {-1, 0, -3}, {1, 4, 3}},
      {"sphere(2)", {-2, -2, -2}, {2, 2, 2}},
      {"sphere({r=false, center=false})", {0, 0, 0}, {2, 2, 2}},
      {"sphere({r=2, center={nil, true}})", {0, -2, 0}, {4, 2, 4}},
      {"cylinder({d=1, h=3})", {-0.5, 0, -0.5}, {0.5, 3, 0.5}},
      {"cylinder({d=9, r=2, center=true})", {-2, -0.5, -2}, {2, 0.5, 2}},
      {"cylinder({r1=3, r2=0, center=false})", {0, 0, 0}, {6, 1, 6}},
      {"cylinder({fn=4, center={false, true, true}}, {2, 1, 5, 3})", {0, -2.5, -2}, {4, 2.5, 2}},
      {"cylinder({from={0, 0, 1}, to={0, 0, 5}, h=9, center=false})", {-1, -1, 1}, {1, 1, 5}},
      {"circle({d=3})", {-1.5, 0, -1.5}, {1.5, kSlab, 1.5}},
      {"circle({r=9, center={true, false}}, {3, 8})", {-3, 0, 0}, {3, kSlab, 6}},
      {"square({2, 4})", {0, 0, 0}, {2, kSlab, 4}},
      {"rectangle({center=3, radius={4, 2}})", {1, 0, 2}, {5, kSlab, 4}},
      {"roundedRectangle()", {-1, 0, -1}, {1, kSlab, 1}},
      {"expandToCAG(" + line + ", 0.5)", {-0.5, 0, -0.5}, {4.5, kSlab, 0.5}},
      {"rectangular_extrude(" + line + ", 1)", {-0.5, 0, -0.5}, {4.5, 0.1, 0.5}},
      {"rectangular_extrude(" + line + ", {width=1})", {-0.5, 0, -0.5}, {4.5, 1, 0.5}},
      {"linear_extrude(square())", {0, 0, 0}, {1, 1, 1}},
      {"linear_extrude(square(), {offset={2, -3}})", {0, -3, 0}, {3, 0, 1}},
      {"innerToCAG(path2d({arc={endangle=180, radius=2, resolution=3}, closed=true}))",
       {-2, 0, 0},
       {2, kSlab, 2}},
  };
  for (const auto& [script, min, max] : cases) {
    const auto meshes = Meshes(script);
    EXPECT_THAT(Bounds(meshes), Spans(min, max)) << script;
    // The bounds alone would also fit corners that enclose nothing, so some volume is asked for
    // too.
    EXPECT_GT(Volume(meshes), 0) << script;
  }
}

TEST_F(Scripts, TransformsNestUntilThePopOrReplaceANodesOwn) {
  // Without a node, translate adds to the current place: (2,0,0) and the pair {2, 5} make (4,0,5).
  // Given a node, it replaces that node's own translation. A cube's geometry is centred and its
  // node shifts it by half its size, so translate({5, 0, 0}, cube()) loses that half and spans 4.5
  // to 5.5. The method cube():translate(5, 2) adds instead and keeps it.
  const Placed cases[] = {
      {"translate(2, 0, 0) translate({2, 5}) cube()", {4, 0, 5}, {5, 1, 6}},
      {"push() translate(9, 9, 9) union() pop() cube()", {0, 0, 0}, {1, 1, 1}},
      {"translate({5, 0, 0}, cube())", {4.5, -0.5, -0.5}, {5.5, 0.5, 0.5}},
      {"translate(1, 2, cube(2))", {0, -1, 1}, {2, 1, 3}},
      {"cube():translate(5, 2)", {5, 0, 2}, {6, 1, 3}},
      {"translate({9, 9}, 'no node') scale({2, 3}) cube()", {0, 0, 0}, {2, 1, 3}},
      {"rotate({0, 90}) cube({1, 2, 3})", {0, 0, -1}, {3, 2, 0}},
      {"rotate({90, 90, 0}) cube({1, 2, 3})", {0, 0, 0}, {3, 1, 2}},
      {"local s = square() push() translate(0, 5, 0) linear_extrude(s)", {0, 5, 0}, {1, 6, 1}},
      {"local c = cube(2) c:setTranslation(5) c:setScaleY(3) c:rotateZ(math.pi / 2)",
       {-2, 0, 0},
       {4, 2, 2}},
      {"local c = cube() translate(0, 7, 0) current():addChild(c)", {0, 7, 0}, {1, 8, 1}},
  };
  for (const auto& [script, min, max] : cases) {
    // In the case with setScaleY, the single number given to setTranslation changes nothing, so
    // the centre stays at (1,1,1). The half sizes 1 and 3 swap under the quarter turn, which gives
    // x from -2 to 4. Note that rotateZ takes radians, whereas the rotate function takes degrees.
    EXPECT_THAT(Bounds(Meshes(script)), Spans(min, max)) << script;
  }
}

TEST_F(Scripts, ActionsFoldTheirOperandsWithoutMovingThem) {
  // Actions nest from the inside out: cube(3) less the difference of cube(2) and cube(1) is 27 -
  // (8 - 1) = 20. The negative scales mirror an operand, which must still be cut away as a solid,
  // 64 - 1 = 63. Flat operands stay a slab when they share a plane, but count as thin solids when
  // they lie at different heights. In the last case the two invalid shapes drop out, so the cube
  // becomes the first operand and is kept.
  const struct {
    Placed placed;
    double volume;
  } cases[] = {
      {{"difference() cube({size=2, center=true}) cube(1)", {-1, -1, -1}, {1, 1, 1}}, 7},
      {{"difference() cube(3) difference() cube(2) cube(1)", {0, 0, 0}, {3, 3, 3}}, 20},
      // A lone operand, which has passed through an action of its own.
      {{"union() cube() translate(2, 0, 0) union() cube()", {0, 0, 0}, {3, 1, 1}}, 2},
      {{"difference() cube({size=4, center=true}) scale({-1, 1, 1}) cube()", Vec3(-2), Vec3(2)},
       63},
      {{"difference() square(2) translate(1, 0) scale({-1, 1}) square()", {0, 0, 0}, {2, kSlab, 2}},
       3 * kSlab},
      {{"union() translate(0, 5, 0) square() translate(2, 0) square() translate(2, 0) square()",
        {0, 5, 0},
        {5, 5 + kSlab, 1}},
       3 * kSlab},
      {{"union() cube() union() translate(0, 5, 0) square() square(2)",
        {0, 0, 0},
        {2, 5 + kSlab, 2}},
       1 + 4 * kSlab},
      {{"union() union() translate(3, 5, 0) rotate({0, 0, 90}) square()",
        {3 - kSlab, 5, 0},
        {3, 6, 1}},
       kSlab},
      {{"union() square() translate(0, 1, 0) square()", {0, 0, 0}, {1, 1 + kSlab, 1}}, 2 * kSlab},
      {{"difference() cylinder({r=-1}) polygon({}) cube()", {0, 0, 0}, {1, 1, 1}}, 1},
  };
  for (const auto& [placed, volume] : cases) {
    const auto meshes = Meshes(placed.script);
    EXPECT_EQ(meshes.size(), 1u) << placed.script;
    EXPECT_THAT(Bounds(meshes), Spans(placed.min, placed.max)) << placed.script;
    EXPECT_NEAR(Volume(meshes), volume, 1e-9) << placed.script;
  }
  // Once the second cube has emptied the intersection, the third must not fill it again.
  EXPECT_EQ(Volume(Meshes("intersection() cube() cube():translate(5, 0) cube()")), 0);
  // A scale of zero flattens everything, which is a valid build without volume, not an error.
  EXPECT_EQ(Volume(Meshes("scale({1, 0, 1}) union() cube() sphere()")), 0);
}

TEST_F(Scripts, TheNearestColourHoldsAndOneAboveAnActionPaintsItAll) {
  // An unknown name resets to white, and channels left out become 1. An action coloured (1, 1, 1)
  // counts as uncoloured, so the blue of its operand shows; color({}) paints white over it
  // instead.
  const std::pair<std::string, Rgb> cases[] = {
      {"cube()", kWhite},
      {"color('RED') circle()", kRed},
      {"color('red') color(0, 0, 1, cube())", kBlue},
      {"color('red') color('no such name') cube()", kWhite},
      {"color({0.5}) cube()", {0.5, 1, 1}},
      {"color('red') union() color('blue') cube() sphere(0.5)", kRed},
      {"color(1, 1, 1) union() color('blue') cube() cube(2)", kBlue},
      {"color({}) union() color('blue') cube() cube(2)", kWhite},
  };
  for (const auto& [script, colour] : cases) {
    EXPECT_THAT(Meshes(script).at(0).colors, Each(colour)) << script;
  }
}

TEST_F(Scripts, PathsAreValuesThatCanBeClosedLater) {
  // A nil control point continues the previous curve smoothly: (1,1) mirrored at the end point
  // (2,0) gives (3,-1). Calling close() leaves the original path open, which is why
  // innerToCAG(round) fails until round.closed is set. The arc is half of a 32-sided polygon with
  // an area of about 1.56, logged as 1.6. A closed path takes no more points, and appendPoint then
  // returns nil.
  const BuildOutput built = CSGService::Build(R"(
    local path = path2d({{0, 0}}):appendBezier({{1, 1}, {2, 0}}):appendBezier({nil, {4, 0}})
    log(path.lastBezierControlPoint)
    local round = path2d({{0, 0}}):appendArc({2, 0}, {radius = 1, clockwise = "false"})
    log("%d %.1f", #round.points, round:close():innerToCAG():area())
    log(round:close():appendPoint({1, 1}))
    log(innerToCAG(round):hasTag("shape"))
    round.closed = true
    log(innerToCAG(round):getTag("shape"))
    expandToCAG({})
    log(linear_extrude(cube())))");
  EXPECT_EQ(built.log, "{3,-1}\n18 1.6\nnil\nfalse\ninnerToCAG\nnil\n");
  const auto meshes = MeshesOf(built);
  // The area made after round.closed was set, and the cube that could not be extruded.
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_LT(Bounds(meshes[0]).min.z, -0.9);
  EXPECT_THAT(NewLog(), testing::ContainsRegex("the path which innerToCAG should be CLOSED.*"
                                               "obj isn't a path,cannot be expandToCAG"));
}

TEST_F(Scripts, ListenToNodesUntilTheBuildEnds) {
  // The inner node hears a move of the outer one first, so the counter already stands at 1 when
  // the outer listener logs. The two scalings under suspension count as one call, and they do not
  // reach the outer node. After the inner listener is removed the counter stays at 2. The last
  // move is made under a suspension that is never lifted, so it is not logged.
  const BuildOutput built = CSGService::Build(R"(
    local outer, inner, counter = current(), cube(), {calls = 0}
    local function count(holder) holder.calls = holder.calls + 1 end
    inner:addEventListener("TransformChanged", count, counter)
    outer:addDefaultEventListener(function(node) log("%s %d", node:getId(), counter.calls) end)
    outer:setId("outer")
    outer:translate(1, 0)
    outer:suspendTransformChanged() inner:scaleX(2) inner:scaleX(2) outer:resumeTransformChanged()
    inner:removeEventListener("TransformChanged", count, counter)
    outer:translate(1, 0)
    inner:getWorldMatrix() outer:suspendTransformChanged() outer:translate(1, 0))");
  EXPECT_EQ(built.log, "outer 1\nouter 2\n");
  // All three moves count, even the silent one made after the world matrix had been read: the
  // cube's centre is at 0.5 + 3 = 3.5, and a width of 4 spans 1.5 to 5.5.
  EXPECT_THAT(Bounds(MeshesOf(built)), Spans({1.5, 0, 0}, {5.5, 1, 1}));
  // The suspension left open by the build before must not carry over into this one.
  EXPECT_EQ(CSGService::Build("log(current():isTransformChangedSuspended())").log, "false\n");
}

TEST_F(Scripts, AListenerMayRearrangeTheTreeButNotForEver) {
  // Taking the child away from its first parent fires that parent's listener, which moves the
  // child on while the outer addChild is still at work. The listener's move is the one that holds.
  EXPECT_EQ(CSGService::Build(R"(
    local from, to, other, moved = cube(), cube(), cube(), cube()
    from:addChild(moved)
    from:addDefaultEventListener(function() other:addChild(moved) end)
    to:addChild(moved)
    log("%d %d %d", from:getChildCount(), to:getChildCount(), other:getChildCount()))")
                .log,
            "0 0 1\n");
  // Each move by the listener triggers the listener again, so the build has to give up with an
  // error instead of running on.
  EXPECT_FALSE(CSGService::Build(R"(
    local node = cube()
    node:addDefaultEventListener(function() node:translateX(1) end)
    node:translateX(1))")
                   .successful);
}

TEST_F(Scripts, MoveGeometryBetweenNodes) {
  // The drawable is centred geometry; the shift by half its size belongs to the node it came from.
  // Under the new node it therefore spans 4 to 6 around the translation of 5. Popping the action
  // parameters empties the list, so the second call gives nil.
  const BuildOutput built = CSGService::Build(R"(
    local box = cube(2):getDrawable()
    log("%s %s %d", box:getTypeName(), box.model_type, box:getElements())
    box:setColor({1, 0, 0})
    translate(5, 0, 0) current():setDrawable(box)
    log(box:getNode() == current())
    current():pushActionParam(box) log(#current():popAllActionParams())
    log(current():popAllActionParams()))");
  EXPECT_EQ(built.log, "Model cube 6\ntrue\n1\nnil\n");
  const auto meshes = MeshesOf(built);
  EXPECT_THAT(Bounds(meshes), Spans({4, -1, -1}, {6, 1, 1}));
  EXPECT_THAT(meshes.at(0).colors, Each(kRed));

  // The union uses up what the scene has been handed as well.
  EXPECT_EQ(Meshes("local box = cube() union() cube(2):getParent():pushActionParam("
                   "box:getDrawable())")
                .size(),
            1u);
}

TEST_F(Scripts, TheLogHoldsWhatTheyWroteAndWhatWasIgnored) {
  // log() formats on its own, so it still works after the script has removed string.format. With a
  // single argument the text is written as it stands, which keeps "100%d" whole. Calls with the
  // wrong number of coordinates are logged and skipped, and they create no nodes, hence the child
  // count of 0.
  const BuildOutput built = CSGService::Build(R"(
    string.format = nil
    log("100%d") log("%d%%", 5) log(PI)
    translate(1) translate("x") scale({1, 2, 3, 4}) scale({})
    log(getNode():getChildCount())
    return "done")");
  EXPECT_EQ(built.log,
            "100%d\n5%\n3.1415926\ntranslate should have 2 or 3 coords\n"
            "translate should have a coords array\nscale should have 2 or 3 coords\n"
            "scale should have a coords array\n0\n");
  EXPECT_TRUE(built.successful);
  // A value returned by the script arrives in compileError even though the build succeeded, so
  // test successful, not this field, to detect a failure.
  EXPECT_EQ(built.compileError, "done");
  EXPECT_EQ(CSGService::Build("").log, "\n");
  // The removal of string.format two builds earlier must not be felt here.
  EXPECT_EQ(CSGService::Build("log(string.format('%d', 1))").log, "1\n");
}

TEST_F(Scripts, AFailureNamesItsLineBuildsNothingAndLeavesTheNextBuildAlone) {
  // Most of these stop at a check of type or count. In Lua, 0/0 and math.huge are numbers, so it
  // takes a range check to catch them.
  const std::pair<std::string, std::string> cases[] = {
      {"cube(}", "unexpected symbol"},
      {"pop()", "pop() without a push()"},
      {"loadFileContent__('/etc/passwd')", "loadFileContent__"},
      {"print(os)", "print"},
      {"include('a.cad.zem')", "only a script that is a file"},
      {"rotate('left')", "rotate should have an angle"},
      {"translate({1, 2}, 3)", "3 is not a node"},
      {"cube({1, 2})", "Parameter size[3] should be a number"},
      {"sphere({fn=0/0})", "Parameter fn should be between"},
      {"sphere({fn=5000})", "more than 1000000 polygons"},
      {"path2d({arc={endangle=math.huge}})", "Parameter endangle should be between"},
      {"path2d({})", "path2d needs"},
      {"polyhedron({})", "polyhedron needs 'points' arrays"},
      {"polyhedron({points={}})", "polyhedron needs 'polygons' or 'triangles' arrays"},
      {"polyhedron({points={0, 1, 2}, polygons={{1, 2, 3}}})", "no point with the index 3"},
      {"rotate_extrude(linear_extrude(square()))", "still holds an area"},
      {"push() cube():addChild(current())", "below itself"},
  };
  for (const auto& [line, reason] : cases) {
    // The leading cube puts the faulty line second, as the expected prefix says, and gives the
    // build something that it must throw away again.
    const BuildOutput built = CSGService::Build("cube()\n" + line);
    EXPECT_FALSE(built.successful) << line;
    EXPECT_THAT(built.compileError.value_or(""), testing::StartsWith("script:2:")) << line;
    EXPECT_THAT(built.compileError.value_or(""), HasSubstr(reason));
    EXPECT_TRUE(built.csgNodeValues.empty());
  }
  EXPECT_FALSE(CSGService::BuildFile("missing.cad.zem").successful);
  EXPECT_DOUBLE_EQ(Volume(Meshes("cube(2)")), 8);
}

TEST_F(Scripts, AFileSharesItsPropertiesWithTheFilesItIncludes) {
  // Entries without a name and the one called free_index are left out of the property list. The
  // global called secret is not visible in the included file, so the leg logs its own count;
  // properties set there, such as legs, do reach the main file.
  Write("table/main.cad.zem", R"(defineProperty ({{name="height", initial=2, caption="Height"},
    {name="top", initial=true}, {name="free_index"}, {initial=1}, {name="legs"}})
    secret = 1
    for x = 0, 1 do push() translate(3 * x, 0) include("parts/leg.cad.zem") pop() end
    if get("top") then cube(9) end
    log("main"))");
  Write("table/parts/leg.cad.zem", R"(defineProperty({{name="other"}})
    set("legs", (get("legs") or 0) + 1)
    cube({1, get("height"), 1})
    log("leg %d", secret or get("legs")))");

  // The given height replaces the initial 5 units tall legs at x = 0 and x = 3 aside, top = false
  // leaves out the big cube, and a value for an unlisted name adds no property.
  const BuildOutput built =
      CSGService::BuildFile("table/main.cad.zem", {{"height", 5}, {"top", false}, {"unlisted", 1}});
  EXPECT_THAT(Bounds(MeshesOf(built)), Spans({0, 0, 0}, {4, 5, 1}));
  EXPECT_THAT(built.propertyList,
              ElementsAre(Value(Record{{"name", "height"}, {"initial", 5}, {"caption", "Height"}}),
                          Value(Record{{"name", "top"}, {"initial", false}}),
                          Value(Record{{"name", "legs"}, {"initial", 2}})));
  // The main script's lines come first although it logs last, and the later include stands before
  // the earlier one.
  EXPECT_THAT(built.log, testing::MatchesRegex(
                             "start to build file:table/main.cad.zem\nmain\n.*leg 2\n.*leg 1\n"));
  // Without values from outside, top keeps its initial true, so the big cube joins the two legs.
  EXPECT_EQ(MeshesOf(CSGService::BuildFile("table/main.cad.zem")).size(), 3u);

  EXPECT_THAT(*FindPropertyFromFile("table/main.cad.zem"), testing::MatchesRegex("[{].*legs\"}}"));
  EXPECT_FALSE(FindPropertyFromText("\ndefineProperty({})"));
}

TEST_F(Scripts, AnIncludedScriptThatFailsIsLeftOutAndLogged) {
  // A failure inside an included file costs only that file: the sphere drawn before the stray
  // pop() disappears too, and just the cube of the main script remains. The file named loops asks
  // for the main file with a leading ./ and is still recognised as a cycle.
  Write("main.cad.zem", "include('syntax') include('stops') include('loops') cube()");
  Write("syntax", "cube(}");
  Write("stops", "sphere() set('maker', cube)\npop()");
  Write("loops", "include('./main.cad.zem')");
  const BuildOutput built = CSGService::BuildFile("main.cad.zem");
  EXPECT_EQ(MeshesOf(built).size(), 1u);
  EXPECT_THAT(built.log, testing::ContainsRegex("loops:1: .*already being built.*"
                                                "stops:2: pop.*syntax:1: unexpected"));

  // The property set before the failure survives it, but the function it holds belongs to a script
  // that has ended, so calling it fails the main script.
  Write("late.cad.zem", "include('stops') get('maker')()");
  EXPECT_THAT(*CSGService::BuildFile("late.cad.zem").compileError, HasSubstr("has ended"));
}

TEST_F(Scripts, AnIncludedScriptMayTakeItsOwnPlaceAway) {
  // The part undoes the push() that was open around its own include and then clears the root,
  // while the include is still running. Both shapes are drawn, and one mesh remains.
  Write("main.cad.zem", "set('root', current()) set('pop', pop) push() include('part') cube()");
  Write("part", "get('pop')() get('root'):removeAllChildren() sphere()");
  EXPECT_EQ(MeshesOf(CSGService::BuildFile("main.cad.zem")).size(), 1u);
}

TEST_F(Scripts, IncludesStayInsideTheMainFilesFolder) {
  Write("x", "cube()");
  std::filesystem::create_directory(data_ / "model");
  std::filesystem::create_symlink(data_ / "x", data_ / "model/link");
  // A path leading upwards, a link inside the folder that points out of it, an absolute path and a
  // file that does not exist. Unlike an included script that fails while it runs, these fail the
  // whole build.
  for (const std::string& name : std::vector<std::string>{"../x", "link", data_ / "x", "missing"}) {
    Write("model/main.cad.zem", "include('" + name + "')");
    EXPECT_FALSE(CSGService::BuildFile("model/main.cad.zem").successful) << name;
  }
}

TEST_F(Scripts, TreesMayBeAsDeepAndAsWideAsTheyLike) {
  // The first loop makes many siblings, the second a chain of nested translations that adds up to
  // 30000. Code that walks the tree by recursion would risk running out of stack on such a chain.
  const auto meshes = Meshes(R"(
    for i = 1, 30000 do push() pop() end
    for i = 1, 30000 do translate(1, 0) end
    cube())");
  EXPECT_THAT(Bounds(meshes), Spans({30000, 0, 0}, {30001, 1, 1}));
}

TEST_F(Scripts, EverySampleBuildsClosedMeshes) {
  const std::pair<std::string, std::size_t> samples[] = {
      {"ZazOvuLibrary/test/test_2dboolean", 1},
      {"ZazOvuLibrary/test/test_Extrude", 10},
      {"ZazOvuLibrary/test/test_Path", 5},
      {"ZazOvuLibrary/test/test_boolean2dand3d", 2},
      {"ZazOvuLibrary/test/test_boolean2donly", 4},
      {"ZazOvuLibrary/test/test_boolean2dwith3dtransform", 2},
      {"ZazOvuLibrary/test/test_boolean3donly", 4},
      {"ZazOvuLibrary/test/test_polyhedron", 1},
      {"ZazOvuLibrary/test/test_shapes", 33},
      {"ZAZOVU/examples/base/cube", 6},
      {"ZAZOVU/examples/base/cylinder", 7},
      {"ZAZOVU/examples/base/sphere", 6},
      {"ZAZOVU/examples/example001", 1},
      {"ZAZOVU/examples/example005", 1},
      {"ZAZOVU/test/Test", 1},
      {"ZAZOVU/test/Test2", 3},
  };
  // Collects the names for the reverse check below, which finds samples on disk that the table
  // lacks.
  std::set<std::string> listed;
  for (const auto& [name, count] : samples) {
    listed.insert(name);
    const auto meshes = Sample(name);
    EXPECT_EQ(meshes.size(), count) << name;
    for (const common::Mesh& mesh : meshes) {
      EXPECT_TRUE(test::IsClosed(mesh)) << name << " " << &mesh - meshes.data();
      EXPECT_GT(Volume(mesh), 0) << name;
    }
    // Written as one file, where solids that touch along an edge part there.
    ExpectClosedStl(meshes, data_ / "sample.stl", name);
  }
  // Complaints about open or unsuitable paths name the CAG functions, so none of the samples may
  // have caused one.
  EXPECT_THAT(NewLog(), Not(HasSubstr("CAG")));
  // The list holds every sample there is.
  const std::filesystem::path mods = environment_.assetFolder / "Mod";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(mods)) {
    const std::string path = entry.path().lexically_relative(mods).generic_string();
    if (!path.ends_with(".cad.zem")) continue;
    // Cuts off the 8 characters of ".cad.zem", since the table lists names without the suffix.
    EXPECT_TRUE(listed.contains(path.substr(0, path.size() - 8))) << path;
  }
}

TEST_F(Scripts, TheSamplesShowHowOperandsAreCombined) {
  // In its own frame, a result that stayed 2D is a slab on the ground.
  const auto isFlat = [](const common::Mesh& mesh) {
    // The comparison is exact on purpose: a flat result must keep its two heights untouched,
    // without rounding from a transform.
    return std::ranges::all_of(mesh.vertices,
                               [](const Vec3& v) { return v.y == 0 || v.y == kSlab; });
  };
  EXPECT_TRUE(isFlat(Sample("ZazOvuLibrary/test/test_2dboolean").at(0)));
  const auto tilted = Sample("ZazOvuLibrary/test/test_boolean2dwith3dtransform");
  // Operands tilted against each other are combined as solids, while the second result stays flat.
  EXPECT_FALSE(isFlat(tilted.at(0)));
  EXPECT_TRUE(isFlat(tilted.at(1)));

  for (const common::Mesh& mesh : Sample("ZazOvuLibrary/test/test_boolean2donly")) {
    EXPECT_TRUE(isFlat(mesh));
    EXPECT_NEAR(Volume(mesh), 0.5625 * kSlab, 1e-9);
  }
  for (const common::Mesh& mesh : Sample("ZazOvuLibrary/test/test_boolean3donly")) {
    // Each of the four results should hold 1.4375, whichever way the sample combines its operands.
    EXPECT_NEAR(Volume(mesh), 2 - 0.375 - 0.1875, 1e-9);
  }
  EXPECT_NEAR(Volume(Sample("ZazOvuLibrary/test/test_polyhedron")), 32000, 1e-6);
  EXPECT_THAT(Sample("ZAZOVU/examples/example001").at(0).colors, Each(kRed));
  // Unlike a colour set above an action, colours set on the operands survive side by side in the
  // one mesh.
  EXPECT_EQ(Colours(Sample("ZAZOVU/examples/example005").at(0)).size(), 4u);
}

}  // namespace
}  // namespace tovimar::cad
