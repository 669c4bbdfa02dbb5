/*
 * Shows the label of the chosen option and opens a list of options below or above itself. Init
 * builds two children, an input for typed values and the list box, before it reads options or
 * value, because nearly everything else uses them unchecked. Opening follows the focus: gaining it
 * shows the list and losing it hides the list, unless the focus went to one of the Select's own
 * parts. A pressed option and Enter in the input both end in Choose, which stores the value and
 * label, closes the list and then calls the handlers.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Select.h"

#include <algorithm>
#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Input.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Option.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"
#include "engine/script/Script.h"

namespace tovimar::ruz::ui {
namespace {

constexpr double kArrowArea = 20;
constexpr double kArrowSize = 12;

constexpr char kInputStyle[] =
    "position: absolute; left: 0px; top: 0px; right: 0px; bottom: 0px; width: 100%; height: 100%";
// The same as `top` in the style below; PlaceListBox goes back to it before it measures.
constexpr char kListBoxTop[] = "105%";
constexpr char kListBoxStyle[] =
    "position: absolute; left: 0px; top: 105%; max-height: 130px; width: 100%; overflow-x: hidden;"
    "overflow-y: auto; background-color: #ffffff; padding: 4px 2px";

const BaseStyle& SelectBaseStyle() {
  static const BaseStyle style{StyleRecord::ParseString(
      "display: inline-block; background-color: #ffffff; width: 120px; height: 30px;"
      "padding: 2px 4px; border: 1px solid #cccccc")};
  return style;
}

std::string FirstOf(std::initializer_list<Value> candidates) {
  const auto found = std::ranges::find_if(candidates, &Value::IsTruthy);
  return found == candidates.end() ? "" : found->ToString();
}

/// Null for an entry that is no text, list or record.
XmlNodePtr ToOptionNode(const Value& entry) {
  // Plain text is both label and value.
  Record attr{{"label", entry}, {"value", entry}};
  if (entry.IsList() || entry.IsRecord()) {
    const Value& first = entry.IsList() ? entry.At(0) : entry["1"];
    const Value& second = entry.IsList() ? entry.At(1) : entry["2"];
    // A record with "1" as "Red" and "2" as "r" is shown as Red and stands for r. With only "1",
    // or only `value`, that one text serves as both.
    attr = {{"label", FirstOf({first, entry["label"], entry["value"]})},
            {"value", FirstOf({second, first, entry["value"], entry["label"]})}};
  } else if (!entry.IsString()) {
    return nullptr;
  }
  return ShareNode({.name = "option", .attr = std::move(attr)});
}

bool IsScrollBarOf(const Element& owner, const Element* element) {
  // The thumb counts as its bar, so the focus may be on either.
  if (element && element->GetName() == "ScrollBarThumb") element = element->GetParentElement();
  return element && element->GetName() == "ScrollBar" && element->GetParentElement() == &owner;
}

/// The screen, in the window's coordinates: a list is drawn past its window's edge, not past the
/// screen's.
gui::Rect ScreenInWindow(const Window& window) {
  const gui::Rect& area = window.GetWindowPosition();
  const gui::Rect& shown = window.GetScreenPosition();
  // A window with no size on the screen gives no scale to divide by, so its own area stands in.
  if (shown.height <= 0 || shown.width <= 0) return area;
  // A window 400 wide that is shown 800 wide has a scale of 0.5: a screen of 1920 is then 960
  // wide, and starts 50 to the left of area.x if shown.x is 100.
  const double scaleX = area.width / shown.width;
  const double scaleY = area.height / shown.height;
  const gui::Size screen = Use<gui::Screen>().GetSize();
  return {area.x - shown.x * scaleX, area.y - shown.y * scaleY, screen.width * scaleX,
          screen.height * scaleY};
}

}  // namespace

Select::Select() : FormControl("Select", &SelectBaseStyle()) { SetCanFocus(true); }

Element* Select::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  InitElement(xmlNode, window, parent);
  CreateParts();
  // The attribute wins: where it is present, `option` children are not read.
  if (GetAttr().Contains("options")) {
    OnOptionsAttrValueChange(GetAttr()["options"]);
  } else if (xmlNode) {
    for (const xml::Node& child : xmlNode->children) {
      if (child.name == "option") AddOption(ShareNode(xmlNode, child));
    }
  }
  // Needs the options in place, or the value would be shown instead of its label.
  OnValueAttrValueChange(GetAttrStringValue("value"));
  SetOpen(false);
  return this;
}

void Select::CreateParts() {
  // The input keeps these functions and the Select keeps the input, so a strong reference here
  // would form a cycle and neither would be freed. Once the Select is gone, a call does nothing.
  const auto handler = [weak = weak_from_this()](auto act) {
    return MakeFunction([weak, act](Args arguments) {
      if (const auto self = weak.lock()) act(static_cast<Select&>(*self), arguments[0]);
    });
  };
  const Record inputAttr{{"style", kInputStyle},
                         {"onblur", handler([](Select& self, const Value&) { self.OnFocusOut(); })},
                         {"onkeydown.enter", handler([](Select& self, const Value& typed) {
                            // Typed text that equals an option's value gets that option's label;
                            // other text is its own label.
                            self.Choose(typed, self.GetLabelByValue(typed));
                          })}};
  input_ = std::make_shared<Input>();
  input_->Init(ShareNode({.name = "input", .attr = inputAttr}), GetWindow(), this);
  AppendChildElement(input_);

  listBox_ = std::make_shared<Element>("ListBox");
  listBox_->Init(ShareNode({.name = "ListBox", .attr = {{"style", kListBoxStyle}}}), GetWindow(),
                 this);
  AppendChildElement(listBox_);
}

// Options and value.

void Select::AddOption(const XmlNodePtr& node) {
  const auto option = std::make_shared<Option>();
  option->Init(node, GetWindow(), listBox_.get());
  listBox_->InsertChildElement(option);
}

std::vector<std::shared_ptr<Option>> Select::GetOptions() const {
  std::vector<std::shared_ptr<Option>> options;
  for (const ElementPtr& child : listBox_->GetChildElementList()) {
    if (auto option = std::dynamic_pointer_cast<Option>(child)) options.push_back(option);
  }
  return options;
}

std::shared_ptr<Option> Select::FindOption(const Value& value) const {
  for (const auto& option : GetOptions()) {
    // If two options share a value, the first in the list wins.
    if (value == option->GetValue()) return option;
  }
  return nullptr;
}

Value Select::GetLabelByValue(const Value& value) const {
  const auto option = FindOption(value);
  return option ? option->GetLabel() : value;
}

void Select::OnAttrValueChange(std::string_view name, const Value& value, const Value&) {
  if (name == "value") OnValueAttrValueChange(value);
  if (name == "options") OnOptionsAttrValueChange(value);
}

void Select::OnOptionsAttrValueChange(const Value& options) {
  const Value entries = script::Copy(options);
  // An empty record passes as a list without entries and clears the options. Anything else that is
  // not a list leaves them as they are.
  if (!entries.IsList() && entries != Record()) return;

  const auto selected = selected_.lock();
  // Read before the list is cleared, since selected_ is weak and its option may go with the list.
  const Value kept = selected ? selected->GetValue() : GetAttrStringValue("value");
  listBox_->ClearChildElement();
  for (const Value& entry : entries.Items()) {
    if (const XmlNodePtr node = ToOptionNode(entry)) AddOption(node);
  }
  // If the new options lack the kept value, nothing is selected, but value_ and label_ still hold
  // what they held.
  selected_ = FindOption(kept);
  if (IsValid() && listBox_->GetVisible()) PlaceListBox(false);
}

void Select::OnValueAttrValueChange(const Value& value) {
  // A value without an option is kept all the same, with itself as the label. Nil turns into empty
  // text for both.
  selected_ = FindOption(value);
  value_ = value.IsNil() ? "" : value;
  label_ = value.IsNil() ? "" : GetLabelByValue(value);
}

void Select::FilterOptions(const Value& filter) {
  for (const auto& option : GetOptions()) {
    // Text is looked for in the option's value, not in its label.
    option->SetVisible(filter.IsFunction() ? filter.Call({option->GetValue()}).IsTruthy()
                                           : text::Contains(option->GetValue(), filter.TextOr()));
  }
  if (listBox_->GetVisible()) return PlaceListBox(false);
  // A hidden list gets its place only when it opens.
  listBox_->UpdateLayout();
}

// Opening, choosing and closing.

void Select::SetOpen(bool open) {
  input_->SetVisible(open && IsAllowCreate());
  listBox_->SetVisible(open);
  if (!open) return;
  if (IsAllowCreate()) input_->UpdateLayout(true);
  PlaceListBox(true);
}

void Select::PlaceListBox(bool chooseSide) {
  // The list may still stand above the box from the last time. The gap and the height can be read
  // only after a layout below it.
  listBox_->SetStyleValue("top", kListBoxTop);
  listBox_->UpdateLayout(true);
  const gui::Rect room = ScreenInWindow(*GetWindow());
  const double boxTop = GetWindowPos().y;
  // A box at 200 that is 30 high, with its list at 231.5, has a gap of 1.5.
  const double gap = listBox_->GetWindowPos().y - (boxTop + GetWindowSize().height);
  const double height = listBox_->GetWindowSize().height;
  // A list with no room below the box opens upward, where there is room above it; the side it
  // opened on stays while its options are filtered.
  if (chooseSide) {
    // With that box, a list 130 high and a screen from 0 to 300, the list would end at 361.5. The
    // 200 above the box hold the 131.5 needed, so it opens upward.
    upward_ =
        listBox_->GetWindowPos().y + height > room.Bottom() && boxTop - room.y >= gap + height;
  }
  if (!upward_) return;
  // A `top` of 0 shows where its origin lies in the window. If that is 201, the wanted place of
  // 200 - 1.5 - 130 = 68.5 needs a `top` of -132.5.
  listBox_->SetStyleValue("top", 0);
  listBox_->UpdateLayout(true);
  listBox_->SetStyleValue("top", boxTop - gap - height - listBox_->GetWindowPos().y);
  listBox_->UpdateLayout(true);
}

void Select::OnFocusIn() {
  if (IsDisabled()) return;
  if (IsAllowCreate()) {
    // The value is put up for editing, not the label.
    input_->SetAttrValue("value", value_);
    input_->FocusIn();
  }
  SetOpen(true);
  FormControl::OnFocusIn();
}

void Select::OnFocusOut() {
  // The focus has only moved on to the input, so the list stays open.
  if (input_->IsFocus()) return;
  // Using the list's scroll bar must not close the list, so the focus is taken back from it.
  if (listBox_->GetVisible() && IsScrollBarOf(*listBox_, GetFocus().get())) {
    return GetWindow()->SetFocusElement(IsAllowCreate() ? input_ : shared_from_this());
  }
  SetOpen(false);
  FormControl::OnFocusOut();
}

void Select::OnKeyDown(KeyEvent& event) {
  // While the list is closed, Escape is left unaccepted.
  if (event.GetKey() != gui::Key::Escape || !listBox_->GetVisible()) return;
  event.Accept();
  // The handler may close the window.
  const ElementPtr self = shared_from_this();
  FocusOut();
  if (GetAttr().Contains("onkeydown.esc")) CallAttrFunction("onkeydown.esc");
}

void Select::OnSelect(Option& option) {
  // Choose is given only the value and label, so the row itself is noted here.
  selected_ = std::static_pointer_cast<Option>(option.shared_from_this());
  Choose(option.GetValue(), option.GetLabel());
}

void Select::Choose(Value value, Value label) {
  // The handlers may close the window.
  const ElementPtr self = shared_from_this();
  // Everything is stored and the list closed before the handlers run, so they find the new state.
  value_ = value;
  label_ = label;
  StoreAttrValue("value", value);
  SetFocus(nullptr);
  // Code may have opened the list without giving it the focus.
  if (listBox_->GetVisible()) OnFocusOut();
  // Both are called even if the value is the one already held, `onselect` first.
  CallAttrFunction("onselect", {value, label});
  CallAttrFunction("onchange", {value, label});
}

// Drawing.

void Select::RenderContent(gui::Painter& painter) {
  RenderArrowIcon(painter);

  const gui::Rect box = GetContentGeometry();
  const gui::Font font = GetFont();
  const std::string label = label_.ToString();
  const std::string text = label.empty() ? GetAttrStringValue("placeholder", "") : label;
  painter.SetFont(font);
  // A disabled box shows its label in the same pale colour as a placeholder.
  painter.SetPen(label.empty() || IsDisabled() ? Input::kPlaceholderColor : GetColor());
  painter.DrawText({box.x, box.y + (box.height - font.LineBoxHeight()) / 2},
                   gui::FitText(text, font, box.width - kArrowArea));
}

void Select::RenderArrowIcon(gui::Painter& painter) const {
  const gui::Point middle{GetGeometry().Right() - kArrowArea + kArrowSize / 2,
                          GetGeometry().Center().y};
  // The arrow is half as high as it is wide. With a size of 12, its ends lie 3 above the middle
  // and its tip 3 below; an open list changes the sign and turns it over.
  const double drop = listBox_->GetVisible() ? -kArrowSize / 4 : kArrowSize / 4;
  const gui::Point tip = middle + gui::Point{0, drop};
  painter.SetPen(IsDisabled() ? Input::kPlaceholderColor : GetColor());
  painter.DrawLine(middle - gui::Point{kArrowSize / 2, drop}, tip);
  painter.DrawLine(tip, middle + gui::Point{kArrowSize / 2, -drop});
}

std::optional<gui::Control> Select::DescribeControl() const {
  return gui::Control{.kind = gui::Control::Kind::Select,
                      .label = GetAttrStringValue("placeholder", ""),
                      .value = label_.ToString(),
                      .enabled = !IsDisabled()};
}

}  // namespace tovimar::ruz::ui
