/*
 * Builds a tree of elements from XML nodes and walks it for loading, attaching and detaching. Init
 * first sets up the element itself, then creates a child for each child node, and each child goes
 * through its own Init before it is appended. Parents are held through weak references, and
 * styles, style sheets and tag lookups all reach upwards through them, so an element's own setup
 * has to be complete before its children are made.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Window/Channels.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"

namespace tovimar::ruz::ui {

Element::Element(std::string_view name, const BaseStyle* baseStyle)
    : baseStyle_(baseStyle), name_(name) {}

Element::~Element() = default;

bool Element::IsValid() const {
  const Window* window = GetWindow();
  return attached_ && window && window->GetNativeWindow();
}

Value Element::ToPlainObject() const {
  const Record rect{{"x", GetX()}, {"y", GetY()}, {"width", GetWidth()}, {"height", GetHeight()}};
  return Record{{"Name", name_}, {"TagName", tagName_}, {"Rect", rect}, {"Attr", attr_}};
}

Element* Element::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  InitElement(xmlNode, window, parent);
  InitChildElement(xmlNode, window);
  return this;
}

Element* Element::InitElement(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  return InitElement(xmlNode, xmlNode ? xmlNode->attr : Record(), window, parent);
}

// An element can be initialised more than once: the old parent is left and the old children are
// cleared before the new node and attributes are stored.
Element* Element::InitElement(const XmlNodePtr& xmlNode, Record attr, Window* window,
                              Element* parent) {
  window_ = window ? WeakRef<Window>(window->weak_from_this(), window) : WeakRef<Window>();
  // This must precede SetParentElement, which overwrites the link to the old parent.
  if (parent != GetParentElement()) LeaveParent();
  SetParentElement(parent);
  ClearChildElement();

  xmlNode_ = xmlNode;
  tagName_ = xmlNode_ ? xmlNode_->name : std::string();
  attr_ = std::move(attr);
  OnAttrStored("id");
  attrStyle_ = StyleRecord::From(attr_["style"]);
  if (parent) parent->RememberTag(tagName_, class_);

  sheet_ = parent ? parent->sheet_ : nullptr;
  // With a sheet of its own, the element uses that one, and the parent's sheet becomes the one it
  // inherits from. The exchange does both: it stores ownSheet_ in sheet_ and passes on the
  // previous value.
  if (ownSheet_) ownSheet_->SetInheritStyleSheet(std::exchange(sheet_, ownSheet_));
  return this;
}

void Element::InitChildElement(const XmlNodePtr& xmlNode, Window* window) {
  // A script among the children may initialise this element anew, and with it the argument.
  const XmlNodePtr parentNode = xmlNode;
  if (!parentNode) return;
  for (const xml::Node& node : parentNode->children) {
    if (ElementPtr child = CreateFromXmlNode(ShareNode(parentNode, node), window, this)) {
      AppendChildElement(std::move(child));
    } else {
      Use<Channels>().element({"元素不存在", xml::ToValue(node)});
    }
  }
}

ElementPtr Element::CreateFromXmlNode(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  if (!xmlNode) return nullptr;
  const ElementClassPtr elementClass = xmlNode->IsText()
                                           ? ElementManager::GetTextElement()
                                           : GetElementByTagName(text::ToLower(xmlNode->name));
  ElementPtr element = elementClass->New();
  // An Init that returns null drops the new element, and the caller sees the same null as for a
  // missing node.
  return element->Init(xmlNode, window, parent) ? element : nullptr;
}

ElementClassPtr Element::GetElementByTagName(std::string_view tagName) const {
  // The nearest definition wins: this element's map, then that of each ancestor in turn, and the
  // shared ElementManager at the root.
  if (elementClassMap_) {
    const auto found = elementClassMap_->find(tagName);
    if (found != elementClassMap_->end()) return found->second;
  }
  if (const Element* parent = GetParentElement()) return parent->GetElementByTagName(tagName);
  return Use<ElementManager>().GetElementByTagName(tagName);
}

ElementPtr Element::Clone() const {
  ElementPtr clone = (class_ ? class_ : GetElementByTagName(text::ToLower(tagName_)))->New();
  // The map is shared with the clone, not copied, and is set before Init so that the clone's
  // children can already look up their tags in it.
  clone->elementClassMap_ = elementClassMap_;
  // The children are built anew from the node, so changes made to the live ones are not carried
  // over. The clone knows its parent but is not appended to it.
  return clone->Init(xmlNode_, GetWindow(), GetParentElement()) ? clone : nullptr;
}

void Element::LoadElement() {
  OnLoadElementBeforeChild();
  OnLoadElement();
  // Children load between this element's own hooks, so OnLoadElementAfterChild can rely on their
  // having been loaded.
  for (const ElementPtr& child : ChildElementIterator()) child->LoadElement();
  OnLoadElementAfterChild();
}

void Element::Attach() {
  OnBeforeChildAttach();
  for (const ElementPtr& child : ChildrenAndScrollBars()) {
    // An earlier child's hook may have taken it away.
    if (child->GetParentElement() == this) child->Attach();
  }
  // Children are attached by now; Detach likewise handles them before the element's own OnDetach.
  OnAttach();
  OnAfterChildAttach();
}

void Element::Detach() {
  OnBeforeChildDetach();
  for (const ElementPtr& child : ChildrenAndScrollBars()) child->Detach();
  OnDetach();
  OnAfterChildDetach();
}

std::string Element::GetInnerText() const { return xmlNode_ ? xmlNode_->InnerText() : ""; }

void Element::SetParentElement(Element* parent) {
  parent_ = parent ? WeakRef<Element>(parent->weak_from_this(), parent) : WeakRef<Element>();
  // The style reference is tied to the parent's lifetime, as the style is a member of the parent
  // and ends with it.
  style_.SetInheritStyle(parent ? WeakRef<const Style>(parent->weak_from_this(), &parent->style_)
                                : WeakRef<const Style>());
}

void Element::RememberTag(const std::string& tagName, const ElementClassPtr& elementClass) {
  if (tagName.empty() || !elementClass) return;
  // The map is created on first use, so elements that remember no tag carry only a null pointer.
  if (!elementClassMap_) elementClassMap_ = std::make_shared<ElementClassMap>();
  (*elementClassMap_)[tagName] = elementClass;
}

}  // namespace tovimar::ruz::ui
