#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/runtime/Runtime.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"

using namespace tovimar;
using namespace tovimar::ruz;

namespace {

ui::Element* Search(ui::Element* element, std::string_view id) {
  if (!element || element->GetAttrStringValue("id") == id) return element;
  for (const auto& child : element->GetChildElementList()) {
    if (ui::Element* found = Search(child.get(), id)) return found;
  }
  return nullptr;
}

/// One editor for the whole run, as a world's page holds it.
blockly::Blockly& Editor() {
  static const std::shared_ptr<ui::Window> window = [] {
    blockly::Blockly::Register();
    return ui::Window::Open(
        {.tpl =
             R"(<html style="width: 100%; height: 100%"><Blockly id="b" style="width: 100%; height: 100%"/></html>)",
         .width = ui::ScreenLength(640),
         .height = 480});
  }();
  auto* editor = dynamic_cast<blockly::Blockly*>(Search(window.get(), "b"));
  if (!editor) fuzz::Broken("the page holds an editor");
  return *editor;
}

}  // namespace

// A block-editor workspace file as a world keeps it. What loads is saved, loads again and saves
// the same, and gives the same code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  fuzz::EnterRuntime();
  blockly::Blockly& editor = Editor();
  editor.LoadFromXmlNodeText(text);
  const std::string saved = editor.SaveToXmlNodeText();
  const std::string code = editor.GetCode().raw;

  editor.LoadFromXmlNodeText(saved);
  fuzz::Expect(editor.SaveToXmlNodeText() == saved, "a saved workspace saves the same again");
  fuzz::Expect(editor.GetCode().raw == code, "a saved workspace gives the same code");
  editor.ClearBlocks();
  Runtime::Current().Settle();
  return 0;
}
