#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Script.h"

#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"

namespace tovimar::ruz::ui {

Element* Script::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  InitElement(xmlNode, window, parent);
  // The window reports text that does not compile.
  if (window) std::ignore = window->ExecCode(GetInnerText());
  return this;
}

}  // namespace tovimar::ruz::ui
