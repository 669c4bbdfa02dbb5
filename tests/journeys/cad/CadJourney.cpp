/*
 * Runs `tovimar cad` as a separate process and judges it by its exit status, its printed text and
 * the files it leaves. The building tests write programs or a scene into a temporary folder, pass
 * relative paths to Cad(), and compare the STL, measured through ReadWithAdmesh, with volumes
 * worked out by hand.
 */
#include "engine/core/Text.h"
#include "tests/support/Near.h"
#include "tests/support/models/Measure.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;

class CadCommand : public testing::Test {
 protected:
  // The temporary folder is the working folder, so relative inputs and outputs both resolve inside
  // it.
  Finished Cad(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {Program("tovimar"), "cad"});
    return RunProgram(arguments, {}, {.folder = folder_.Path()});
  }

  TempFolder folder_;
};

TEST_F(CadCommand, WritesAllMeshesInPlaceAsOneStlWithZUp) {
  WriteFile(folder_ / "model/stand.cad.zem", R"(
    defineProperty({{name="height", initial=1}, {name="label"}})
    log(get("label"))
    push() difference() cube({size=2, center=true}) cube(1) pop()
    translate(5, 0, 0) scale({-1, 1, 1}) include("parts/leg.cad.zem"))");
  WriteFile(folder_ / "model/parts/leg.cad.zem", "cube({1, get('height'), 1})");

  // The stand is 2 * 2 * 2 less the unit cube in its corner, 7, and the leg adds 1 * height * 1: 8
  // in all at the initial height of 1, and 17 at 10. Without -o the STL takes the input's name but
  // lands in the working folder, not in model/.
  ASSERT_EQ(Cad({"model/stand.cad.zem"}).status, 0);
  EXPECT_NEAR(ReadWithAdmesh(folder_ / "stand.stl").volume, 8, 1e-4);

  // Options may stand on either side of the input, and only the first = splits a setting, so label
  // becomes a=b.
  const Finished tall = Cad(
      {"--set", "height=10", "model/stand.cad.zem", "--set", "label=a=b", "-o", "out/tall.stl"});
  ASSERT_EQ(tall.status, 0) << tall.errors;
  EXPECT_THAT(tall.output, HasSubstr("\na=b\n"));
  const StlReport report = ReadWithAdmesh(folder_ / "out/tall.stl");
  EXPECT_NEAR(report.volume, 17, 1e-4);
  // Mirrored and then moved by 5, the leg spans x from 4 to 5; its height along y becomes z.
  EXPECT_THAT(report.bounds.max, IsNear(5, 1, 10));
}

TEST_F(CadCommand, BuildsASceneDocument) {
  WriteFile(folder_ / "scene.xml",
            "<!--zemcad-->\n<Scene><Node><Model radius='1,2,3'/></Node></Scene>");
  ASSERT_EQ(Cad({"scene.xml"}).status, 0);
  // The radii are half sizes: 2 * 4 * 6 = 48.
  EXPECT_NEAR(ReadWithAdmesh(folder_ / "scene.stl").volume, 48, 1e-4);
}

TEST_F(CadCommand, AFailureIsExplainedAndLeavesTheOutputAlone) {
  WriteFile(folder_ / "good.cad.zem", "cube()");
  WriteFile(folder_ / "bad.cad.zem", "cube()\npop()");
  WriteFile(folder_ / "vast.cad.zem", "for i = 1, 30 do scale(1e12) end cube()");
  WriteFile(folder_ / "broken.xml", "<!--zemcad-->\n<Scene><Node>");
  // Shapes of size 0 have triangles, but none with an area.
  WriteFile(folder_ / "empty.cad.zem", "cube(0) sphere(0) circle(0)");
  WriteFile(folder_ / "out.stl", "before");
  // out.stl alone is refused because its default output would be the input itself;
  // out.stl/inside.stl fails because out.stl is a file, not a folder.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"bad.cad.zem", "-o", "out.stl"}, "bad.cad.zem:2: pop() without a push()"},
      {{"missing.cad.zem", "-o", "out.stl"}, "missing.cad.zem"},
      {{"vast.cad.zem", "-o", "out.stl"}, "too large"},
      {{"broken.xml", "-o", "out.stl"}, "broken.xml builds nothing"},
      {{"empty.cad.zem", "-o", "out.stl"}, "empty.cad.zem builds nothing: its model is empty"},
      {{"good.cad.zem", "-o", "out.stl", "--set", "height"}, "name=value"},
      {{"good.cad.zem", "-o", "out.stl/inside.stl"}, "out.stl"},
      {{"out.stl"}, "would replace the input"},
      {{"--inspect", "nonsense"}, "TestPath2D"},
  };
  for (const auto& [arguments, reason] : cases) {
    const Finished run = Cad(arguments);
    EXPECT_THAT(run.status, testing::AnyOf(1, 2)) << reason;
    EXPECT_THAT(run.errors, HasSubstr(reason));
    EXPECT_EQ(ReadFile(folder_ / "out.stl"), "before");
  }
}

TEST_F(CadCommand, TheSelfCheckRunsEveryCaseTenTimes) {
  const Finished run = Cad({"--self-check"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto count = [lines = text::Split(run.output, "\n")](std::string_view start) {
    return std::ranges::count_if(lines, [&](const auto& line) { return line.starts_with(start); });
  };
  // Each of the 51 cases prints one heading and ten loop lines: 51 * 10 = 510.
  EXPECT_EQ(count("*******Test"), 51);
  EXPECT_EQ(count("loop = "), 510);
}

}  // namespace
}  // namespace tovimar::test
