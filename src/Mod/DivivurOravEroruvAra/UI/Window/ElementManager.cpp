/*
 * Maps tag names to element classes, so that whoever builds a page can ask for the class behind a
 * tag. The constructor fills the table through the same method that later callers use to add,
 * replace or remove a tag. Both registration and lookup lower-case the name first, which is what
 * makes tags match in whatever case they are written. Text and scroll bars stay outside the table
 * and are fetched directly.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementManager.h"

#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Canvas3D.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Text.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Button.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Canvas.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/CheckBox.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/CheckBoxGroup.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/DateTimeText.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Div.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Html.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Input.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Label.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Loading.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/QRCode.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Radio.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/RadioGroup.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Script.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Select.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Style.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextArea.h"

namespace tovimar::ruz::ui {

ElementManager::ElementManager() {
  RegisterByTagName("Html", ElementClass::Of<Html>());
  // Block, heading and inline tags share one class, so nothing in this table tells an H1 from a
  // span.
  for (const char* tagName : {"Div", "H1", "H2", "H3", "H4", "H5", "H6", "p", "span"}) {
    RegisterByTagName(tagName, ElementClass::Of<Div>());
  }
  RegisterByTagName("Button", ElementClass::Of<Button>());
  RegisterByTagName("Label", ElementClass::Of<Label>());
  RegisterByTagName("Style", ElementClass::Of<elements::Style>());
  RegisterByTagName("Script", ElementClass::Of<Script>());
  RegisterByTagName("Input", ElementClass::Of<Input>());
  RegisterByTagName("TextArea", ElementClass::Of<TextArea>());
  RegisterByTagName("CheckBox", ElementClass::Of<CheckBox>());
  RegisterByTagName("CheckBoxGroup", ElementClass::Of<CheckBoxGroup>());
  RegisterByTagName("Radio", ElementClass::Of<Radio>());
  RegisterByTagName("RadioGroup", ElementClass::Of<RadioGroup>());
  RegisterByTagName("Select", ElementClass::Of<Select>());
  RegisterByTagName("Canvas", ElementClass::Of<Canvas>());
  RegisterByTagName("Canvas3D", ElementClass::Of<Canvas3D>());
  RegisterByTagName("Loading", ElementClass::Of<Loading>());
  RegisterByTagName("QRCode", ElementClass::Of<QRCode>());
  RegisterByTagName("DateTimeText", ElementClass::Of<DateTimeText>());
}

void ElementManager::RegisterByTagName(std::string_view tagName, ElementClassPtr elementClass) {
  // A null class erases the entry instead of storing null, so a lookup never has to deal with a
  // null that was registered here. "DIV" and "Div" both become the key "div": the second
  // registration overwrites the first.
  if (elementClass) {
    classes_[text::ToLower(tagName)] = std::move(elementClass);
  } else {
    classes_.erase(text::ToLower(tagName));
  }
}

ElementClassPtr ElementManager::GetElementByTagName(std::string_view tagName) const {
  const auto found = classes_.find(text::ToLower(tagName));
  // An unknown or removed tag still yields a usable class, so callers can create an element
  // without testing the result first.
  return found == classes_.end() ? ElementClass::Of<Element>() : found->second;
}

// The constructor registers no tag for this class, so a "Text" tag in a page gets a plain Element
// unless one is added.
const ElementClassPtr& ElementManager::GetTextElement() { return ElementClass::Of<Text>(); }

const ElementClassPtr& ElementManager::GetScrollBar() { return ElementClass::Of<ScrollBar>(); }

}  // namespace tovimar::ruz::ui
