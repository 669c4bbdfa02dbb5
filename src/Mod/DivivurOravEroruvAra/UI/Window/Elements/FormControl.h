#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// An element that holds a value for the person to change.
class FormControl : public Element {
 public:
  using Element::Element;

  virtual Value GetValue() const = 0;
  /// A disabled choice shows its value but takes no click.
  virtual bool IsDisabled() const { return GetAttrBoolValue("disabled"); }

  void OnFocusIn() override;
  void OnFocusOut() override;

 protected:
  /// Calls `onchange`, unless that is text which a component has yet to compile in its scope.
  void ReportChange(const Value& value);
};

}  // namespace tovimar::ruz::ui
