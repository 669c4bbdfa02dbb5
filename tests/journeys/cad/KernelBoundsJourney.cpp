#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/fs/Files.h"
#include "tests/support/process/Process.h"

// CAD programs that a hostile person could type: each is refused with a message that names what
// was wrong, a non-zero status, and the output file left as it was.

namespace tovimar::test {
namespace {

using testing::HasSubstr;

/// A union of spheres that the kernel takes many seconds over.
constexpr std::string_view kManySpheres = R"(pushNode("union", "p", "#ffffff", true)
for i = 1, 400 do
  sphere(nil, 1)
  move(i * 0.5, math.sin(i) * 0.3, 0)
end
popNode()
)";

struct BadProgram {
  std::string_view name;
  std::string_view program;
  std::string_view message;
  std::vector<std::string> settings = {};
};

void PrintTo(const BadProgram& bad, std::ostream* out) { *out << bad.name; }

const BadProgram kBadPrograms[] = {
    {"NaN", "cube(nil, 1)\nbox(nil, 1, 0/0, 1)",
     "part.zem:2: box: y is nan, but a size must be from 0 to 1000000"},
    {"Infinity", "sphere(nil, math.huge)",
     "part.zem:1: sphere: radius is inf, but a size must be from 0"},
    {"ANegativeSize", "cylinder(nil, -1, 2)", "part.zem:1: cylinder: radius is -1, but"},
    {"AHugeSize", "box(nil, 1e9, 1, 1)", "part.zem:1: box: x is 1000000000, but"},
    {"ANaNCount", "prism(nil, 0/0, 1, 1)", "part.zem:1: prism: sides is nan"},
    {"TooManySides", "prism(nil, 1e8, 1, 1)", "part.zem:1: prism: sides is 100000000, but"},
    {"ANaNMove", "cube(nil, 1)\nmove(0, 0/0, 0)", "part.zem:2: move: y is nan"},
    {"AHugeScale", "cube(nil, 1)\nscale(1e12, 1, 1)", "part.zem:2: scale: x is 1000000000000"},
    {"ANaNMadeBySubtractingInfinities",
     "local depth = math.huge - math.huge\ncreateSketch(\"s\", \"xy\")\n"
     "geom_circle(0, 0, 0, 2, nil, true, \"xy\")\nendSketch()\nsketch_extrude(nil, depth)",
     "part.zem:5: extrude: length is nan"},
    // A node's own methods are checked as the shape builder's moves are.
    {"ANaNMoveOfANodeItself", "local n = box(nil, 1, 1, 1)\nn:translate(0, 0/0, 0)",
     "part.zem:2: translate: y is nan"},
    {"AnInfiniteMatrixOfANode",
     "local n = box(nil, 1, 1, 1)\nn:setMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, math.huge, 0, "
     "0, 1})",
     "part.zem:2: setMatrix: number 13 is inf"},
    // Each move is within the bound, but together they are not: refused when the model is written.
    {"MovesThatAddUpPastTheBound", "box(nil, 1, 1, 1)\nfor i = 1, 5000 do move(1e6, 0, 0) end",
     "number 13 of the world matrix"},
    {"AnInfiniteFilletRadius", "box(nil, 1, 1, 1)\nfillet(\"y\", math.huge)",
     "part.zem:2: fillet: radius is inf"},
    // Written as STEP, the model needs no mesh; the deflection is refused all the same.
    {"ANaNDeflection", "box(nil, 1, 1, 1)\ndeflection(0/0, 20)",
     "part.zem:2: deflection: the linear deflection is nan"},
    {"AMeshTooFine", "box(nil, 1, 1, 1)\nfindAllToposByName(nil, {\"faces\"}, 1e-9, 0.5)",
     "part.zem:2: findAllToposByName: the linear deflection is 1e-09, but it must be from 0.001"},
    {"AnExtrusionTooDeep", "box(nil, 1, 1, 1)\nonExtrude({faces = {1}, depth = 1e12})",
     "part.zem:2: onExtrude: the input's depth is 1000000000000, but"},
    {"AnEmptyModel",
     "pushNode(\"union\", \"p\", \"#ffffff\", true)\nbox(nil, 1, 1, 1)\n"
     "box(\"difference\", 3, 3, 3)\npopNode()",
     "part.zem builds nothing: its model is empty"},
    // Its edges shrink to a point, and there is no face to write.
    {"ASphereOfRadiusZero", "sphere(nil, 0)", "part.zem builds nothing: its model is empty"},
    // A line has no face to write either.
    {"ALineAlone", "line(nil, 0, 0, 0, 5, 2, 1)", "part.zem builds nothing: its model is empty"},
    // What the program wrote on its way, over a file that was there, is kept back too.
    {"AFileWrittenByTheProgramBeforeItsRefusal",
     "box(nil, 1, 1, 1)\nexportFile(\"stl\")\nrunExportFiles(\"part\")\nbox(nil, 0/0, 1, 1)",
     "part.zem:4: box: x is nan"},
    {"ALongBooleanUnderASmallTimeBudget",
     kManySpheres,
     "the model takes longer to build than a build may",
     {"--setting", "cad_time_limit=2"}},
    {"ALongBooleanUnderASmallMemoryBudget",
     kManySpheres,
     "the model needs more memory than a build may use",
     {"--setting", "cad_memory_limit=10"}},
    // Written as STEP, which needs no mesh, the output would fit; the STL beside it does not.
    {"AnExportBesideTheOutputOverTheMemoryBudget",
     "sphere(nil, 10)\ndeflection(0.001)\nexportFile(\"stl\")",
     "the model needs more memory than a build may use",
     {"--setting", "cad_memory_limit=50"}},
};

class KernelRefusal : public testing::TestWithParam<BadProgram> {};

TEST_P(KernelRefusal, SaysWhyFailsAndLeavesTheOutputAsItWas) {
  const BadProgram& bad = GetParam();
  const TempFolder folder;
  WriteFile(folder / "part.zem", bad.program);
  for (const char* file : {"part.stl", "part.step"}) WriteFile(folder / file, "earlier");
  std::vector<std::string> arguments{Program("tovimar"), "cad", "--kernel", "part.zem", "-o"};
  arguments.insert(arguments.end(), bad.settings.begin(), bad.settings.end());
  // A fault here must not take the machine's memory: the program is stopped at a few gigabytes.
#if defined(__SANITIZE_ADDRESS__)
  const Process::Options options{.variables = {{"ASAN_OPTIONS", "hard_rss_limit_mb=4096"}},
                                 .folder = folder.Path()};
#else
  arguments.insert(arguments.begin(), {"/bin/sh", "-c", "ulimit -v 4194304 && exec \"$@\"", "sh"});
  const Process::Options options{.folder = folder.Path()};
#endif
  for (const char* output : {"part.stl", "part.step"}) {
    std::vector<std::string> run = arguments;
    run.insert(run.begin() + (run.size() - bad.settings.size()), output);
    const Finished finished = RunProgram(run, {}, options);
    EXPECT_EQ(finished.status, 1) << output << ": " << finished.errors;
    EXPECT_THAT(finished.errors, HasSubstr(bad.message)) << output;
    EXPECT_EQ(fs::ReadFile(folder / output).ValueOr({}), "earlier") << output;
  }
  // Nothing is left beside it either.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(names, testing::UnorderedElementsAre("part.zem", "part.stl", "part.step"));
}

INSTANTIATE_TEST_SUITE_P(BadPrograms, KernelRefusal, testing::ValuesIn(kBadPrograms),
                         [](const testing::TestParamInfo<BadProgram>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tovimar::test
