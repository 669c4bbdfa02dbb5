/*
 * Restyles a control as the focus comes and goes, and passes its changes on to `onchange`.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/FormControl.h"

namespace tovimar::ruz::ui {
namespace {

bool LiesInComponent(const Element& element) {
  const Element* ancestor = element.GetParentElement();
  while (ancestor && !ancestor->IsComponent()) ancestor = ancestor->GetParentElement();
  return ancestor != nullptr;
}

}  // namespace

void FormControl::OnFocusIn() {
  SelectStyle();
  Element::OnFocusIn();
}

void FormControl::OnFocusOut() {
  SelectStyle();
  Element::OnFocusOut();
}

void FormControl::ReportChange(const Value& value) {
  // Outside a component, or once the control is valid, text is passed on to OnChange as well.
  if (!IsValid() && GetAttr()["onchange"].IsString() && LiesInComponent(*this)) return;
  OnChange(value);
}

}  // namespace tovimar::ruz::ui
