#include "Mod/PyRuntime/PyRuntime.h"

#include "Mod/PyRuntime/ItemPyRuntimeCodeBlock.h"
#include "Mod/PyRuntime/PythonLanguage.h"
#include "Mod/PyRuntime/Transpiler/Transpiler.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockTypes.h"
#include "host/code/CodeLanguages.h"
#include "host/core/Translation.h"

namespace tovimar::pyruntime {
namespace {

constexpr std::string_view kTag = "PyRuntime";
constexpr std::string_view kBlockName = "PyRuntimeCodeBlock";

}  // namespace

void PyRuntime::Init() {
  log::Info(kTag, "plugin initialized");
  host::AddModBlock({.attributes = {{"name", std::string(kBlockName)},
                                    {"id", ItemPyRuntimeCodeBlock::kBlockId},
                                    {"item_class", "ItemPyRuntimeCodeBlock"},
                                    {"text", L(std::string(kBlockName))},
                                    {"icon", "Mod/PyRuntime/textures/icon.png"}},
                     .categories = {"tool", "character"},
                     .onAdd =
                         [] {
                           ItemPyRuntimeCodeBlock::Register();
                           log::Info(kTag, "PyRuntime is registered");
                         }},
                    lifetime_);
  lifetime_.Keep(Use<host::CodeLanguages>().Register(
      "python", [](std::string_view code, std::string_view /*name*/, script::Table& globals) {
        return PreparePythonBlock(code, globals);
      }));
}

void PyRuntime::OnWorldLoad() { log::Info(kTag, "world load"); }
void PyRuntime::OnLeaveWorld() { log::Info(kTag, "world leave"); }
void PyRuntime::OnDestroy() { log::Info(kTag, "Plugin destroy"); }

void PyRuntime::LoadPlugin(const std::function<void(bool)>& callback) { callback(true); }

}  // namespace tovimar::pyruntime
