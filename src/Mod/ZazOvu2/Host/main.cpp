/*
 * Registers the CAD code block and its language with the host when the mod starts. Both
 * registrations use the same language name, which is how the code of a placed block finds its way
 * to PrepareCadBlock.
 */
#include "Mod/ZazOvu2/Host/main.h"

#include "Mod/ZazOvu2/Host/CadLanguage.h"
#include "Mod/ZazOvu2/Host/ItemCADCodeBlock.h"
#include "common/codeblock/LanguageCodeBlock.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/code/CodeLanguages.h"

namespace tovimar::zazovu2 {
namespace {

constexpr std::string_view kTag = "ZazOvu2";

constexpr common::LanguageCodeBlock kBlock{
    .modName = kTag,
    .blockName = "ZAZOVUCodeBlock",
    .itemClass = "ItemCADCodeBlock",
    .text = "zem block cad 代码模型",
    .icon = "Mod/ZazOvu2/textures/icon.png",
    .langConfigFile = ItemCADCodeBlock::kLanguage,
    .blockId = ItemCADCodeBlock::kBlockId,
    .colour = ItemCADCodeBlock::kColour,
    .registeredLine = "zem block cad  is registered",
};

}  // namespace

void ZazOvu2::Init() {
  log::Info(kTag, "plugin initialized");
  // The registrations are tied to lifetime_, a member, so they belong to this mod object and not
  // to the call.
  common::RegisterLanguageCodeBlock(kBlock, lifetime_,
                                    [](int id) { return std::make_unique<ItemCADCodeBlock>(id); });
  lifetime_.Keep(Use<host::CodeLanguages>().Register(ItemCADCodeBlock::kLanguage, PrepareCadBlock));
}

}  // namespace tovimar::zazovu2
