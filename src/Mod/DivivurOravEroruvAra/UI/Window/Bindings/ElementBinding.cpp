/*
 * Builds the script view of the element tree: the Element class with its tree, attribute and
 * appearance methods, then windows, events, controls, the canvas, text and scroll bars. Adapters
 * stand between the two sides: they hand out elements as handles, spread geometry over several
 * results, and turn failures into script errors or extra results. Scripts hold elements weakly, so
 * new or removed elements are passed to DestroyLater to survive until they are placed again.
 * BindElements runs it all through the constructor of Bindings, with Element first because the
 * others derive from it or return it.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ElementBinding.h"

#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/CanvasBinding.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ControlBinding.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/EventBinding.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Text.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/G.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::ui {
namespace {

using script::Ref;
using ElementBinding = script::Class<Element>;
using Name = const std::string&;

/// An element's live attribute record. As with the record itself, a write tells nobody.
class AttrRecord final : public Object, public script::Container {
 public:
  // The weak reference means that a script keeping this record does not keep the element alive.
  // The element must already be owned by a shared pointer, or the reference would be empty from
  // the start.
  explicit AttrRecord(Element& element) : element_(element.weak_from_this()) {}

  Value Get(const Value& name) const {
    // The lock keeps the element alive while its attributes are read. Once the element is gone,
    // every name reads as nil.
    const ElementPtr element = element_.lock();
    return element ? element->GetAttr()[name.TextOr()] : Value();
  }
  void Set(const Value& name, const Value& value) const {
    // A write to an element that no longer exists is dropped without an error.
    if (const ElementPtr element = element_.lock()) element->StoreAttrValue(name.TextOr(), value);
  }

  bool IsPlain() const override { return true; }
  // The attributes are found by name and there is no numbered part, so the length stays 0 even
  // when Entries gives some.
  std::size_t Length() const override { return 0; }
  std::vector<script::Entry> Entries() const override {
    const ElementPtr element = element_.lock();
    if (!element) return {};
    // Copies the attributes out, so a caller can go on through the entries while the element
    // changes or disappears.
    return {element->GetAttr().begin(), element->GetAttr().end()};
  }

 private:
  std::weak_ptr<Element> element_;
};

// Geometry reaches scripts as several results.
auto Spread(gui::Point point) { return std::tuple(point.x, point.y); }
// The Spread overloads must stand above OfElement. Their arguments belong to gui, so a lookup from
// the template would not find overloads of this namespace declared later, and the geometry would
// quietly be returned unspread.
auto Spread(gui::Size size) { return std::tuple(size.width, size.height); }
auto Spread(const gui::Rect& rect) { return std::tuple(rect.x, rect.y, rect.width, rect.height); }

/// Makes a method of a member function of ElementUI, which is no Object itself.
template <typename R, typename... A>
auto OfElement(R (ElementUI::*member)(A...)) {
  // The lambda takes an Element, the type the binding knows, and the call through the member
  // pointer converts it to its ElementUI base.
  return [member](Element& self, A... arguments) { return (self.*member)(arguments...); };
}
template <typename R>
auto OfElement(R (ElementUI::*member)() const) {
  return [member](Element& self) {
    // Decided at compile time for each getter. A size of 40 by 20 reaches the script as the two
    // results 40 and 20, while a result without a Spread overload is returned as it is.
    if constexpr (requires { Spread((self.*member)()); }) {
      return Spread((self.*member)());
    } else {
      return (self.*member)();
    }
  };
}

template <typename T>
Value ValueOr(const std::optional<T>& value, const Ref& fallback) {
  // Tests whether there is a value, not whether it is truthy, so an attribute of 0 gives 0 and not
  // the fallback.
  return value ? Value(*value) : fallback.value;
}

void SetAttrValue(Element& self, Name name, Ref value) {
  // A style or class value is copied first, so the script can go on changing its own table without
  // altering what was set. Other values are passed on without a copy here.
  self.SetAttrValue(name,
                    name == "style" || name == "class" ? script::Copy(value.value) : value.value);
}

// Counts the levels of a subtree including its root: an element without children gives 1, one with
// a single layer of children gives 2.
std::size_t HeightOf(const Element& element) {
  std::size_t below = 0;
  for (const ElementPtr& child : element.GetChildElementList()) {
    below = std::max(below, HeightOf(*child));
  }
  return below + 1;
}

/// Styling, layout and drawing recurse, so a script must not stack elements without end.
ElementPtr RequireRoom(const Element& parent, ElementPtr child) {
  constexpr std::size_t kMaxDepth = 256;
  // Adds the height of the new subtree to the number of elements from the parent up to the root,
  // the parent included. Below a parent on level 255, a single element makes 256 and is accepted,
  // while one with a child of its own makes 257 and throws. A null child adds 0 and is handed back
  // as null.
  std::size_t depth = child ? HeightOf(*child) : 0;
  for (const Element* above = &parent; above; above = above->GetParentElement()) ++depth;
  if (depth > kMaxDepth) throw script::ScriptError("the elements are nested too deeply");
  return child;
}

void InsertChildElement(Element& self, Args arguments) {
  // Scripts may put a position in front of the child. If the first argument is an integer, the
  // child is the second argument; otherwise the first argument is the child and the overload
  // without a position is used.
  const auto position = arguments[0].AsInteger();
  // The depth is checked before anything is inserted, so an error leaves the tree as it was.
  const ElementPtr child = RequireRoom(self, arguments[position ? 1 : 0].AsObject<Element>());
  if (!position) return self.InsertChildElement(child);
  self.InsertChildElement(static_cast<std::size_t>(*position), child);
}

void ReplaceChildElement(Element& self, Element& old, ElementPtr replacement) {
  // The check runs while the arguments are evaluated, so a replacement that is too deep throws
  // with the old child still in place.
  self.ReplaceChildElement(old, RequireRoom(self, std::move(replacement)));
}

void RemoveChildElement(Element& self, const Value& which) {
  // This copy owns the children throughout the removal, whichever of them is taken out, and is
  // what the last line hands over.
  const ElementList before = self.GetChildElementList();
  if (const auto child = which.AsObject<Element>()) {
    // An element is removed by identity, a number by position, and nil calls the position overload
    // with an empty optional. Any other kind of value removes nothing.
    self.RemoveChildElement(*child);
  } else if (const auto position = FromValue<std::size_t>(which); position || which.IsNil()) {
    self.RemoveChildElement(position);
  }
  // Scripts hold elements weakly, and this one may be about to go elsewhere.
  DestroyLater(std::make_shared<ElementList>(before));
}

/// Until the script has put it somewhere, nothing else owns a new element.
ElementPtr KeptForNow(const ElementPtr& element) {
  DestroyLater(element);
  return element;
}

void DescribeTree(ElementBinding& element) {
  // Parents, siblings and windows are raw pointers on this side, so they go through ToHandle,
  // which makes nil of null.
  element.Method("GetName", &Element::GetName)
      .Method("GetTagName", &Element::GetTagName)
      .Method("IsElement", [] { return true; })
      .Method("IsComponent", &Element::IsComponent)
      .Method("IsWindow", &Element::IsWindow)
      .Method("IsValid", &Element::IsValid)
      .Method("ToPlainObject", &Element::ToPlainObject)
      .Method("GetInnerText", &Element::GetInnerText)
      .Method("GetWindow", [](Element& self) { return ToHandle(self.GetWindow()); })
      .Method("GetParentElement", [](Element& self) { return ToHandle(self.GetParentElement()); })
      .Method("GetPrevSiblingElement",
              [](Element& self) { return ToHandle(self.GetPrevSiblingElement()); })
      .Method("GetNextSiblingElement",
              [](Element& self) { return ToHandle(self.GetNextSiblingElement()); })
      .Method("GetChildElementList", &Element::GetChildElementList)
      .Method("GetChildElementCount", &Element::GetChildElementCount)
      .Method("GetChildElementPos", &Element::GetChildElementPos)
      .Method("GetElementById", &Element::GetElementById)
      .Method("GetElementsById", &Element::GetElementsById)
      .Method("GetElementsByName", &Element::GetElementsByName)
      .Method("ForEach",
              [](Element& self, const Value& visit) {
                // The script function is called once for each element that ForEach visits, with
                // that element's handle as its only argument. What it returns is ignored.
                self.ForEach([&](Element& each) { script::Call(visit, {ToHandle(&each)}); });
              })
      .Method("Clone", [](Element& self) { return KeptForNow(self.Clone()); })
      .Method("CreateFromXmlNode",
              [](Element& self, const Value& record) {
                auto node = xml::FromValue(record);
                // The element itself counts as the first argument, so the record is number 2.
                if (!node) throw script::ScriptError("bad argument #2 (node expected)");
                // The new element is measured as if it stood below this one, since this one is
                // given as its parent. Only an element that passes is kept for the script.
                return KeptForNow(RequireRoom(
                    self,
                    self.CreateFromXmlNode(ShareNode(*std::move(node)), self.GetWindow(), &self)));
              })
      .Method("InsertChildElement", InsertChildElement)
      .Method("RemoveChildElement", RemoveChildElement)
      .Method("ReplaceChildElement", ReplaceChildElement)
      .Method("ClearChildElement", &Element::ClearChildElement);
}

void DescribeAttributes(ElementBinding& element) {
  // Reading or writing a field of the record in a script lands in Get or Set, so the script works
  // on the element's attributes and not on a copy.
  script::Class<AttrRecord>("table").Index(&AttrRecord::Get).NewIndex(&AttrRecord::Set);
  // Each call makes a new record object, so two of them are not the same object although both show
  // the same attributes.
  element.Method("GetAttr", [](Element& self) { return std::make_shared<AttrRecord>(self); })
      .Method("GetAttrValue", [](Element& self, Name name,
                                 Ref fallback) { return self.GetAttrValue(name, fallback.value); })
      .Method("GetAttrNumberValue",
              [](Element& self, Name name, Ref fallback) {
                return ValueOr(self.GetAttrNumberValue(name), fallback);
              })
      .Method("GetAttrStringValue",
              [](Element& self, Name name, Ref fallback) {
                // The fallback takes part in the lookup, so it is turned into text as well if it
                // comes back. A false or nil outcome gives nil instead of the text of that value.
                const Value value = self.GetAttrValue(name, fallback.value);
                return value.IsTruthy() ? value.ToString() : Value();
              })
      .Method("GetAttrBoolValue",
              [](Element& self, Name name, Ref fallback) {
                // Asks twice with opposite defaults. An attribute that decides the matter gives
                // the same answer both times, for example false and false, and that answer is
                // returned. If the answers differ, they are only the defaults, and the script gets
                // its own fallback, which need not be a boolean.
                const bool value = self.GetAttrBoolValue(name, false);
                return value == self.GetAttrBoolValue(name, true) ? value : fallback.value;
              })
      .Method("GetAttrFunctionValue", &Element::GetAttrFunctionValue)
      .Method("CallAttrFunction",
              [](Element& self, Name name, const Value& fallback, Args arguments) {
                // The fallback here is a function to call instead, not a result. If there is no
                // handler either way, nothing is called and there are no results; otherwise the
                // remaining arguments go to it and all its results come back.
                const Value handler = self.GetAttrFunctionValue(name, fallback);
                return script::Results{handler.IsNil() ? List() : script::Call(handler, arguments)};
              })
      .Method("SetAttrValue", SetAttrValue)
      .Method("SetStyleValue", &Element::SetStyleValue)
      .Method("GetComputedStyle", &Element::GetComputedStyle)
      .Method("ApplyElementStyle", &Element::ApplyElementStyle)
      .Method("UpdateLayout", &Element::UpdateLayout);
}

void DescribeAppearance(ElementBinding& element) {
  // Methods inherited from ElementUI need OfElement, while those named through Element can be
  // bound directly.
  element.Method("SetVisible", OfElement(&ElementUI::SetVisible))
      .Method("GetVisible", OfElement(&ElementUI::GetVisible))
      .Method("IsVisible", OfElement(&ElementUI::IsVisible))
      .Method("IsExist", OfElement(&ElementUI::IsExist))
      .Method("GetGeometry", OfElement(&ElementUI::GetGeometry))
      .Method("GetContentGeometry", OfElement(&ElementUI::GetContentGeometry))
      .Method("GetPosition", OfElement(&ElementUI::GetPosition))
      .Method("GetSize", OfElement(&ElementUI::GetSize))
      .Method("GetX", OfElement(&ElementUI::GetX))
      .Method("GetY", OfElement(&ElementUI::GetY))
      .Method("GetWidth", OfElement(&ElementUI::GetWidth))
      .Method("GetHeight", OfElement(&ElementUI::GetHeight))
      .Method("GetWindowPos", OfElement(&ElementUI::GetWindowPos))
      .Method("GetScreenPos", OfElement(&ElementUI::GetScreenPos))
      .Method("GetScrollPos", OfElement(&ElementUI::GetScrollPos))
      .Method("GetHorizontalScrollBar", &Element::GetHorizontalScrollBar)
      .Method("GetVerticalScrollBar", &Element::GetVerticalScrollBar)
      .Method("IsContainPoint",
              [](Element& self, double x, double y) {
                // Scripts pass points as two numbers, which are joined into one here; GetRelPoint
                // also splits its answer again.
                return self.IsContainPoint({x, y});
              })
      .Method("GetRelPoint",
              [](Element& self, double x, double y) {
                return Spread(self.GetRelPoint({x, y}));
              })
      .Method("IsHover", OfElement(&ElementUI::IsHover))
      .Method("IsFocus", OfElement(&ElementUI::IsFocus))
      .Method("GetFocus", OfElement(&ElementUI::GetFocus))
      .Method("SetFocus",
              [](Element& self, const Value& to) { self.SetFocus(to.AsObject<Element>()); })
      .Method("FocusIn", OfElement(&ElementUI::FocusIn))
      .Method("FocusOut", OfElement(&ElementUI::FocusOut))
      .Method("CaptureMouse", OfElement(&ElementUI::CaptureMouse))
      .Method("IsMouseCaptured", OfElement(&ElementUI::IsMouseCaptured))
      .Method("ReleaseMouseCapture", OfElement(&ElementUI::ReleaseMouseCapture));
}

void DescribeWindow() {
  script::Class<Window, Element>("Window")
      .Method("Show",
              [](Window& self, Ref params) {
                // The parameters are read first, so bad ones throw before Show is called. The
                // script receives a handle to the window that Show returns, which it should not
                // assume to be the one it called.
                return ToHandle(&self.Show(ReadWindowParams(params.value)));
              })
      .Method("CloseWindow", &Window::CloseWindow)
      .Method("GetG", [](Window& self) { return self.GetG() ? self.GetG()->GetG() : nullptr; })
      .Method("GetNativeWindow",
              [](Window& self) { return self.GetNativeWindow() ? true : Value(); })
      .Method("Is3DUI", &Window::Is3DUI)
      .Method("GetEvent", &Window::GetEvent)
      .Method("GetHoverElement", &Window::GetHoverElement)
      .Method("GetFocusElement", &Window::GetFocusElement)
      .Method("GetScreenPosition", [](Window& self) { return Spread(self.GetScreenPosition()); })
      .Method("GetWindowPosition", [](Window& self) { return Spread(self.GetWindowPosition()); })
      .Method("SetWindowPosition",
              [](Window& self, double x, double y, double width, double height) {
                self.SetWindowPosition({x, y, width, height});
              })
      .Method("ExecCode", [](Window& self, const std::string& code) {
        // Success gives one result, the value of the code. Failure gives nil and the message, so
        // the second result tells an error from code that merely returned nil.
        const Result<Value> ran = self.ExecCode(code);
        return script::Results{ran ? List{*ran} : List{{}, ran.Message()}};
      });
}

// Has no data: constructing it does the work, and Use decides when that happens.
struct Bindings {
  Bindings() {
    ElementBinding element("Element");
    // Makes the handles weak, which is why KeptForNow and RemoveChildElement have to look after
    // elements that nothing else owns.
    element.Weak();
    DescribeTree(element);
    DescribeAttributes(element);
    DescribeAppearance(element);
    DescribeWindow();
    DescribeEvents();
    DescribeControls();
    DescribeCanvas3D();
    script::Class<Text, Element>("Text")
        .Method("GetText", &Text::GetText)
        .Method("SetText", &Text::SetText);
    // A bar moves along one axis and reports 0 for the other: a horizontal bar with an offset of
    // 30 has a scrollLeft of 30 and a scrollTop of 0. The sizes are given for both axes.
    script::Class<ScrollBar, Element>("ScrollBar")
        .Method("IsHorizontal", &ScrollBar::IsHorizontal)
        .Method("GetDirection", &ScrollBar::GetDirection)
        .Method("ScrollTo", &ScrollBar::ScrollTo)
        .Property("scrollLeft",
                  [](ScrollBar& self) { return self.IsHorizontal() ? self.GetScrollOffset() : 0; })
        .Property("scrollTop",
                  [](ScrollBar& self) { return self.IsHorizontal() ? 0 : self.GetScrollOffset(); })
        .Property("clientWidth", [](ScrollBar& self) { return self.GetClientSize().width; })
        .Property("clientHeight", [](ScrollBar& self) { return self.GetClientSize().height; })
        .Property("contentWidth", [](ScrollBar& self) { return self.GetContentSize().width; })
        .Property("contentHeight", [](ScrollBar& self) { return self.GetContentSize().height; })
        .Property("scrollWidth", [](ScrollBar& self) { return self.GetScrollSize().width; })
        .Property("scrollHeight", [](ScrollBar& self) { return self.GetScrollSize().height; });
  }
};

}  // namespace

void BindElements() { Use<Bindings>(); }

// The handle is made from the element's own shared pointer, so the element must already be owned
// by one; a bare object would throw.
Value ToHandle(Element* element) { return element ? element->shared_from_this() : nullptr; }

WindowParams ReadWindowParams(const Value& params) {
  // Starts from the fields the value itself has, then adds the entries of a script container under
  // their names, replacing fields of the same name. Everything taken from the container is copied
  // except G, which must stay the very object the script passed.
  Record fields = params.Fields();
  if (const auto* container = script::Container::Of(params)) {
    for (const auto& [key, value] : container->Entries()) {
      fields.Set(key.TextOr(), key == "G" ? value : script::Copy(value));
    }
  }
  auto read = WindowParams::FromValue(fields);
  // A failed reading turns into a script error with the same message, so callers receive either
  // complete parameters or an exception.
  if (!read) throw script::ScriptError(read.Message());
  return *std::move(read);
}

}  // namespace tovimar::ruz::ui
