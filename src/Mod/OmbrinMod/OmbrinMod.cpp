/*
 * Describes the Ombrin code block as a constant table and, on Init, hands it to the shared
 * registration for language code blocks together with the mod's lifetime.
 */
#include "Mod/OmbrinMod/OmbrinMod.h"

#include "common/codeblock/LanguageCodeBlock.h"
#include "engine/core/Log.h"

namespace tovimar::ombrinblock {
namespace {

// The colour sits in the high byte, so 0x0500 is colour 5.
constexpr common::LanguageCodeBlock kBlock{
    .modName = "OmbrinMod",
    .blockName = "OmbrinCodeBlock",
    .itemClass = "ItemOmbrinCodeBlock",
    .text = "翁布编辑器",
    .icon = "Texture/Caldra/Dock/Web/dragon_bg_blue_light_32bits.png;0 0 74 74",
    .langConfigFile = "ombrin",
    .codeLanguageType = "zem",
    .blockId = OmbrinMod::kBlockId,
    .colour = 0x0500,
    .registeredLine = "OmbrinCodeBlock is registered",
};

}  // namespace

void OmbrinMod::Init() {
  log::Info(GetName(), "plugin initialized");
  common::RegisterLanguageCodeBlock(kBlock, lifetime_);
}

}  // namespace tovimar::ombrinblock
