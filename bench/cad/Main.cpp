// Times `tovimar cad` against openscad and against Manifold (run by node) on the same models, each
// as a whole process writing STL. The runs go round the models and programs in turn, so that a
// change in the machine's load falls on all of them alike.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Mod/ZazOvuLibrary/services/CSGService.h"
#include "bench/support/Report.h"
#include "bench/support/StlVolume.h"
#include "engine/core/ScopeExit.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::bench {
namespace {

// The most runs a program gets on a model. `Measure` makes fewer when the first one is slow, and
// the report prints the number really made.
constexpr int kRuns = 3;
/// A program that takes longer than this once is not run again: its figure is steady enough.
constexpr double kRunAgainBelow = 10'000;

/// The Manifold model: a node module that writes text STL like the others.
constexpr std::string_view kManifoldProgram = R"(
import Module from '{module}';
import {{ writeFileSync }} from 'node:fs';

const wasm = await Module();
wasm.setup();
const {{ Manifold, Mesh }} = wasm;

// Rings at the middle of equal bands of latitude, each of `segments` corners, and flat caps.
function sphere(radius, segments) {{
  const rings = Math.floor((segments + 1) / 2);
  const corners = [];
  for (let i = 0; i < rings; ++i) {{
    const phi = (Math.PI * (i + 0.5)) / rings;
    for (let j = 0; j < segments; ++j) {{
      const theta = (2 * Math.PI * j) / segments;
      corners.push(radius * Math.sin(phi) * Math.cos(theta),
                   radius * Math.sin(phi) * Math.sin(theta), radius * Math.cos(phi));
    }}
  }}
  const at = (i, j) => i * segments + (j % segments);
  const triangles = [];
  for (let j = 1; j + 1 < segments; ++j) {{
    triangles.push(at(0, 0), at(0, j), at(0, j + 1));
    triangles.push(at(rings - 1, 0), at(rings - 1, j + 1), at(rings - 1, j));
  }}
  for (let i = 0; i + 1 < rings; ++i) {{
    for (let j = 0; j < segments; ++j) {{
      triangles.push(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      triangles.push(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }}
  }}
  return new Manifold(new Mesh({{
    numProp: 3, vertProperties: new Float32Array(corners), triVerts: new Uint32Array(triangles) }}));
}}

const count = {count};
let solid;
if ('{model}' === 'plate') {{
  const pitch = 30 / count;
  const parts = [Manifold.cube([30, 30, 2])];
  for (let i = 0; i < count; ++i) {{
    for (let j = 0; j < count; ++j) {{
      parts.push(Manifold.cylinder(4, 0.3 * pitch, 0.3 * pitch, 32)
                     .translate([(i + 0.5) * pitch, (j + 0.5) * pitch, -1]));
    }}
  }}
  solid = Manifold.difference(parts);
}} else {{
  const balls = [];
  for (let i = 0; i < count; ++i) balls.push(sphere(1, 32).translate([1.5 * i, 0, 0]));
  solid = Manifold.union(balls);
}}

const mesh = solid.getMesh();
const point = (k) => {{
  const p = mesh.numProp * mesh.triVerts[k];
  return [mesh.vertProperties[p], mesh.vertProperties[p + 1], mesh.vertProperties[p + 2]];
}};
const lines = ['solid manifold'];
for (let k = 0; k < mesh.triVerts.length; k += 3) {{
  const [a, b, c] = [point(k), point(k + 1), point(k + 2)];
  const u = [b[0] - a[0], b[1] - a[1], b[2] - a[2]];
  const v = [c[0] - a[0], c[1] - a[1], c[2] - a[2]];
  const n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]];
  const length = Math.hypot(...n) || 1;
  lines.push(` facet normal ${{n.map((x) => (x / length).toFixed(6)).join(' ')}}`, '  outer loop');
  for (const p of [a, b, c]) lines.push(`   vertex ${{p.map((x) => x.toFixed(6)).join(' ')}}`);
  lines.push('  endloop', ' endfacet');
}}
lines.push('endsolid manifold', '');
writeFileSync(process.argv[2], lines.join('\n'));
)";

// The values serve as indexes into `kProgramNames`, the suffixes in `Source` and the outcomes of
// each model, so a change of order or a new program must be carried through all of them.
enum class Program { Ours, Openscad, Manifold };
constexpr std::string_view kProgramNames[] = {"tovimar", "openscad", "Manifold"};

// The same solid for each program. `ours` and `theirs` are whole scripts, while Manifold gets only
// a kind and a count to fill into `kManifoldProgram`. An empty optional means that the figure is
// noted without a limit or, for `manifold`, that the program is not run.
struct Model {
  std::string name;
  std::string ours;
  std::string theirs;
  /// The Manifold model's kind and count, where there is one.
  std::optional<std::pair<std::string, int>> manifold;
  /// How many times as fast as openscad, and within how many times of Manifold's time, where the
  /// model has targets.
  std::optional<double> timesFaster;
  // The two targets point opposite ways: `timesFaster` is a lower bound on openscad's time over
  // ours, this an upper bound on our time over Manifold's.
  std::optional<double> timesManifold;
  // Where set, our mesh may have at most twice as many triangles as openscad's.
  bool countsTriangles = false;
};

// A 30 by 30 plate, 2 thick, with a square grid of holes that scales with the count. For 6 the
// pitch is 5, the radius 1.5 and the centres run from 2.5 to 27.5; for 20 the pitch is 1.5 and the
// radius 0.45. Each hole is 4 long and starts at -1, so it passes both faces and leaves no
// coplanar ones. Loops end at count - 1 because both languages include the upper bound. A target
// against openscad brings the one against Manifold with it.
Model Plate(int count, std::optional<double> timesFaster = {}) {
  const double pitch = 30.0 / count;
  return {
      .name = fmt::format("plate, {} x {} holes", count, count),
      .ours = fmt::format(R"(difference() cube({{30, 2, 30}})
        for i = 0, {0} do for j = 0, {0} do
          translate((i + 0.5) * {1}, -1, (j + 0.5) * {1}, cylinder({{r={2}, h=4, fn=32}}))
        end end)",
                          count - 1, pitch, 0.3 * pitch),
      .theirs = fmt::format(R"($fn=32; difference() {{ cube([30, 30, 2]);
        for (i = [0:{0}], j = [0:{0}]) translate([(i + 0.5) * {1}, (j + 0.5) * {1}, -1])
          cylinder(r={2}, h=4); }})",
                            count - 1, pitch, 0.3 * pitch),
      .manifold = std::pair("plate", count),
      .timesFaster = timesFaster,
      .timesManifold = timesFaster ? std::optional(20.0) : std::nullopt,
      .countsTriangles = true,
  };
}

// Unit spheres 1.5 apart, so each one overlaps its neighbours but not the next but one, which is 3
// away. The row is thus one connected solid, and the number of overlaps, count - 1, grows in step
// with the count.
Model Spheres(int count, std::optional<double> timesFaster = {}) {
  return {
      .name = fmt::format("{} spheres in a row", count),
      .ours =
          fmt::format("union() for i = 0, {} do translate(1.5 * i, 0, 0, sphere({{r=1, fn=32}})) "
                      "end",
                      count - 1),
      .theirs = fmt::format(
          "$fn=32; union() for (i = [0:{}]) translate([1.5 * i, 0, 0]) sphere(1);", count - 1),
      .manifold = std::pair("spheres", count),
      .timesFaster = timesFaster,
      .timesManifold = timesFaster ? std::optional(20.0) : std::nullopt,
      .countsTriangles = true,
  };
}

// The sizes `Plate(6)` and `Plate(20)` must stay in this list, since `Report` looks both up by
// name to work out growth. "plate with 36 holes" has the same geometry as `Plate(6)`, written out
// by hand, with a target against openscad and no Manifold run.
std::vector<Model> Models() {
  return {
      {.name = "two spheres",
       .ours = "difference() sphere({r=10, fn=64}) translate(5, 0, 0) sphere({r=10, fn=64})",
       .theirs = "$fn=64; difference() { sphere(10); translate([5, 0, 0]) sphere(10); }",
       .timesFaster = 15},
      {.name = "cube minus sphere",
       .ours = "difference() cube({size=20, center=true}) sphere({r=13, fn=64})",
       .theirs = "$fn=64; difference() { cube(20, center=true); sphere(13); }",
       .timesFaster = 25},
      {.name = "plate with 36 holes",
       .ours = R"(difference() cube({30, 2, 30})
        for i = 0, 5 do for j = 0, 5 do
          translate(2.5 + 5 * i, -1, 2.5 + 5 * j, cylinder({r=1.5, h=4, fn=32}))
        end end)",
       .theirs = R"($fn=32; difference() { cube([30, 30, 2]);
        for (i = [0:5], j = [0:5]) translate([2.5 + 5 * i, 2.5 + 5 * j, -1]) cylinder(r=1.5, h=4); })",
       .timesFaster = 10},
      Plate(6),
      Plate(10),
      Plate(20, 20),
      Spheres(10),
      Spheres(100, 20),
  };
}

/// One program on one model: its best time and its largest memory.
struct Outcome {
  // Infinity lets the first time win the `std::min`. It also shows a program that has not run, so
  // outcomes are read only for programs the model has.
  double milliseconds = std::numeric_limits<double>::infinity();
  double megabytes = 0;
  int runs = 0;
};

// What `Inspect` finds in one STL file; `Measure` fills it from the first run alone.
struct Mesh {
  double volume = 0;
  int triangles = 0;
  /// Edges that have no twin or whose twin runs the same way, as admesh counts them.
  int badEdges = 0;
};

/// Runs `command` through the shell, which `exec`s it, and gives its time and memory.
std::pair<double, double> RunOnce(const std::string& command) {
  // Filled inside the timed lambda and read after it. Every failure in there throws, so it holds a
  // value by the time it is dereferenced.
  std::optional<rusage> usage;
  const double milliseconds = Milliseconds([&] {
    // A fork and `wait4` instead of `std::system`, because `wait4` also gives the resources that
    // this one child used. The time spans the fork up to the child's exit.
    const pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
      // Reached only if the shell cannot be started. `_exit` ends the child without the exit
      // handlers and buffered output it shares with the parent, and 127 is the status shells use
      // for a command not found, so the parent reports a failure.
      _exit(127);
    }
    int status = 0;
    rusage used{};
    // The order matters: a failed fork stops here before `wait4` is asked for child -1, which
    // would mean any child. Death by a signal counts as a failure, as does any exit status but 0.
    if (child < 0 || wait4(child, &status, 0, &used) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      throw std::runtime_error("failed: " + command);
    }
    usage = used;
  });
  // Linux gives `ru_maxrss` in KiB, so 524288 becomes 512.
  return {milliseconds, static_cast<double>(usage->ru_maxrss) / 1024};
}

/// The figures after admesh's labels.
Mesh Inspect(const fs::Path& file) {
  const std::string command = fmt::format("admesh --exact '{}' 2>&1", file.string());
  // The deleter closes the pipe even if a missing figure throws. `unique_ptr` does not call it on
  // null.
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  // Lines longer than the buffer arrive in pieces and are joined again by the appending. If the
  // pipe did not open, the text stays empty and the first `figure` throws.
  for (char line[256]; pipe && std::fgets(line, sizeof line, pipe.get());) text += line;
  const auto figure = [&](std::string_view label) {
    const std::size_t found = text.find(label);
    if (found == std::string::npos) throw std::runtime_error("admesh says: " + text);
    // Takes the number after the first colon that follows the label: from "Number of facets :
    // 1204" it gives 1204. `std::stoi` skips the spaces before the digits and stops at whatever
    // comes after them.
    return std::stoi(text.substr(text.find_first_of(':', found) + 1));
  };
  // Two of admesh's counts are added into `badEdges`, so 0 means that neither kind was found. The
  // volume comes from the benchmark's own reader, not from admesh.
  return {.volume = VolumeOfStl(file),
          .triangles = figure("Number of facets"),
          .badEdges = figure("Total disconnected facets") + figure("Backwards edges")};
}

// Holds the results of a measurement between `Measure` and `Report`, which must be called in that
// order and with the same models: outcomes and meshes are kept by a model's position in the
// vector, not by its name.
class Comparison {
 public:
  explicit Comparison(fs::Path folder) : folder_(std::move(folder)) {
    if (const char* modules = std::getenv("TOVIMAR_NODE_MODULES")) {
      manifold_ = fs::Path(modules) / "manifold-3d/manifold.js";
    }
    // An unset variable leaves the path empty and ends up here too. Checking in the constructor
    // stops the benchmark before minutes of runs rather than at the first Manifold model.
    if (manifold_.empty() || !std::filesystem::exists(manifold_)) {
      throw std::runtime_error("Manifold is missing: scripts/bench cad installs it");
    }
  }

  void Measure(const std::vector<Model>& models) {
    outcomes_.assign(models.size(), {});
    // The round is the outermost loop, so the runs of one program on one model lie far apart in
    // time and a short burst of load cannot slow all of them.
    for (int run = 0; run < kRuns; ++run) {
      for (std::size_t i = 0; i < models.size(); ++i) {
        for (const Program program : {Program::Ours, Program::Openscad, Program::Manifold}) {
          if (program == Program::Manifold && !models[i].manifold) continue;
          Outcome& outcome = outcomes_[i][static_cast<int>(program)];
          // Looks at the best time so far: a first run of 12,000 ms is the only one, while 9,000
          // ms is run again. The first round skips nothing, so each outcome has at least one time.
          if (run > 0 && outcome.milliseconds > kRunAgainBelow) continue;
          // `Command` is evaluated before `RunOnce` starts its clock, so writing the source and
          // removing the old output are not timed.
          const auto [milliseconds, megabytes] = RunOnce(Command(models[i], program));
          // The least time but the greatest memory: load can only add to a time, whereas for
          // memory the worst case is what matters.
          outcome.milliseconds = std::min(outcome.milliseconds, milliseconds);
          outcome.megabytes = std::max(outcome.megabytes, megabytes);
          ++outcome.runs;
          // Inspecting once is enough for the report, and doing it in the first round, which no
          // program skips, ensures that `ReportModel` finds a mesh for each program the model has.
          if (run == 0) meshes_[{i, program}] = Inspect(Output(models[i], program));
        }
      }
    }
  }

  void Report(const std::vector<Model>& models) const {
    for (std::size_t i = 0; i < models.size(); ++i) ReportModel(models[i], i);
    const auto find = [&](std::string_view name) {
      // Gives the position in the vector. A name that is not there would give its size, which is
      // no valid index, so the two names below must be among the models.
      return std::ranges::find(models, name, &Model::name) - models.begin();
    };
    const auto small = static_cast<std::size_t>(find(Plate(6).name));
    const auto large = static_cast<std::size_t>(find(Plate(20).name));
    const auto growth = [&](Program program) {
      return Time(large, program) / Time(small, program);
    };
    // From 36 to 400 holes is about 11 times the work, so a limit of 15 leaves a little room above
    // linear growth, while quadratic growth would come to more than 120.
    AtMost("cad: plate, 20 x 20 against 6 x 6 holes, tovimar", growth(Program::Ours), 15, "x");
    Note("cad: plate, 20 x 20 against 6 x 6 holes, openscad", growth(Program::Openscad), "x");
    Note("cad: plate, 20 x 20 against 6 x 6 holes, Manifold", growth(Program::Manifold), "x");
  }

 private:
  fs::Path Source(const Model& model, Program program) const {
    // Indexed by `Program`, in the order of its values.
    const std::string_view suffix[] = {"cad.zem", "scad", "mjs"};
    return folder_ / fmt::format("{}.{}", Slug(model), suffix[static_cast<int>(program)]);
  }
  fs::Path Output(const Model& model, Program program) const {
    return folder_ /
           fmt::format("{}-{}.stl", Slug(model), kProgramNames[static_cast<int>(program)]);
  }
  // Turns a model's name into a file name: "plate, 6 x 6 holes" becomes "plate--6-x-6-holes".
  // Names that differ only in punctuation would share their files, so models must differ in
  // letters or digits.
  static std::string Slug(const Model& model) {
    std::string slug = model.name;
    // The cast is needed because `std::isalnum` is undefined for negative values, which a plain
    // `char` may hold.
    for (char& c : slug) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return slug;
  }

  // Does more than build a string: it writes the program's source and removes its former output,
  // so it must be called anew ahead of each run.
  std::string Command(const Model& model, Program program) const {
    const fs::Path source = Source(model, program);
    const fs::Path output = Output(model, program);
    std::string text = program == Program::Ours       ? model.ours
                       : program == Program::Openscad ? model.theirs
                                                      : std::string{};
    if (program == Program::Manifold) {
      // The template passes through `fmt::format`, which is why the JavaScript in it doubles its
      // own braces. `manifold` is dereferenced unchecked: callers skip this program for models
      // without it.
      text = fmt::format(kManifoldProgram, fmt::arg("module", manifold_.string()),
                         fmt::arg("model", model.manifold->first),
                         fmt::arg("count", model.manifold->second));
    }
    if (const auto written = fs::WriteFile(source, text); !written) {
      throw std::runtime_error(written.Message());
    }
    // A program that exits with 0 without writing anything must not be credited with an older STL.
    std::filesystem::remove(output);
    switch (program) {
      case Program::Ours:
        return fmt::format("exec '{}' cad '{}' -o '{}' >/dev/null 2>&1",
                           (ProgramFolder() / "tovimar").string(), source.string(),
                           output.string());
      case Program::Openscad:
        return fmt::format("exec openscad '{}' -o '{}' >/dev/null 2>&1", source.string(),
                           output.string());
      case Program::Manifold:
        return fmt::format("exec node '{}' '{}' >/dev/null 2>&1", source.string(), output.string());
    }
    // Not reached for the three programs, since each case returns; it satisfies the compiler for
    // other values of the enum.
    return {};
  }

  double Time(std::size_t model, Program program) const {
    return outcomes_[model][static_cast<int>(program)].milliseconds;
  }

  void ReportModel(const Model& model, std::size_t index) const {
    const auto row = [&](std::string_view what) {
      return fmt::format("cad: {}, {}", model.name, what);
    };
    // `at` throws if `Measure` has not filled the map, rather than reporting an empty mesh.
    const Mesh& ours = meshes_.at({index, Program::Ours});
    const Mesh& theirs = meshes_.at({index, Program::Openscad});
    for (const Program program : {Program::Ours, Program::Openscad, Program::Manifold}) {
      if (program == Program::Manifold && !model.manifold) continue;
      const Outcome& outcome = outcomes_[index][static_cast<int>(program)];
      const Mesh& mesh = meshes_.at({index, program});
      const std::string_view name = kProgramNames[static_cast<int>(program)];
      Note(row(fmt::format("{}, best of {}", name, outcome.runs)), outcome.milliseconds, "ms");
      Note(row(fmt::format("{}, memory", name)), outcome.megabytes, "MB");
      Note(row(fmt::format("{}, triangles", name)), mesh.triangles, "");
      Note(row(fmt::format("{}, volume", name)), mesh.volume, "");
      // Our own count is left out here because it is held to a limit of 0 after the loop.
      if (program != Program::Ours) {
        Note(row(fmt::format("{}, open or backward edges", name)), mesh.badEdges, "");
      }
    }
    AtMost(row("tovimar, open or backward edges"), ours.badEdges, 0, "");
    // Openscad's volume is the reference, as these models carry no exact one. Both sides use the
    // same number of segments, so a difference above 1 % points to a wrong shape rather than to
    // coarse rounding.
    AtMost(row("volumes differ by"), 100 * std::abs(ours.volume / theirs.volume - 1), 1, "%");
    // Their time over ours: 6000 ms against 200 ms is 30, and higher is better.
    const double faster = Time(index, Program::Openscad) / Time(index, Program::Ours);
    if (model.timesFaster) {
      AtLeast(row("times as fast as openscad"), faster, *model.timesFaster, "x");
    } else {
      Note(row("times as fast as openscad"), faster, "x");
    }
    if (model.manifold) {
      // The other way round, our time over Manifold's: 200 ms against 25 ms is 8, and lower is
      // better.
      const double slower = Time(index, Program::Ours) / Time(index, Program::Manifold);
      if (model.timesManifold) {
        AtMost(row("time against Manifold's"), slower, *model.timesManifold, "x");
      } else {
        Note(row("time against Manifold's"), slower, "x");
      }
    }
    if (model.countsTriangles) {
      // Without the cast the division of two ints would drop the fraction, and 299 triangles
      // against 100 would pass as 2.
      AtMost(row("triangles against openscad's"),
             static_cast<double>(ours.triangles) / theirs.triangles, 2, "x");
    }
    // Only the largest plate has a memory limit. It is recognised by the name `Plate` gives it,
    // and the outcome at 0 is our own program's.
    if (model.name == Plate(20).name) {
      AtMost(row("tovimar, memory"), outcomes_[index][0].megabytes, 500, "MB");
    }
  }

  fs::Path folder_;
  fs::Path manifold_;
  std::vector<std::array<Outcome, 3>> outcomes_;
  // A map rather than an array, since models without a Manifold version have no mesh for it.
  std::map<std::pair<std::size_t, Program>, Mesh> meshes_;
};

/// Linear growth gives 10 and quadratic growth 100.
void MeasureSiblings() {
  // Builds in this process, with no program start to hide the growth, and puts the script together
  // outside the timing.
  const auto build = [](int count) {
    const std::string script = fmt::format("for i = 1, {} do cube() end", count);
    return SteadyMilliseconds([&] { cad::CSGService::Build(script); });
  };
  const double few = build(1'000);
  const double many = build(10'000);
  Note("cad: 10,000 siblings", many, "ms");
  // The limit of 20 lies between the two: it allows twice linear growth and still catches
  // quadratic.
  AtMost("cad: 10,000 siblings against 1,000", many / few, 20, "x");
}

}  // namespace
}  // namespace tovimar::bench

int main() {
  using namespace tovimar;
  const fs::Path folder =
      std::filesystem::temp_directory_path() / fmt::format("tovimar-bench-cad-{}", getpid());
  // Declared before the runtime, so that the folder is removed after the runtime has been
  // destroyed.
  const ScopeExit remove([&] { std::filesystem::remove_all(folder); });
  Runtime runtime({.dataFolder = folder});
  const State::Scope scope(runtime.Main());
  try {
    const std::vector<bench::Model> models = bench::Models();
    // Throws when Manifold is not installed, which is why it stands inside the try.
    bench::Comparison comparison(folder);
    comparison.Measure(models);
    comparison.Report(models);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
  }
  bench::MeasureSiblings();
}
