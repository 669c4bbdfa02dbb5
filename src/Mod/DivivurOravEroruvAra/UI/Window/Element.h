#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Common/PrettyPrinter.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/ChildOrder.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementClass.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementUI.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Layout/Layout.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/Style.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleSheet.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/WeakRef.h"
#include "engine/core/Text.h"
#include "engine/core/Value.h"
#include "engine/data/Xml.h"

namespace tovimar::ruz::ui {

class Element;
class ScrollBar;
class Window;

using ElementPtr = std::shared_ptr<Element>;
using ElementList = std::vector<ElementPtr>;

/// A node of a template, which keeps its whole document alive. Nodes never change, so elements and
/// their clones share them.
using XmlNodePtr = std::shared_ptr<const xml::Node>;

inline XmlNodePtr ShareNode(xml::Node node) {
  return std::make_shared<const xml::Node>(std::move(node));
}
/// `node` lies anywhere in the document that `owner` belongs to.
inline XmlNodePtr ShareNode(const XmlNodePtr& owner, const xml::Node& node) {
  return {owner, &node};
}

/// Some children in a fixed order, to loop over. It keeps them alive, and whatever happens to the
/// tree meanwhile does not change it.
class ChildWalk {
 public:
  ChildWalk() = default;
  explicit ChildWalk(std::shared_ptr<const ElementList> elements)
      : elements_(std::move(elements)) {}

  const ElementPtr* begin() const { return elements_ ? elements_->data() : nullptr; }
  const ElementPtr* end() const { return begin() + size(); }
  std::size_t size() const { return elements_ ? elements_->size() : 0; }

 private:
  std::shared_ptr<const ElementList> elements_;
};

/// Anything in a window's tree. It is made with std::make_shared (or ElementClass::New) and then
/// initialised, attached and laid out. A parent owns its children and its scroll bars; the links to
/// the parent and the window turn null when those end. Positions among children count from 1.
class Element : public ElementUI,
                public Object,
                public PlainObjectView,
                public std::enable_shared_from_this<Element> {
 public:
  /// `name` is a literal. `baseStyle` outlives the element: a function's static serves.
  explicit Element(std::string_view name = "Element", const BaseStyle* baseStyle = nullptr);
  ~Element() override;

  /// The class's name: "Div", "Button".
  std::string_view GetName() const { return name_; }
  /// As written in the template; empty for a text.
  const std::string& GetTagName() const { return tagName_; }
  const XmlNodePtr& GetXmlNode() const { return xmlNode_; }
  Window* GetWindow() const { return window_.Get(); }
  Element* GetParentElement() const { return parent_.Get(); }

  virtual bool IsComponent() const { return false; }
  virtual bool IsWindow() const { return false; }
  /// It is attached, in a window that is shown.
  bool IsValid() const;
  /// `Name`, `TagName`, `Rect` and `Attr`.
  Value ToPlainObject() const override;

  // Building (Element.cpp).

  /// InitElement, then InitChildElement. Gives the element, or null when the node makes none.
  virtual Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent);
  /// Drops the children and takes tag, attributes and inline style from the node.
  Element* InitElement(const XmlNodePtr& xmlNode, Window* window, Element* parent);
  /// The same with other attributes than the node's own.
  Element* InitElement(const XmlNodePtr& xmlNode, Record attr, Window* window, Element* parent);
  /// Appends an element for each child of the node, without attaching it.
  void InitChildElement(const XmlNodePtr& xmlNode, Window* window);
  /// The class is looked up from this element. Null when the node makes no element.
  ElementPtr CreateFromXmlNode(const XmlNodePtr& xmlNode, Window* window, Element* parent);
  /// `tagName` is in lower case. Never null.
  virtual ElementClassPtr GetElementByTagName(std::string_view tagName) const;
  /// Built anew from the node, with the same parent but not among its children.
  virtual ElementPtr Clone() const;

  void LoadElement();
  /// Styles the subtree from the top down and marks it attached.
  void Attach();
  void Detach();

  // Children (ElementChildren.cpp). None of these lays anything out.

  const ElementList& GetChildElementList() const { return childrens_; }
  std::size_t GetChildElementCount() const { return childrens_.size(); }
  /// 0 for an element that is no child.
  std::size_t GetChildElementPos(const Element& child) const;
  /// Appends without attaching, for a class that builds its own children.
  void AppendChildElement(ElementPtr child);
  /// Takes the child from any earlier place, and attaches it. Null is ignored, and so are a
  /// position out of range and an element that this one lies in.
  void InsertChildElement(const ElementPtr& child);
  void InsertChildElement(std::size_t pos, const ElementPtr& child);
  /// Marks only the child itself as detached: what lies in it stays valid.
  void RemoveChildElement(Element& child);
  /// Detaches the whole subtree. Without a position, the last child goes.
  void RemoveChildElement(std::optional<std::size_t> pos = std::nullopt);
  void ReplaceChildElement(Element& old, const ElementPtr& replacement);
  /// Puts these children, in this order, at the places from `first` on; the others keep their
  /// order around them. Nothing is detached or styled again. Does nothing unless each of them is a
  /// child, once.
  void ArrangeChildElements(std::size_t first, const std::vector<Element*>& order);
  void ClearChildElement();

  /// The children that exist, and the scroll bars above them. Cheap: the order is kept until it
  /// may have changed.
  ChildWalk ChildElementIterator(ChildOrder order = ChildOrder::Render) const;
  // The nearest sibling that exists.
  Element* GetPrevSiblingElement() const;
  Element* GetNextSiblingElement() const;

  // These pass over whatever does not exist.
  void ForEach(const std::function<void(Element&)>& callback);
  ElementList GetElementsByName(const Value& name);
  ElementList GetElementsById(const Value& id);
  ElementPtr GetElementById(const Value& id);
  ElementList GetPositionElements();
  /// All text in the element's node, as the template has it.
  std::string GetInnerText() const;

  // Attributes (ElementAttributes.cpp).

  const Record& GetAttr() const { return attr_; }
  /// A stored false gives the fallback too.
  Value GetAttrValue(std::string_view name, const Value& fallback = {}) const;
  std::optional<double> GetAttrNumberValue(std::string_view name) const;
  double GetAttrNumberValue(std::string_view name, double fallback) const;
  std::optional<std::string> GetAttrStringValue(std::string_view name) const;
  std::string GetAttrStringValue(std::string_view name, std::string_view fallback) const;
  /// True and "true" give true, any other text false, and anything else the fallback.
  bool GetAttrBoolValue(std::string_view name, bool fallback = false) const;
  /// A stored function, or a text compiled in the window's globals; else nil.
  Value GetAttrFunctionValue(std::string_view name, const Value& fallback = {}) const;
  /// Nil without a handler. What the handler throws reaches the caller.
  Value CallAttrFunction(std::string_view name, Args arguments = {}, const Value& fallback = {});

  /// Calls OnAttrValueChange unless the value is the same; a list, record or object always counts
  /// as new. Nil removes the attribute.
  void SetAttrValue(std::string_view name, Value value);
  /// Stores without telling anyone.
  void StoreAttrValue(std::string_view name, Value value);

  // Style and layout (ElementLayout.cpp).

  Style& GetStyle() { return style_; }
  const Style& GetStyle() const { return style_; }
  /// The inline style.
  const StyleRecord& GetAttrStyle() const { return attrStyle_; }
  const SelectorSet& GetSelector() const { return selector_; }
  ScrollBarStyle& GetScrollBarStyle() { return scrollBarStyle_; }
  /// Holds for the whole subtree, after the ancestors' sheets. Call it before InitElement.
  void SetStyleSheet(std::shared_ptr<StyleSheet> sheet) { ownSheet_ = std::move(sheet); }
  /// The scoped sheet of the nearest component, which overrides this; null when there is none.
  virtual const StyleSheet* GetElementScopedStyleSheet(const Element& element) const;

  /// Runs the cascade for this element alone, and makes the scroll bars that it asks for.
  virtual void ApplyElementStyle();
  /// Also changes the inline style, so that the value lasts. Lays nothing out.
  void SetStyleValue(std::string_view key, const Value& value);
  /// For scripts: the current values by name, with the lengths that the layout has resolved.
  Record GetComputedStyle() const;
  /// Whoever selects a style or switches the element on or off calls this, since that may move it
  /// in its parent's order.
  void UpdateStacking();

  Layout& GetLayout() { return layout_; }
  const Layout& GetLayout() const { return layout_; }
  /// Lays out the subtree, if asked after styling it again. A pass is never re-entered.
  void UpdateLayout(bool applyElementStyle = false);
  /// Its id is "debug", so layout and text report what they do.
  bool IsDebugged() const { return debugged_; }

  // Null until overflow first asks for them. They are not among the children.
  const std::shared_ptr<ScrollBar>& GetHorizontalScrollBar() const { return horizontalScrollBar_; }
  const std::shared_ptr<ScrollBar>& GetVerticalScrollBar() const { return verticalScrollBar_; }
  /// Shows, hides and sizes the scroll bars.
  virtual void OnRealContentSizeChange();
  virtual void OnScroll(ScrollBar& scrollBar);

 protected:
  virtual void OnLoadElementBeforeChild() {}
  virtual void OnLoadElement() {}
  virtual void OnLoadElementAfterChild() {}

  virtual void OnBeforeChildAttach() { ApplyElementStyle(); }
  virtual void OnAttach() { attached_ = true; }
  virtual void OnAfterChildAttach() {}
  virtual void OnBeforeChildDetach() {}
  virtual void OnDetach() { attached_ = false; }
  virtual void OnAfterChildDetach() {}

  /// Follows `style` and `class`.
  virtual void OnAttrValueChange(std::string_view name, const Value& value, const Value& old);
  virtual void OnAttrStyleValueChange(const Value& value);
  virtual void OnAttrClassValueChange(const Value& value, const Value& old);

  /// True when it has done the whole pass itself.
  virtual bool OnBeforeUpdateLayout() { return false; }
  /// True when it has laid out the children itself.
  virtual bool OnBeforeUpdateChildLayout() { return false; }
  virtual void OnAfterUpdateChildLayout() {}
  /// The place to give the layout a size that the element has measured.
  virtual void OnUpdateLayout() {}
  virtual void OnAfterUpdateLayout() {}

 private:
  friend class ElementClass;

  using ElementClassMap = StringMap<ElementClassPtr>;

  void SetParentElement(Element* parent);
  void RememberTag(const std::string& tagName, const ElementClassPtr& elementClass);
  void OnAttrStored(std::string_view name);
  /// All children in their own order, then the scroll bars.
  ElementList ChildrenAndScrollBars() const;
  std::shared_ptr<const ElementList> OrderChildren(ChildOrder order) const;
  void ForgetChildOrder();
  void Place(std::size_t index, const ElementPtr& child);
  ElementPtr Unlink(std::size_t index);
  void LeaveParent();
  bool LiesIn(const Element& other) const;
  Element* FindSibling(std::ptrdiff_t step) const;
  ElementList GetElementsByAttr(std::string_view name, const Value& value);
  std::shared_ptr<ScrollBar> MakeScrollBar(std::string_view direction);
  void RunLayoutPass(bool applyElementStyle);

  WeakRef<Window> window_;
  WeakRef<Element> parent_;
  bool attached_ = false;
  bool isUpdateLayout_ = false;
  bool selectorStale_ = true;
  bool debugged_ = false;

  ElementList childrens_;
  mutable std::shared_ptr<const ElementList> renderOrder_;
  mutable std::shared_ptr<const ElementList> eventOrder_;
  /// Its place in the parent's list when that was last counted; checked before it is trusted.
  /// Absent while it is in no list.
  mutable std::optional<std::size_t> indexHint_;
  /// What the parent's order was made from; absent while the element does not exist.
  std::optional<StackingKey> stacking_ = StackingKey{};
  std::shared_ptr<ScrollBar> horizontalScrollBar_;
  std::shared_ptr<ScrollBar> verticalScrollBar_;

  Layout layout_{*this};
  Style style_;
  const BaseStyle* baseStyle_;
  StyleRecord attrStyle_;
  SelectorSet selector_;
  ScrollBarStyle scrollBarStyle_;
  std::shared_ptr<StyleSheet> ownSheet_;
  /// Its own sheet, else that of the nearest ancestor that has one.
  std::shared_ptr<const StyleSheet> sheet_;

  std::string_view name_;
  std::string tagName_;
  XmlNodePtr xmlNode_;
  Record attr_;
  ElementClassPtr class_;
  /// The classes that its children's tags have had. Clones share it.
  std::shared_ptr<ElementClassMap> elementClassMap_;
};

}  // namespace tovimar::ruz::ui
