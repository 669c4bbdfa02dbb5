// Times CAD programs on the boundary-representation kernel, built and written as STL in this
// process, against openscad's whole process on the same models; and the kernel's start-up and a
// fillet.

#include <cstdlib>
#include <numbers>

#include <unistd.h>

#include "Mod/ZazOvu2/CadProgram.h"
#include "Mod/ZazOvu2/SceneHelper.h"
#include "bench/support/Report.h"
#include "bench/support/StlVolume.h"
#include "engine/core/ScopeExit.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::bench {
namespace {

// The best of these runs counts, so one slowed by other work on the machine does not spoil the
// figure.
constexpr int kRuns = 3;

// One solid written twice, once for each program. The scripts need not share axes: the plate is
// thin along y in `ours` and along z in `theirs`, which leaves the volume the same.
struct Model {
  std::string_view name;
  /// What the exact solid encloses.
  double volume;
  std::string_view ours;
  std::string_view theirs;
};

// Volumes count only what the cut really removes: the cylinder is 30 long but just 20 of it lies
// in the box, so 8000 - 20 * 64 * pi is about 3978.8. For the spheres r = 3 and d = 4 give a lens
// of 16 * 4 / 12 * pi = 16 pi / 3, taken off 19 times. Spheres two places apart are 8 from centre
// to centre, more than 2r, so no further overlap needs counting.
constexpr Model kModels[] = {
    {"box minus cylinder", 8000 - 20 * 64 * std::numbers::pi,
     R"(deflection(0.05, 10) pushNode(nil, "part", nil, true) box(nil, 20, 20, 20) cylinder("difference", 8, 30) popNode())",
     "$fn=64; difference() { cube(20, center=true); cylinder(r=8, h=30, center=true); }"},
    {"plate minus 36 holes", 1800 - 36 * 2 * 2.25 * std::numbers::pi,
     R"(deflection(0.05, 10) pushNode(nil, "plate", nil, true)
        box(nil, 30, 2, 30)
        for i = 0, 5 do for j = 0, 5 do
          translate(cylinder("difference", 1.5, 4), -12.5 + 5 * i, 0, -12.5 + 5 * j)
        end end
        popNode())",
     R"($fn=32; difference() { cube([30, 30, 2], center=true);
        for (i = [0:5], j = [0:5]) translate([-12.5 + 5 * i, -12.5 + 5 * j, 0]) cylinder(r=1.5, h=4, center=true); })"},
    // Neighbours 4 apart share a lens of pi (4r + d)(2r - d)^2 / 12.
    {"union of 20 spheres", 20 * 36 * std::numbers::pi - 19 * 16 * std::numbers::pi / 3,
     R"(deflection(0.05, 10) pushNode(nil, "beads", nil, true)
        for i = 0, 19 do translate(sphere(nil, 3), 4 * i, 0, 0) end
        popNode())",
     // At $fn=64 the reference takes over a minute.
     "$fn=24; union() { for (i = [0:19]) translate([4 * i, 0, 0]) sphere(3); }"},
};

struct Outcome {
  // Starting from infinity lets the first run's time win the `std::min` without a special case.
  double milliseconds = std::numeric_limits<double>::infinity();
  double volume = 0;
};

/// The fastest of some runs of a command that writes `output`.
Outcome Run(const std::string& command, const fs::Path& output) {
  Outcome outcome;
  for (int run = 0; run < kRuns; ++run) {
    // Without this, a command that exits with 0 but writes nothing would leave the former run's
    // STL to be measured. It happens before the clock starts.
    std::filesystem::remove(output);
    outcome.milliseconds = std::min(outcome.milliseconds, Milliseconds([&] {
                                      if (std::system(command.c_str()) != 0) {
                                        throw std::runtime_error("failed: " + command);
                                      }
                                    }));
  }
  // The volume is read once, outside the timing, from the file the last run left.
  outcome.volume = VolumeOfStl(output);
  return outcome;
}

void Write(const fs::Path& file, std::string_view text) {
  if (const auto written = fs::WriteFile(file, text); !written) {
    throw std::runtime_error(written.Message());
  }
}

/// The program run and its STL written by the kernel in this process, which has loaded it.
Outcome RunInProcess(std::string_view program, const fs::Path& output) {
  // Mirrors `Run`, but the clock covers only building the shape and saving it. Starting a process
  // and loading the plug-in are left out, which is why `MeasureKernel` has to come before this.
  Outcome outcome;
  for (int run = 0; run < kRuns; ++run) {
    outcome.milliseconds = std::min(
        outcome.milliseconds, Milliseconds([&] {
          const auto ran = zazovu2::RunCadProgram(program, "model.zem", output.parent_path());
          if (!ran) throw std::runtime_error(ran.Message());
          zazovu2::ShapeBuilder& builder = *ran->builder;
          // The closing pair is read from the builder after the program has run, so settings the
          // program makes for itself reach the export.
          if (!zazovu2::SceneHelper::SaveSceneToStl(output.string(), builder.GetScene().get(),
                                                    false, true, true, false, false,
                                                    {builder.Liner(), builder.Angular()})) {
            throw std::runtime_error("no STL");
          }
        }));
  }
  outcome.volume = VolumeOfStl(output);
  return outcome;
}

void Compare(const Model& model, const fs::Path& folder) {
  // Both scripts are written once, ahead of all timing. `RunInProcess` takes its program from
  // memory, so model.zem serves only the separate process.
  Write(folder / "model.zem", model.ours);
  Write(folder / "model.scad", model.theirs);
  const fs::Path ourFile = folder / "ours.stl", theirFile = folder / "theirs.stl";
  // This writes the same ours.stl as the in-process run below. That is fine because `Run` has read
  // its volume before it returns. The `exec` makes the shell turn into the program instead of
  // waiting beside it.
  const Outcome process = Run(fmt::format("exec '{}' cad --kernel '{}' -o '{}' >/dev/null 2>&1",
                                          (ProgramFolder() / "tovimar-cad").string(),
                                          (folder / "model.zem").string(), ourFile.string()),
                              ourFile);
  const Outcome ours = RunInProcess(model.ours, ourFile);
  const Outcome theirs = Run(fmt::format("exec openscad '{}' -o '{}' >/dev/null 2>&1",
                                         (folder / "model.scad").string(), theirFile.string()),
                             theirFile);
  const auto row = [&](std::string_view what) {
    return fmt::format("cad-tools: {}, {}", model.name, what);
  };
  Note(row("the kernel's build and STL"), ours.milliseconds, "ms");
  Note(row("tovimar cad --kernel, whole process"), process.milliseconds, "ms");
  Note(row("openscad, whole process"), theirs.milliseconds, "ms");
  // Sets the kernel's in-process time against openscad's whole process: 900 ms against 30 ms gives
  // 30x. The limit of 1 only asks that the kernel is not slower.
  AtLeast(row("times faster"), theirs.milliseconds / ours.milliseconds, 1, "x");
  // The deviation in percent from the exact solid, in either direction: 3970 against 3978.8 is
  // about 0.22. Openscad's own deviation is noted without a limit, since it depends on the coarse
  // `$fn` its script chooses.
  AtMost(row("the kernel's volume is off by"), 100 * std::abs(ours.volume / model.volume - 1), 1,
         "%");
  Note(row("openscad's volume is off by"), 100 * std::abs(theirs.volume / model.volume - 1), "%");
}

/// Loading the plug-in, then a fillet of all twelve edges of a box, inside this process.
void MeasureKernel(const fs::Path& folder) {
  // Timed once rather than as the best of several, because only the first load in a process costs
  // the full time.
  const double load = Milliseconds([] {
    if (!zazovu2::LoadKernel()) throw std::runtime_error("the kernel plug-in does not load");
  });
  AtMost("cad-tools: loading the plug-in", load, 100, "ms");
  const double fillet = SteadyMilliseconds([&] {
    const auto run =
        zazovu2::RunCadProgram("box(nil, 10, 6, 4) fillet('xyz', 1)", "fillet.zem", folder);
    // A failed program throws, so an error that returns early cannot pass for a fast fillet.
    if (!run) throw std::runtime_error(run.Message());
  });
  AtMost("cad-tools: fillet of a 12-edge box", fillet, 50, "ms");
}

}  // namespace
}  // namespace tovimar::bench

int main() {
  using namespace tovimar;
  // The process id keeps two benchmarks running at once out of each other's files.
  const fs::Path folder =
      std::filesystem::temp_directory_path() / fmt::format("tovimar-bench-cad-tools-{}", getpid());
  // Declared before the runtime and so destroyed after it: the folder goes only once the runtime
  // that uses it as its data folder is gone.
  const ScopeExit remove([&] { std::filesystem::remove_all(folder); });
  Runtime runtime({.dataFolder = folder, .platform = "linux"});
  const State::Scope scope(runtime.Main());
  try {
    // Has to stay first: it loads the plug-in that the comparisons rely on, and a load after them
    // would no longer be the first.
    bench::MeasureKernel(folder);
    for (const bench::Model& model : bench::kModels) bench::Compare(model, folder);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
  }
}
