#include "Mod/ZazOvu2/Host/main.h"

#include "Mod/ZazOvu2/Host/CadLanguage.h"
#include "Mod/ZazOvu2/Host/ItemCADCodeBlock.h"
#include "engine/core/Log.h"
#include "engine/data/Xml.h"
#include "host/blocks/BlockTypes.h"
#include "host/code/CodeLanguages.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"

namespace tovimar::zazovu2 {
namespace {

constexpr std::string_view kTag = "ZazOvu2";
constexpr std::string_view kBlockName = "ZAZOVUCodeBlock";

Value AddBlockType(Args arguments) {
  const auto document = arguments[0].AsObject<host::XmlDocument>();
  xml::Node* blocks = document ? xml::SelectFirst(document->root, "/blocks") : nullptr;
  if (!blocks) return arguments[0];
  ItemCADCodeBlock::Register();
  blocks->children.push_back(xml::Node{.name = "block",
                                       .attr = {{"name", std::string(kBlockName)},
                                                {"id", ItemCADCodeBlock::kBlockId},
                                                {"item_class", "ItemCADCodeBlock"},
                                                {"text", L("zem block cad 代码模型")},
                                                {"icon", "Mod/ZazOvu2/textures/icon.png"}}});
  log::Info(kTag, "zem block cad  is registered");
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

void ZazOvu2::Init() {
  log::Info(kTag, "plugin initialized");
  host::Filters& filters = host::GameLogic::GetFilters();
  lifetime_.Keep(filters.AddFilter("block_types", AddBlockType));
  lifetime_.Keep(filters.AddFilter("block_list", AddToBuilder));
  lifetime_.Keep(Use<host::CodeLanguages>().Register(ItemCADCodeBlock::kLanguage, PrepareCadBlock));
}

}  // namespace tovimar::zazovu2
