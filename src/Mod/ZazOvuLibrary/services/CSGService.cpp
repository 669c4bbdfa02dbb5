/*
 * Runs a modelling script under limits of time and memory and gathers meshes, log and properties
 * into a BuildOutput. Build and BuildFile each make a context and hand Run the call that starts
 * the script; Run creates the environment and the scene, applies the limits, collects the meshes
 * and turns failures into a message. The remaining functions read the limits from settings, wrap
 * scene documents in a script, and carry vertices into the world.
 */
#include "Mod/ZazOvuLibrary/services/CSGService.h"

#include <unistd.h>

#include "Mod/ZazOvuLibrary/doms/DomParser.h"
#include "Mod/ZazOvuLibrary/services/SceneCompiler.h"
#include "Mod/ZazOvuLibrary/services/ZazOvuEnvironment.h"
#include "Mod/ZazOvuLibrary/utils/Budget.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/fs/Paths.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Stopwatch.h"
#include "engine/script/Interpreter.h"

namespace tovimar::cad::CSGService {
namespace {

constexpr std::string_view kRule = "------------------------------";
/// Seconds that the script of a build may run; setting "cad_time_limit". A large model may rightly
/// take a while, longer than a page's script.
constexpr std::string_view kDefaultBuildSeconds = "60";

BuildOutput Run(CSGBuildContext& context,
                const std::function<ScriptResult(ZazOvuEnvironment&, Scene&)>& runScript) {
  const Stopwatch stopwatch;
  log::Info("CSG", "\n{}\nbegin render scene\n", kRule);
  const auto environment = std::make_shared<ZazOvuEnvironment>(context);
  const auto scene = Scene::Create("zazovu_scene");
  const auto finished = [&](std::string_view step) {
    std::string line =
        fmt::format("finished {} scene in {:.3f} seconds", step, stopwatch.Seconds());
    environment->Log(line);
    return line;
  };

  // One time serves both the interpreter's limit and the budget. Both objects live to the end of
  // Run, so collecting the meshes is covered too, and Exceeded can still be asked after the try
  // block.
  const std::chrono::milliseconds time = BuildTime();
  const auto limited = Use<script::Interpreter>().LimitTime(time);
  const BuildBudget budget(BuildBytes(), time);
  std::optional<std::string> failure;
  std::optional<std::string> returned;
  std::vector<common::Mesh> meshes;
  try {
    const ScriptResult result = runScript(*environment, *scene);
    if (result) returned = *result;
    if (!result) failure = result.Message();
    log::Info("CSG", "\n{}\n", finished("compile"));
    // Skips the meshes once a budget is used up, as they would be dropped below anyway.
    if (!BuildBudget::Exceeded()) meshes = GetRenderList(*scene);
    log::Info("CSG", "\n\n{}\n{}", finished("render"), kRule);
  } catch (const std::bad_alloc&) {
    failure = BuildBudget::kOutOfMemory;
  } catch (const ModelError& error) {
    failure = error.what();
  }
  // A script may have caught the error; the build fails all the same.
  if (const char* exceeded = BuildBudget::Exceeded()) {
    // A message from the script outranks running out of time, but running out of memory replaces
    // any message. Without one, either budget supplies it.
    if (!failure || BuildBudget::RanOutOfMemory()) failure = exceeded;
    meshes.clear();
  }

  return {.successful = !failure,
          .compileError = failure ? failure : returned,
          .log = context.GetLogs(),
          .csgNodeValues = std::move(meshes),
          .propertyList = context.GetPropertyList()};
}

std::string_view FirstLine(std::string_view text) {
  // Leading line breaks are skipped, so "\r\nabc\ndef" gives "abc". For text of nothing but line
  // breaks the search finds no position, and the minimum keeps the prefix within the text.
  text.remove_prefix(std::min(text.find_first_not_of("\r\n"), text.size()));
  return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

std::size_t BuildBytes() {
  // If the page count is not to be had, the machine is taken to have 4 GiB, which makes the
  // default limit 1 GiB.
  const long pages = sysconf(_SC_PHYS_PAGES);
  const std::size_t machine =
      pages > 0 ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE))
                : std::size_t{1} << 32;
  const std::string text = GetEnvironment().Setting("cad_memory_limit", "");
  const auto megabytes = text::ParseNumber(text);
  if (!megabytes || *megabytes <= 0) return machine / 4;
  // A setting of 512 gives 536870912 bytes. The cap of 1e12 megabytes keeps the product within 64
  // bits.
  return static_cast<std::size_t>(std::min(*megabytes, 1e12) * (1 << 20));
}

std::chrono::milliseconds BuildTime() {
  const std::string text = GetEnvironment().Setting("cad_time_limit", kDefaultBuildSeconds);
  // "1.5" gives 1500 ms. Text that is no number and negative numbers give 0 ms, not the default.
  const double seconds = std::max(text::ParseNumber(text).value_or(0), 0.0);
  return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
}

BuildOutput Build(std::string_view script, Record propertyValues) {
  CSGBuildContext context(std::move(propertyValues));
  return Run(context, [&](ZazOvuEnvironment& environment, Scene& scene) {
    return environment.Build(scene, script, "script");
  });
}

BuildOutput BuildFile(const std::filesystem::path& file, Record propertyValues) {
  CSGBuildContext context(std::move(propertyValues));
  // Must be set before Run, since the script runs inside it.
  context.root = fs::Resolve(file).parent_path();
  return Run(context, [&](ZazOvuEnvironment& environment, Scene& scene) {
    return environment.BuildFile(scene, file);
  });
}

std::string AppendLoadXmlFunction(std::string_view code) {
  const std::string_view line = FirstLine(code);
  if (!text::Contains(line, "zazovu") && !text::Contains(line, DomParser::kMarker)) {
    return std::string(code);
  }
  // The shortest long bracket that nothing in the document closes, not even its last characters.
  const std::string followed = fmt::format("{}]", code);
  // For "a]" the text checked is "a]]", which contains "]]", so the level becomes "=" and the
  // result is loadXml([=[a]]=]).
  std::string level;
  while (text::Contains(followed, fmt::format("]{}]", level))) level += '=';
  return fmt::format("loadXml([{0}[{1}]{0}])", level, code);
}

std::vector<common::Mesh> PlacedMeshes(std::vector<common::Mesh> meshes) {
  for (common::Mesh& mesh : meshes) {
    // `worldMatrix` is left as it was, so applying it to the result again would move the vertices
    // twice.
    for (math::Vec3& vertex : mesh.vertices) vertex = mesh.worldMatrix.TransformPoint(vertex);
  }
  return meshes;
}

}  // namespace tovimar::cad::CSGService
