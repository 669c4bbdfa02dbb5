#include "Mod/ZazOvuLibrary/services/CSGService.h"

#include "Mod/ZazOvuLibrary/doms/DomParser.h"
#include "Mod/ZazOvuLibrary/services/SceneCompiler.h"
#include "Mod/ZazOvuLibrary/services/ZazOvuEnvironment.h"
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

std::chrono::milliseconds BuildTime() {
  const std::string text = GetEnvironment().Setting("cad_time_limit", kDefaultBuildSeconds);
  const double seconds = std::max(text::ParseNumber(text).value_or(0), 0.0);
  return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
}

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

  const auto limited = Use<script::Interpreter>().LimitTime(BuildTime());
  const ScriptResult result = runScript(*environment, *scene);
  log::Info("CSG", "\n{}\n", finished("compile"));
  std::vector<common::Mesh> meshes = GetRenderList(*scene);
  log::Info("CSG", "\n\n{}\n{}", finished("render"), kRule);

  return {.successful = static_cast<bool>(result),
          .compileError = result ? *result : result.Message(),
          .log = context.GetLogs(),
          .csgNodeValues = std::move(meshes),
          .propertyList = context.GetPropertyList()};
}

std::string_view FirstLine(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of("\r\n"), text.size()));
  return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

BuildOutput Build(std::string_view script, Record propertyValues) {
  CSGBuildContext context(std::move(propertyValues));
  return Run(context, [&](ZazOvuEnvironment& environment, Scene& scene) {
    return environment.Build(scene, script, "script");
  });
}

BuildOutput BuildFile(const std::filesystem::path& file, Record propertyValues) {
  CSGBuildContext context(std::move(propertyValues));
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
  std::string level;
  while (text::Contains(followed, fmt::format("]{}]", level))) level += '=';
  return fmt::format("loadXml([{0}[{1}]{0}])", level, code);
}

}  // namespace tovimar::cad::CSGService
