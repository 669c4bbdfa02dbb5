#include "Mod/DivivurOravEroruvAra/UI/Vue/Slot.h"

#include <algorithm>

namespace tovimar::ruz::ui {

Element* Slot::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  slotName_ = text::ToLower(xmlNode->attr["name"].TextOr("default"));
  const Component* owner = owner_ = FindOwner(parent);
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

/// The component in whose template the slot is written: the nearest one around it, passing over
/// each component whose content the slot lies in, as in <Frame><slot name="head"/></Frame>.
Component* Slot::FindOwner(const Element* parent) {
  std::vector<const Component*> contentOf;
  for (Component* outer = NearestComponent(parent); outer; outer = outer->GetParentComponent()) {
    if (const auto* slot = dynamic_cast<const Slot*>(outer)) {
      contentOf.push_back(slot->owner_);
    } else if (std::ranges::count(contentOf, outer) == 0) {
      return outer;
    }
  }
  return nullptr;
}

}  // namespace tovimar::ruz::ui
