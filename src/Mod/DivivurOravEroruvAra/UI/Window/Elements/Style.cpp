/*
 * Hands the element's inner text to the window's style manager on Init, and holds on to the
 * resulting sheet so that Destroy can take out the same one.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Style.h"

#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"

namespace tovimar::ruz::ui::elements {

Element* Style::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  InitElement(xmlNode, window, parent);
  if (window) addedSheet_ = window->GetStyleManager().AddStyleSheetByString(GetInnerText());
  return this;
}

void Style::Destroy() {
  if (Window* window = GetWindow()) window->GetStyleManager().RemoveStyleSheet(addedSheet_);
  addedSheet_.reset();
}

}  // namespace tovimar::ruz::ui::elements
