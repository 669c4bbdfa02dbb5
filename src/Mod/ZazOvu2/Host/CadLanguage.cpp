#include "Mod/ZazOvu2/Host/CadLanguage.h"

#include <cctype>

#include <fmt/core.h>

#include "Mod/ZazOvu2/Blocks/ShapeBuilder.h"
#include "Mod/ZazOvu2/CadProgram.h"
#include "Mod/ZazOvu2/SceneHelper.h"
#include "Mod/ZazOvuLibrary/services/CSGService.h"
#include "engine/core/Log.h"
#include "engine/fs/Paths.h"
#include "engine/script/Binding.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"
#include "host/core/GameLogic.h"

namespace tovimar::zazovu2 {
namespace {

/// Called at the end of the block's text, so that it runs once the code has ended without an
/// error. Its name cannot clash with what a CAD program would call its own.
constexpr std::string_view kFinish = "__zem_cad_finish";

void Finish(ShapeBuilder& builder, const std::string& exportFile) {
  const auto& scene = builder.GetScene();
  if (!scene) return;
  // The fold and the exports keep to the budgets of a build; the call that meets one fails the
  // block, saying which.
  const auto budget =
      LimitKernel({.bytes = cad::CSGService::BuildBytes(), .time = cad::CSGService::BuildTime()});
  SceneHelper::Run(*scene, false);
  // As a program run from the command line, a block whose model is empty fails and writes nothing.
  if (IsEmptyModel(scene->PlacedShapes())) {
    throw script::ScriptError("builds nothing: its model is empty");
  }
  builder.RunExportFiles(exportFile);
  // Without the template there is no Kelvo file to write, and the block's other exports stand.
  const auto kelvo = builder.ToKelvo();
  if (!kelvo) return;
  const auto path = fs::Confine(host::GameLogic::GetWorldDirectory(), exportFile);
  if (path && !SceneHelper::SaveFile(path->string(), *kelvo)) {
    log::Error(SceneHelper::kTag, "cannot write {}", path->string());
  }
}

}  // namespace

std::string ExportFileOf(std::string_view blockName) {
  std::string file;
  for (const char c : blockName) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      file += c;
    } else if (!file.empty() && file.back() != '_') {
      file += '_';
    }
  }
  while (!file.empty() && file.back() == '_') file.pop_back();
  return fmt::format("cad/{}.x", file.empty() ? "block" : file);
}

Result<std::string> PrepareCadBlock(std::string_view code, std::string_view name,
                                    script::Table& globals) {
  const std::string world = host::GameLogic::GetWorldDirectory();
  if (world.empty()) return Fail("a CAD code block runs only in a world");
  if (!LoadKernel()) return Fail("the CAD kernel plug-in is not available");
  auto builder = std::make_shared<ShapeBuilder>(world);
  InstallMethods(builder, globals);
  builder->Create();
  globals.Set(std::string(kFinish),
              script::Wrap([builder, file = ExportFileOf(name)] { Finish(*builder, file); }));
  // On the text's first line, so that errors keep its line numbers.
  return fmt::format("(function(...) {}\nend)(...) {}()", code, kFinish);
}

}  // namespace tovimar::zazovu2
