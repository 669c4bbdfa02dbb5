#include "Mod/ZazOvu2/Host/main.h"

#include "Mod/ZazOvu2/Host/CadLanguage.h"
#include "Mod/ZazOvu2/Host/ItemCADCodeBlock.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockTypes.h"
#include "host/code/CodeLanguages.h"
#include "host/core/Translation.h"

namespace tovimar::zazovu2 {
namespace {

constexpr std::string_view kTag = "ZazOvu2";
constexpr std::string_view kBlockName = "ZAZOVUCodeBlock";

}  // namespace

void ZazOvu2::Init() {
  log::Info(kTag, "plugin initialized");
  host::AddModBlock({.attributes = {{"name", std::string(kBlockName)},
                                    {"id", ItemCADCodeBlock::kBlockId},
                                    {"item_class", "ItemCADCodeBlock"},
                                    {"text", L("zem block cad 代码模型")},
                                    {"icon", "Mod/ZazOvu2/textures/icon.png"}},
                     .categories = {"tool", "character"},
                     .onAdd =
                         [] {
                           ItemCADCodeBlock::Register();
                           log::Info(kTag, "zem block cad  is registered");
                         }},
                    lifetime_);
  lifetime_.Keep(Use<host::CodeLanguages>().Register(ItemCADCodeBlock::kLanguage, PrepareCadBlock));
}

}  // namespace tovimar::zazovu2
