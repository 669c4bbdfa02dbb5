/*
 * Links check boxes and radios to the group above them. The group's value decides which members
 * are checked: a member asks its group to mark it when it is attached or its `value` changes, and
 * a group marks all its members when its own value changes. Marking only sets the flag and
 * repaints, so it does not run a click handler.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Choice.h"

#include <utility>

namespace tovimar::ruz::ui {
namespace {

const BaseStyle& ChoiceStyle() {
  static const BaseStyle style{
      StyleRecord::ParseString("display: inline-block; width: 20px; height: 20px; padding: 2px")};
  return style;
}

}  // namespace

Choice::Choice(std::string_view name, gui::Control::Kind kind)
    : FormControl(name, &ChoiceStyle()), kind_(kind) {}

Element* Choice::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  return InitElement(xmlNode, window, parent);
}

bool Choice::IsDisabled() const {
  const auto group = GetGroupElement();
  // Disabling a group disables its members too.
  return FormControl::IsDisabled() || (group && group->IsDisabled());
}

void Choice::SetChecked(bool checked) {
  if (std::exchange(checked_, checked) != checked) Invalidate();
}

std::shared_ptr<ChoiceGroup> Choice::GetGroupElement() const {
  std::shared_ptr<ChoiceGroup> outermost;
  // The walk goes on to the root and later matches replace earlier ones, so with two nested groups
  // that admit the member, the outer one wins.
  for (Element* ancestor = GetParentElement(); ancestor; ancestor = ancestor->GetParentElement()) {
    auto group = std::dynamic_pointer_cast<ChoiceGroup>(ancestor->shared_from_this());
    if (group && group->Admits(*this)) outermost = std::move(group);
  }
  return outermost;
}

void Choice::FollowGroup() {
  if (const auto group = GetGroupElement()) group->Mark(*this);
}

void Choice::OnAttach() {
  FormControl::OnAttach();
  FollowGroup();
}

void Choice::OnAttrValueChange(std::string_view name, const Value& value, const Value& old) {
  FormControl::OnAttrValueChange(name, value, old);
  if (name == "value") FollowGroup();
}

std::optional<gui::Control> Choice::DescribeControl() const {
  return gui::Control{.kind = kind_,
                      .label = GetValue().TextOr(),
                      .value = checked_ ? "true" : "",
                      .enabled = !IsDisabled()};
}

Element* ChoiceGroup::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  Element::Init(xmlNode, window, parent);
  // The attributes are read only after the base Init has run.
  SetValue(GetAttr()["value"]);
  return this;
}

void ChoiceGroup::SetValue(const Value& value) {
  // Keeps the group alive to the end of the method, even if reporting the change drops its last
  // other owner.
  const ElementPtr self = shared_from_this();
  const Value before = std::exchange(value_, ToOwnValue(value));
  StoreAttrValue("value", value_);
  // An equal value is not reported, but the members are still marked again, after any report.
  if (value_ != before) ReportChange(GetValue());
  ForEachChoice(*this, [this](Choice& choice) {
    if (Admits(choice)) Mark(choice);
  });
}

void ChoiceGroup::Mark(Choice& member) const {
  // A member without a `value` counts as the empty string, the same default that a check box uses
  // on a click.
  member.SetChecked(Checks(member.GetAttrValue("value", "")));
}

void ChoiceGroup::OnAttrValueChange(std::string_view name, const Value& value, const Value&) {
  if (name == "value") SetValue(value);
}

void ForEachChoice(Element& root, const std::function<void(Choice&)>& visit) {
  // Visits in document order at any depth, and looks inside choices as well; the root itself is
  // not visited.
  for (const ElementPtr& child : root.GetChildElementList()) {
    if (auto* choice = dynamic_cast<Choice*>(child.get())) visit(*choice);
    ForEachChoice(*child, visit);
  }
}

}  // namespace tovimar::ruz::ui
