/*
 * Reads an element's attributes with conversions and fallbacks, and writes them so that changes
 * reach style and layout. SetAttrValue stores the value, lets OnAttrStored refresh the flags that
 * depend on it, then calls OnAttrValueChange, which sends `style` and `class` on to a restyle or a
 * layout pass. StoreAttrValue ends after the flags, so nothing is restyled or laid out.
 */
#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/G.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"

namespace tovimar::ruz::ui {

Value Element::GetAttrValue(std::string_view name, const Value& fallback) const {
  const Value& stored = attr_[name];
  return stored.IsTruthy() ? stored : fallback;
}

std::optional<double> Element::GetAttrNumberValue(std::string_view name) const {
  return attr_[name].ToNumber();
}

double Element::GetAttrNumberValue(std::string_view name, double fallback) const {
  return GetAttrNumberValue(name).value_or(fallback);
}

std::optional<std::string> Element::GetAttrStringValue(std::string_view name) const {
  const Value& stored = attr_[name];
  return stored.IsTruthy() ? std::optional(stored.ToString()) : std::nullopt;
}

std::string Element::GetAttrStringValue(std::string_view name, std::string_view fallback) const {
  return GetAttrStringValue(name).value_or(std::string(fallback));
}

bool Element::GetAttrBoolValue(std::string_view name, bool fallback) const {
  const Value& stored = attr_[name];
  // Text is settled here whatever the fallback: "false" with a fallback of true gives false, but a
  // stored boolean false gives true.
  if (const std::string* text = stored.AsString()) return *text == "true";
  return stored.AsBool() == true || fallback;
}

Value Element::GetAttrFunctionValue(std::string_view name, const Value& fallback) const {
  Value handler = GetAttrValue(name, fallback);
  if (handler.IsFunction()) return handler;
  const Window* window = GetWindow();
  if (!handler.IsString() || !window || !window->GetG()) return {};
  return window->GetG()->Compile(*handler.AsString(), name).ValueOr({});
}

Value Element::CallAttrFunction(std::string_view name, Args arguments, const Value& fallback) {
  return GetAttrFunctionValue(name, fallback).Call(arguments);
}

void Element::SetAttrValue(std::string_view name, Value value) {
  // A copy, because the store below overwrites the entry that the handlers compare with.
  const Value old = attr_[name];
  const bool mayHaveChangedInside = value.IsRecord() || value.IsList() || value.IsObject();
  if (!mayHaveChangedInside && value == old) return;

  StoreAttrValue(name, value);
  Invalidate();
  OnAttrValueChange(name, value, old);
}

void Element::StoreAttrValue(std::string_view name, Value value) {
  attr_.Set(name, std::move(value));
  OnAttrStored(name);
}

void Element::OnAttrValueChange(std::string_view name, const Value& value, const Value& old) {
  if (name == "style") OnAttrStyleValueChange(value);
  if (name == "class") OnAttrClassValueChange(value, old);
}

void Element::OnAttrStyleValueChange(const Value& value) {
  StyleRecord style = StyleRecord::From(value);
  // SetAttrValue lets each record through, so a repeated one with the same items is stopped here,
  // before a restyle and a layout pass.
  if (value.IsRecord() && style.ToRecord() == attrStyle_.ToRecord()) return;
  attrStyle_ = std::move(style);
  ApplyElementStyle();
  UpdateLayout(false);
}

void Element::OnAttrClassValueChange(const Value& value, const Value& old) {
  // Passes true so that the whole subtree is styled again, not just this element.
  if (value != old) UpdateLayout(true);
}

void Element::OnAttrStored(std::string_view name) {
  // Of the attributes, only these two feed the selector, which the next ApplyElementStyle
  // rebuilds.
  if (name != "id" && name != "class") return;
  selectorStale_ = true;
  const std::string* id = attr_["id"].AsString();
  debugged_ = id && *id == "debug";
}

}  // namespace tovimar::ruz::ui
