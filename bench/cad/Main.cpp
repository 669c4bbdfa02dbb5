// Times `tovimar cad` against openscad on the same models, each as a whole process.

#include <cstdlib>

#include <unistd.h>

#include "Mod/ZazOvuLibrary/services/CSGService.h"
#include "bench/support/Report.h"
#include "bench/support/StlVolume.h"
#include "engine/core/ScopeExit.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::bench {
namespace {

constexpr int kRuns = 3;

struct Model {
  std::string_view name;
  double timesFaster;
  std::string_view ours;
  std::string_view theirs;
};

constexpr Model kModels[] = {
    {"two spheres", 15,
     "difference() sphere({r=10, fn=64}) translate(5, 0, 0) sphere({r=10, fn=64})",
     "$fn=64; difference() { sphere(10); translate([5, 0, 0]) sphere(10); }"},
    {"cube minus sphere", 25, "difference() cube({size=20, center=true}) sphere({r=13, fn=64})",
     "$fn=64; difference() { cube(20, center=true); sphere(13); }"},
    {"plate with 36 holes", 10,
     R"(difference() cube({30, 2, 30})
        for i = 0, 5 do for j = 0, 5 do
          translate(2.5 + 5 * i, -1, 2.5 + 5 * j, cylinder({r=1.5, h=4, fn=32}))
        end end)",
     R"($fn=32; difference() { cube([30, 30, 2]);
        for (i = [0:5], j = [0:5]) translate([2.5 + 5 * i, 2.5 + 5 * j, -1]) cylinder(r=1.5, h=4); })"},
};

struct Outcome {
  double milliseconds = std::numeric_limits<double>::infinity();
  double volume = 0;
};

/// The fastest of some runs of a program that takes `IN -o OUT`.
Outcome Run(std::string_view program, const fs::Path& input, std::string_view source) {
  if (const auto written = fs::WriteFile(input, source); !written) {
    throw std::runtime_error(written.Message());
  }
  const fs::Path output = input.parent_path() / "out.stl";
  const std::string command =
      fmt::format("exec {} '{}' -o '{}' >/dev/null 2>&1", program, input.string(), output.string());
  Outcome outcome;
  for (int run = 0; run < kRuns; ++run) {
    std::filesystem::remove(output);
    outcome.milliseconds = std::min(outcome.milliseconds, Milliseconds([&] {
                                      if (std::system(command.c_str()) != 0)
                                        throw std::runtime_error("failed: " + command);
                                    }));
  }
  outcome.volume = VolumeOfStl(output);
  return outcome;
}

void Compare(const Model& model, const fs::Path& folder) {
  const std::string program = fmt::format("'{}' cad", (ProgramFolder() / "tovimar").string());
  const Outcome ours = Run(program, folder / "model.cad.zem", model.ours);
  const Outcome theirs = Run("openscad", folder / "model.scad", model.theirs);
  const auto row = [&](std::string_view what) {
    return fmt::format("cad: {}, {}", model.name, what);
  };
  Note(row("tovimar"), ours.milliseconds, "ms");
  Note(row("openscad"), theirs.milliseconds, "ms");
  AtLeast(row("times faster"), theirs.milliseconds / ours.milliseconds, model.timesFaster, "x");
  AtMost(row("volumes differ by"), 100 * std::abs(ours.volume / theirs.volume - 1), 1, "%");
}

/// Linear growth gives 10 and quadratic growth 100.
void MeasureSiblings() {
  const auto build = [](int count) {
    const std::string script = fmt::format("for i = 1, {} do cube() end", count);
    return SteadyMilliseconds([&] { cad::CSGService::Build(script); });
  };
  const double few = build(1'000);
  const double many = build(10'000);
  Note("cad: 10,000 siblings", many, "ms");
  AtMost("cad: 10,000 siblings against 1,000", many / few, 20, "x");
}

}  // namespace
}  // namespace tovimar::bench

int main() {
  using namespace tovimar;
  const fs::Path folder =
      std::filesystem::temp_directory_path() / fmt::format("tovimar-bench-cad-{}", getpid());
  const ScopeExit remove([&] { std::filesystem::remove_all(folder); });
  Runtime runtime({.dataFolder = folder});
  const State::Scope scope(runtime.Main());
  try {
    for (const bench::Model& model : bench::kModels) bench::Compare(model, folder);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
  }
  bench::MeasureSiblings();
}
