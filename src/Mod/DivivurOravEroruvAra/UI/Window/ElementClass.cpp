/*
 * Makes an element with the factory and gives it a link back to its class.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementClass.h"

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

std::shared_ptr<Element> ElementClass::New() {
  ElementPtr element = factory_();
  element->class_ = shared_from_this();
  return element;
}

}  // namespace tovimar::ruz::ui
