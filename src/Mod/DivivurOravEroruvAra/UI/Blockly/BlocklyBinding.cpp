/*
 * Registers the block editor's element, its file manager and its sandbox with the script engine,
 * so that scripts can drive them. Where a method's own result does not suit a script, a small
 * lambda adapts it.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlocklyBinding.h"

#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Pages/FileManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Sandbox/G.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ElementBinding.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::blockly {

void BindBlockly() {
  ui::BindElements();
  script::Class<Blockly, ui::Element>("Blockly")
      .Method("GetCode",
              [](Blockly& blockly) {
                Blockly::Code code = blockly.GetCode();
                // A script receives two results, the raw text first and the formatted text second,
                // so this order is part of the script interface.
                return script::Results{.values = {std::move(code.raw), std::move(code.pretty)}};
              })
      .Method("SaveToXmlNodeText", [](Blockly& blockly) { return blockly.SaveToXmlNodeText(); })
      .Method("LoadFromXmlNodeText",
              [](Blockly& blockly, const std::string& text) { blockly.LoadFromXmlNodeText(text); })
      .Method("ClearBlocks", &Blockly::ClearBlocks)
      .Method("GetBlockCount", [](Blockly& blockly) { return blockly.GetBlocks().size(); });
  FileManager::Describe();
  sandbox::G::Describe();
}

}  // namespace tovimar::ruz::blockly
