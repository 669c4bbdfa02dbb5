#include "Mod/DivivurOravEroruvAra/UI/Vue/Slot.h"

#include <algorithm>

namespace tovimar::ruz::ui {

Element* Slot::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  slotName_ = text::ToLower(xmlNode->attr["name"].TextOr("default"));
  const Component* owner = owner_ = FindOwner(*xmlNode, parent);
  const SlotContent* found = owner ? owner->FindSlotContent(slotName_) : nullptr;
  if (!found) return nullptr;

  const SlotContent content = *found;
  const Component* author = owner->GetParentComponent();
  sourceName_ = (author ? author : owner)->GetSourceName();
  InitElement(xmlNode, MergeAttributes(xmlNode->attr, content.attr), window, parent);
  if (const auto ref = content.attr["ref"].ToText()) SetRef(*ref, *this);
  InitComponent();
  GetScope()->SetFallback(owner->GetScope());
  for (const XmlNodePtr& node : content.children) {
    if (ElementPtr child = CreateFromXmlNode(node, window, this))
      AppendChildElement(std::move(child));
  }
  return this;
}

/// A slot inside the very content that it would show passes on the content of the next component
/// out, as in <Frame><slot/></Frame>.
Component* Slot::FindOwner(const xml::Node& node, const Element* parent) const {
  std::vector<const Component*> showing;
  Component* const nearest = NearestComponent(parent);
  for (Component* outer = nearest; outer; outer = outer->GetParentComponent()) {
    if (const auto* slot = dynamic_cast<const Slot*>(outer); slot && slot->slotName_ == slotName_) {
      showing.push_back(slot->owner_);
    }
    if (outer->HasSlotNode(node) && std::ranges::count(showing, outer) == 0) return outer;
  }
  return showing.empty() ? nearest : nullptr;
}

}  // namespace tovimar::ruz::ui
