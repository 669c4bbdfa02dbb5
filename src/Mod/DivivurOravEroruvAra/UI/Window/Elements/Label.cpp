/*
 * Passes a click on to the element that `for` names, with a flag that keeps a chain of labels from
 * running in circles.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Label.h"

#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/core/ScopeExit.h"

namespace tovimar::ruz::ui {
namespace {

const BaseStyle& LabelStyle() {
  static const BaseStyle style{StyleRecord::ParseString("display: inline")};
  return style;
}

}  // namespace

Label::Label() : Element("Label", &LabelStyle()) {}

void Label::OnClick(MouseEvent& event) {
  const auto id = GetAttrStringValue("for");
  // A chain of labels may lead back to this one.
  if (!id || forwarding_ || !GetWindow()) return;
  const ElementPtr target = GetWindow()->GetElementById(*id);
  if (!target) return;

  // Declared before the guard and so released after it: the flag can still be reset if the click
  // removes this label.
  const ElementPtr self = shared_from_this();
  const auto forwarding = ScopedAssign(forwarding_, true);
  target->OnClick(event);
}

}  // namespace tovimar::ruz::ui
