#include "Mod/PyRuntime/PyRuntime.h"

#include "Mod/PyRuntime/ItemPyRuntimeCodeBlock.h"
#include "Mod/PyRuntime/PythonLanguage.h"
#include "Mod/PyRuntime/Transpiler/Transpiler.h"
#include "engine/core/Log.h"
#include "engine/data/Xml.h"
#include "host/blocks/BlockTypes.h"
#include "host/code/CodeLanguages.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"

namespace tovimar::pyruntime {
namespace {

constexpr std::string_view kTag = "PyRuntime";
constexpr std::string_view kBlockName = "PyRuntimeCodeBlock";

Value AddBlockType(Args arguments) {
  const auto document = arguments[0].AsObject<host::XmlDocument>();
  xml::Node* blocks = document ? xml::SelectFirst(document->root, "/blocks") : nullptr;
  if (!blocks) return arguments[0];
  ItemPyRuntimeCodeBlock::Register();
  blocks->children.push_back(xml::Node{.name = "block",
                                       .attr = {{"name", std::string(kBlockName)},
                                                {"id", ItemPyRuntimeCodeBlock::kBlockId},
                                                {"item_class", "ItemPyRuntimeCodeBlock"},
                                                {"text", L(std::string(kBlockName))},
                                                {"icon", "Mod/PyRuntime/textures/icon.png"}}});
  log::Info(kTag, "PyRuntime is registered");
  return arguments[0];
}

Value AddToBuilder(Args arguments) {
  const auto document = arguments[0].AsObject<host::XmlDocument>();
  if (!document) return arguments[0];
  for (xml::Node* category : xml::Select(document->root, "/blocklist/category")) {
    const std::string name = category->attr["name"].TextOr();
    if (name != "tool" && name != "character") continue;
    category->children.push_back(
        xml::Node{.name = "block", .attr = {{"name", std::string(kBlockName)}}});
  }
  return arguments[0];
}

}  // namespace

void PyRuntime::Init() {
  log::Info(kTag, "plugin initialized");
  host::Filters& filters = host::GameLogic::GetFilters();
  lifetime_.Keep(filters.AddFilter("block_types", AddBlockType));
  lifetime_.Keep(filters.AddFilter("block_list", AddToBuilder));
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
