#include <fstream>
#include <numbers>

#include "Mod/KelvoExporter/Export.h"
#include "Mod/ModelVoxelizer/services/ModelVoxelizer.h"
#include "Mod/ModelVoxelizer/services/ModelVoxelizerService.h"
#include "Mod/ModelVoxelizer/services/Readers.h"
#include "Mod/ModelVoxelizer/services/VoxelizeFile.h"
#include "bench/support/Report.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Loop.h"
#include "engine/runtime/Process.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Stopwatch.h"
#include "engine/runtime/Timer.h"
#include "host/blocks/BlockTypes.h"
#include "tests/support/TempFolder.h"

namespace tovimar::bench {
namespace {

using common::Cell;

void Require(bool holds, const char* what) {
  if (!holds) throw std::runtime_error(what);
}

/// Of 100,000 triangles.
std::vector<common::Mesh> Sphere() {
  constexpr std::uint32_t kRings = 200;
  constexpr std::uint32_t kSegments = 250;
  common::Mesh mesh;
  for (std::uint32_t ring = 0; ring <= kRings; ++ring) {
    for (std::uint32_t segment = 0; segment <= kSegments; ++segment) {
      const math::Vec2 slope = math::UnitAtAngle(math::kPi * ring / kRings);
      const math::Vec2 around = math::UnitAtAngle(2 * math::kPi * segment / kSegments);
      mesh.vertices.push_back(math::Lift(around * slope.y, slope.x));
      mesh.colors.push_back(glm::abs(mesh.vertices.back()));
      if (ring == kRings || segment == kSegments) continue;
      const auto here = static_cast<std::uint32_t>(mesh.vertices.size());
      const std::uint32_t below = here + kSegments + 1;
      mesh.indices.insert(mesh.indices.end(), {here, here + 1, below, here + 1, below + 1, below});
    }
  }
  return {mesh};
}

/// How long this thread has been ready to run and waited for a processor, in milliseconds.
double ProcessorWait() {
  double ran = 0;
  double waited = 0;
  std::ifstream("/proc/thread-self/schedstat") >> ran >> waited;
  return waited / 1e6;
}

/// The main loop's pauses while it ticks every 10 ms.
class Ticking {
 public:
  Ticking() : ticker_(Timer::Every(10ms, [this] { Tick(); })) {}

  /// Ends the pause under way, and prints the longest against a frame; whether it was met.
  bool Report(std::string_view what) {
    Tick();
    AtLeast(fmt::format("ticks of the main loop {}", what), ticks_ - 1, 10, "");
    const bool kept =
        AtMost(fmt::format("its longest pause {}, ticking every 10 ms", what), longest_, 16, "ms");
    Note("of which the loop waited for a processor", waitedInLongest_, "ms");
    return kept;
  }

 private:
  void Tick() {
    ++ticks_;
    const double pause = 1000 * sinceTick_.Lap();
    const double waitedNow = ProcessorWait();
    const double waited = waitedNow - std::exchange(waitedBefore_, waitedNow);
    if (pause <= longest_) return;
    longest_ = pause;
    waitedInLongest_ = waited;
  }

  int ticks_ = 0;
  double longest_ = 0;
  /// Of the longest pause: how long the loop was ready but another thread held its processor.
  double waitedInLongest_ = 0;
  double waitedBefore_ = ProcessorWait();
  Stopwatch sinceTick_;
  Timer ticker_;
};

/// Whether the main loop kept its frames while the service worked.
bool MeasureVoxelizer() {
  const voxelizer::PolygonList input = voxelizer::LoadCsg(Sphere());
  const double alone = Milliseconds([&] {
    Require(!voxelizer::ModelVoxelizer::BuildBMaxModelBlocks(input.polygons, input.aabb).empty(),
            "no blocks");
  });
  AtMost("voxelize a sphere of 100,000 triangles at 256", alone, 1000, "ms");

  // The caller's own input is made before the clock starts: the pause is the service's.
  std::vector<common::Mesh> sphere = Sphere();
  GiveBackFreeMemory();
  const double residentBefore = static_cast<double>(ResidentBytes()) / 1e6;
  bool finished = false;
  std::optional<Ticking> ticking(std::in_place);
  (void)detail::TakeLongestTurn();
  const double served = Milliseconds([&] {
    const auto started = Use<voxelizer::ModelVoxelizerService>().Start(
        {.buffer = std::move(sphere),
         .blockLength = 256,
         .inputFormat = voxelizer::InputFormat::Csg},
        [&](const voxelizer::VoxelizeResult& result) { finished = result.blockCount > 0; });
    Require(started && Runtime::Current().RunUntil([&] { return finished; }, 120s), "no result");
  });
  AtMost("the same through the service, with its preview", served, 6000, "ms");
  // What the service itself held the loop for; the rest of a pause is waiting, mostly for a
  // processor, which a row below tells.
  Note("its longest turn of the main loop",
       std::chrono::duration<double, std::milli>(detail::TakeLongestTurn()).count(), "ms");
  bool kept = ticking->Report("meanwhile");
  // Once the job's states have freed the result.
  Runtime::Current().Settle();
  Note("resident memory before the job", residentBefore, "MB");
  Note("resident memory after it", static_cast<double>(ResidentBytes()) / 1e6, "MB");

  // The editor's way: the block model and its preview written to a file.
  sphere = Sphere();
  std::optional<Result<std::size_t>> saved;
  ticking.emplace();
  voxelizer::VoxelizeToFile({.buffer = std::move(sphere),
                             .blockLength = 256,
                             .inputFormat = voxelizer::InputFormat::Csg,
                             .outputFormat = voxelizer::OutputFormat::BMax},
                            "sphere.bmax",
                            [&](const Result<std::size_t>& blocks) { saved = blocks; });
  Require(Runtime::Current().RunUntil([&] { return saved.has_value(); }, 120s) && *saved,
          "no file");
  kept = ticking->Report("as it writes a file") && kept;
  return kept;
}

std::vector<common::BlockRow> Solid(Cell high) {
  std::vector<common::BlockRow> rows;
  scene::ForEachCell({}, high, [&](Cell pos) {
    rows.push_back({pos, common::kColorBlockId, (pos.x / 2 + pos.y + pos.z / 2) % 3 * 0x555});
  });
  return rows;
}

void MeasureKelvoExport() {
  constexpr int kFacingDown = 4;
  std::vector<common::BlockRow> rows = Solid({63, 63, 63});
  for (int i = 0; i < 20; ++i)
    rows.push_back({{32, 3 * i, 32}, host::block_id::kBone, kFacingDown});
  Require(bool(fs::WriteFile("solid.bmax", common::ToPlainBlockFile(rows))), "no input");
  const double time =
      Milliseconds([] { Require(bool(kelvo::Export({.input = "solid.bmax"})), "no export"); });
  AtMost("export 64^3 blocks with 20 bones as Kelvo", time, 2000, "ms");
}

void MeasureParser() {
  const std::string text = common::ToPlainBlockFile(Solid({99, 49, 99}));
  const double time = Milliseconds(
      [&] { Require(common::BlockFile::Parse(text)->rows.size() == 500'000, "rows"); });
  AtMost("parse a block model of 500,000 rows", time, 500, "ms");
}

}  // namespace
}  // namespace tovimar::bench

int main() {
  using namespace tovimar;
  const test::TempFolder data;
  Runtime runtime({.dataFolder = data.Path(), .assetFolder = DefaultAssetFolder()});
  const State::Scope scope(runtime.Main());
  // As the program's own loop does.
  SetThreadPriority(ThreadPriority::Interactive);
  try {
    const bool framesKept = bench::MeasureVoxelizer();
    bench::MeasureKelvoExport();
    bench::MeasureParser();
    bench::Note("processor time in all", bench::CpuSeconds(), "s");
    // A frame is 16 ms: a longer pause is one the person sees, so the run fails.
    return framesKept ? 0 : 1;
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
  }
}
