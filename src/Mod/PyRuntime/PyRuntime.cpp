/*
 * Adds Python to the host's code blocks. Init registers the block described by kBlock, then the
 * "python" language that prepares its code, then an explainer for Python errors. The other
 * life-cycle methods only log or report success.
 */
#include "Mod/PyRuntime/PyRuntime.h"

#include "Mod/PyRuntime/PythonLanguage.h"
#include "common/codeblock/LanguageCodeBlock.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/code/CodeLanguages.h"

namespace tovimar::pyruntime {
namespace {

constexpr std::string_view kTag = "PyRuntime";

/// The item "ItemPyRuntimeCodeBlock" places the host's code block in Python, colour 3.
constexpr common::LanguageCodeBlock kBlock{
    .modName = kTag,
    .blockName = "PyRuntimeCodeBlock",
    .itemClass = "ItemPyRuntimeCodeBlock",
    .text = "PyRuntimeCodeBlock",
    .icon = "Mod/PyRuntime/textures/icon.png",
    .langConfigFile = "zem",
    .codeLanguageType = "python",
    .blockId = PyRuntime::kBlockId,
    .colour = 0x0300,
    .registeredLine = "PyRuntime is registered",
};

}  // namespace

void PyRuntime::Init() {
  log::Info(kTag, "plugin initialized");
  common::RegisterLanguageCodeBlock(kBlock, lifetime_);
  // The name equals the codeLanguageType in kBlock, so the two should change together. What
  // Register returns is kept in lifetime_, as is the explainer's registration below.
  lifetime_.Keep(Use<host::CodeLanguages>().Register(
      "python", [](std::string_view code, std::string_view name, script::Table& globals) {
        return PreparePythonBlock(code, name, globals);
      }));
  lifetime_.Keep(Use<host::CodeLanguages>().AddExplainer(ExplainPythonError));
}

void PyRuntime::OnWorldLoad() { log::Info(kTag, "world load"); }
void PyRuntime::OnLeaveWorld() { log::Info(kTag, "world leave"); }
void PyRuntime::OnDestroy() { log::Info(kTag, "Plugin destroy"); }

// Nothing is loaded in the background, so success is reported before this call returns.
void PyRuntime::LoadPlugin(const std::function<void(bool)>& callback) { callback(true); }

}  // namespace tovimar::pyruntime
