#include "Mod/ZazOvu2/CadProgram.h"

#include "Mod/ZazOvu2/SceneHelper.h"
#include "Mod/ZazOvu2/kernel/Connection.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"

namespace tovimar::zazovu2 {
namespace {

/// The plug-in answers by message; these rounds of the state's queue are more than it needs.
constexpr int kReadyRounds = 100;

}  // namespace

bool LoadKernel() {
  bool ready = false;
  SceneHelper::LoadPlugin([&ready](bool loaded) { ready = loaded; });
  for (int round = 0; round < kReadyRounds && !ready; ++round) {
    if (!State::Current().RunPending()) break;
  }
  return Use<ZemOceConnection>().IsLoaded();
}

Result<CadRun> RunCadProgram(std::string_view code, std::string_view name,
                             const std::filesystem::path& folder) {
  if (!LoadKernel()) return Fail("the CAD kernel plug-in is not available");
  CadRun run{.builder = std::make_shared<ShapeBuilder>(folder)};
  const auto lines = log::AddSink([&run](const log::Line& line) {
    run.log += line.text;
    run.log += '\n';
  });
  const auto globals = script::NewGlobals();
  InstallMethods(run.builder, *globals);
  run.builder->Create();
  if (const auto ran = script::Run(code, name, Value(globals)); !ran) {
    return Fail("{}", ran.Message());
  }
  if (const auto& scene = run.builder->GetScene()) SceneHelper::Run(*scene, false);
  return run;
}

}  // namespace tovimar::zazovu2
