/*
 * Keeps an element's child list: adding, moving, removing, ordering and searching. Place and
 * Unlink change one entry, set or clear that child's indexHint_ and drop both kept orders; the
 * siblings' hints may go stale, and GetChildElementPos repairs them when asked.
 * ArrangeChildElements and ClearChildElement change the list directly and do this upkeep
 * themselves. Walks take a shared snapshot from ChildElementIterator, built on demand from the
 * children's stacking_ keys, so a callback may change the tree during a loop.
 */
#include <algorithm>
#include <unordered_set>
#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz::ui {

std::size_t Element::GetChildElementPos(const Element& child) const {
  // A scroll bar has this element as its parent too, but it was never placed in the list, so it
  // has no hint and gives 0.
  if (!child.indexHint_ || child.GetParentElement() != this) return 0;
  const std::size_t hint = *child.indexHint_;
  if (hint >= childrens_.size() || childrens_[hint].get() != &child) {
    // Inserting or removing shifts later siblings without touching their hints. One miss renumbers
    // the whole list, so asking for each child in turn does not cost a search every time. This
    // relies on a child with a hint and this parent being in the list.
    for (std::size_t i = 0; i < childrens_.size(); ++i) childrens_[i]->indexHint_ = i;
  }
  return *child.indexHint_ + 1;
}

void Element::AppendChildElement(ElementPtr child) {
  if (child && !LiesIn(*child)) Place(childrens_.size(), child);
}

void Element::InsertChildElement(const ElementPtr& child) {
  InsertChildElement(childrens_.size() + 1, child);
}

void Element::InsertChildElement(std::size_t pos, const ElementPtr& child) {
  if (!child || pos < 1 || pos > childrens_.size() + 1 || LiesIn(*child)) return;
  // The argument may be an entry of the list that the child leaves.
  const ElementPtr inserted = child;
  Place(pos - 1, inserted);
  inserted->Attach();
}

void Element::RemoveChildElement(Element& child) {
  const std::size_t pos = GetChildElementPos(child);
  if (pos == 0) return;
  Unlink(pos - 1)->SetParentElement(nullptr);
  child.OnDetach();
}

void Element::RemoveChildElement(std::optional<std::size_t> pos) {
  const std::size_t place = pos.value_or(childrens_.size());
  if (place < 1 || place > childrens_.size()) return;
  const ElementPtr child = Unlink(place - 1);
  // Runs while the parent link still stands, so code called from here can reach the parent,
  // although the child's position there is already 0.
  child->Detach();
  child->SetParentElement(nullptr);
}

void Element::ReplaceChildElement(Element& old, const ElementPtr& replacement) {
  const std::size_t pos = GetChildElementPos(old);
  if (pos == 0 || !replacement || LiesIn(*replacement)) return;
  const ElementPtr inserted = replacement;
  // The position stays in range, since it is at most one past the shortened list. The replacement
  // may be a sibling: in A, B, C, putting A in the place of C leaves A, B, then inserts at 3 and
  // gives B, A.
  RemoveChildElement(pos);
  InsertChildElement(pos, inserted);
}

void Element::ArrangeChildElements(std::size_t first, const std::vector<Element*>& order) {
  ElementList placed;
  std::unordered_set<const Element*> moved;
  for (Element* child : order) {
    const std::size_t pos = child ? GetChildElementPos(*child) : 0;
    // Nothing has been changed yet, so a null, an element that is no child or a repeated one
    // leaves the list as it was.
    if (pos == 0 || !moved.insert(child).second) return;
    placed.push_back(childrens_[pos - 1]);
  }
  const std::size_t at = first > 0 ? first - 1 : 0;
  // When the children already stand there in this order, the kept orders survive.
  if (at + placed.size() <= childrens_.size() &&
      std::equal(placed.begin(), placed.end(),
                 childrens_.begin() + static_cast<std::ptrdiff_t>(at))) {
    return;
  }
  // The place counts in the finished list. With A, B, C, D, a first of 2 and the order D, B, this
  // leaves A, C and the insertion at index 1 gives A, D, B, C. A place past the remaining children
  // is cut down to the end.
  std::erase_if(childrens_, [&](const ElementPtr& child) { return moved.contains(child.get()); });
  childrens_.insert(
      childrens_.begin() + static_cast<std::ptrdiff_t>(std::min(at, childrens_.size())),
      placed.begin(), placed.end());
  for (std::size_t i = 0; i < childrens_.size(); ++i) childrens_[i]->indexHint_ = i;
  ForgetChildOrder();
}

void Element::ClearChildElement() {
  if (childrens_.empty()) return;
  // The list is emptied before any child is detached, so a handler sees no children, and whatever
  // it adds does not disturb the loop below.
  const auto removed = std::make_shared<const ElementList>(std::exchange(childrens_, {}));
  DestroyLater(removed);
  ForgetChildOrder();
  // All hints go before the first Detach. Until its turn comes, a child still names this element
  // as its parent, and a hint would make GetChildElementPos report a place in a list that it has
  // left.
  for (const ElementPtr& child : *removed) child->indexHint_.reset();
  for (const ElementPtr& child : *removed) {
    child->Detach();
    child->SetParentElement(nullptr);
  }
}

ChildWalk Element::ChildElementIterator(ChildOrder order) const {
  if (childrens_.empty() && !horizontalScrollBar_ && !verticalScrollBar_) return {};
  auto& kept = order == ChildOrder::Render ? renderOrder_ : eventOrder_;
  if (!kept) kept = OrderChildren(order);
  return ChildWalk(kept);
}

void Element::UpdateStacking() {
  std::optional<StackingKey> stacking;
  if (IsExist()) {
    stacking = {.zIndex = style_->GetZIndex(),
                .floats = style_->floating != Float::Unset,
                .positioned = style_->IsPositioned()};
  }
  // The new key is stored even when nothing else happens. An element without a hint is in no list,
  // so no parent's order depends on it.
  if (std::exchange(stacking_, stacking) == stacking || !indexHint_) return;
  if (Element* parent = GetParentElement()) parent->ForgetChildOrder();
}

Element* Element::GetPrevSiblingElement() const { return FindSibling(-1); }

Element* Element::GetNextSiblingElement() const { return FindSibling(+1); }

void Element::ForEach(const std::function<void(Element&)>& callback) {
  // This element is visited whether it exists or not; only the children below are filtered.
  callback(*this);
  for (const ElementPtr& child : ChildElementIterator()) child->ForEach(callback);
}

ElementList Element::GetElementsByName(const Value& name) {
  return GetElementsByAttr("name", name);
}

ElementList Element::GetElementsById(const Value& id) { return GetElementsByAttr("id", id); }

ElementPtr Element::GetElementById(const Value& id) {
  // When several elements share the id, the first in render order wins, which need not be the
  // first in the template.
  if (attr_["id"] == id) return shared_from_this();
  for (const ElementPtr& child : ChildElementIterator()) {
    if (ElementPtr found = child->GetElementById(id)) return found;
  }
  return nullptr;
}

ElementList Element::GetPositionElements() {
  ElementList found;
  if (layout_.IsPositionElement()) found.push_back(shared_from_this());
  for (const ElementPtr& child : ChildElementIterator(ChildOrder::Event)) {
    const ElementList below = child->GetPositionElements();
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

ElementList Element::ChildrenAndScrollBars() const {
  ElementList all = childrens_;
  if (horizontalScrollBar_) all.push_back(horizontalScrollBar_);
  if (verticalScrollBar_) all.push_back(verticalScrollBar_);
  return all;
}

std::shared_ptr<const ElementList> Element::OrderChildren(ChildOrder order) const {
  std::vector<const ElementPtr*> existing;
  std::vector<StackingKey> keys;
  for (const ElementPtr& child : childrens_) {
    if (!child->stacking_) continue;
    // Arrange returns indexes into the keys, so both vectors must grow together.
    existing.push_back(&child);
    keys.push_back(*child->stacking_);
  }

  auto ordered = std::make_shared<ElementList>();
  ordered->reserve(existing.size());
  for (const std::size_t index : Arrange(keys, order)) ordered->push_back(*existing[index]);
  // Rendering ends with the horizontal bar, then the vertical one. For events each goes to the
  // front, which gives vertical, horizontal, then the children.
  for (const auto& bar : {horizontalScrollBar_, verticalScrollBar_}) {
    if (bar) ordered->insert(order == ChildOrder::Render ? ordered->end() : ordered->begin(), bar);
  }
  return ordered;
}

void Element::ForgetChildOrder() {
  // Only the element's own hold is dropped; a ChildWalk in progress keeps the list it started
  // with.
  renderOrder_.reset();
  eventOrder_.reset();
}

// The index counts from 0 and is at most the size; callers have ruled out null and ancestors.
// Moving A to the end of A, B, C asks for index 3, which becomes 2 once A has left.
void Element::Place(std::size_t index, const ElementPtr& child) {
  // Leaving a place further up in this very list moves the wanted one.
  if (const std::size_t pos = GetChildElementPos(*child); pos != 0 && pos <= index) --index;
  child->LeaveParent();
  childrens_.insert(childrens_.begin() + static_cast<std::ptrdiff_t>(index), child);
  child->indexHint_ = index;
  child->SetParentElement(this);
  ForgetChildOrder();
}

// Leaves the parent link standing: the caller clears it, or Place sets the new one.
ElementPtr Element::Unlink(std::size_t index) {
  ElementPtr child = std::move(childrens_[index]);
  childrens_.erase(childrens_.begin() + static_cast<std::ptrdiff_t>(index));
  child->indexHint_.reset();
  ForgetChildOrder();
  // One of its own handlers may be what removes it.
  DestroyLater(child);
  return child;
}

void Element::LeaveParent() {
  Element* parent = GetParentElement();
  if (const std::size_t pos = parent ? parent->GetChildElementPos(*this) : 0) {
    parent->Unlink(pos - 1);
  }
  // A parent that has ended may have left a hint behind, and it must not pass for a place in the
  // next list.
  indexHint_.reset();
}

bool Element::LiesIn(const Element& other) const {
  // Starts with the element itself, so it counts as lying in itself and cannot become its own
  // child.
  for (const Element* element = this; element; element = element->GetParentElement()) {
    if (element == &other) return true;
  }
  return false;
}

Element* Element::FindSibling(std::ptrdiff_t step) const {
  const Element* parent = GetParentElement();
  const auto pos = static_cast<std::ptrdiff_t>(parent ? parent->GetChildElementPos(*this) : 0);
  if (pos == 0) return nullptr;
  const ElementList& siblings = parent->childrens_;
  // Goes by list order, not stacking. From position 3, a step of -1 starts at index 1.
  for (std::ptrdiff_t i = pos - 1 + step; i >= 0 && i < std::ssize(siblings); i += step) {
    if (siblings[i]->IsExist()) return siblings[i].get();
  }
  return nullptr;
}

ElementList Element::GetElementsByAttr(std::string_view name, const Value& value) {
  ElementList found;
  ForEach([&](Element& element) {
    if (element.attr_[name] == value) found.push_back(element.shared_from_this());
  });
  return found;
}

}  // namespace tovimar::ruz::ui
