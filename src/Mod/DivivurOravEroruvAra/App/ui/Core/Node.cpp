/*
 * Builds template nodes from markup and brings the elements of a page in line with the pieces of a
 * pass. ShowPieces and ShowPiece call each other down the tree, and each piece reuses the element
 * of its node where it can. The node carries that element and its last attributes from one pass to
 * the next.
 */
#include "Mod/DivivurOravEroruvAra/App/ui/Core/Node.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/PrettyPrinter.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Text.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Div.h"
#include "engine/core/Text.h"

namespace tovimar::ruz::early {
namespace {

/// Every other element makes its own content from the markup inside its tag.
bool HoldsPieces(const Piece& piece) {
  return piece.elementClass == ui::ElementClass::Of<ui::Div>();
}

xml::Node ToMarkup(const Piece& piece, bool withContent) {
  if (piece.node->IsText()) return xml::Node::Text(piece.text);
  xml::Node markup{.name = piece.node->name, .attr = piece.attr};
  // A sheet marks the root of a component's template, which is shown as a div whatever its tag is
  // called.
  if (HoldsPieces(piece) && piece.sheet) markup.name = "div";
  if (!withContent) return markup;
  for (const Piece& child : piece.children) markup.children.push_back(ToMarkup(child, true));
  return markup;
}

void Update(const Piece& piece, ui::Element& element) {
  if (auto* text = dynamic_cast<ui::Text*>(&element)) return text->SetText(piece.text);
  // What the person has typed stays until the template gives another value.
  for (const auto& [name, value] : piece.attr) {
    // Plain values are compared with what the last pass applied, not with what the element holds
    // now. Objects are set again on each pass.
    if (value.IsObject() || value != piece.node->applied[name]) element.SetAttrValue(name, value);
  }
}

ui::ElementPtr ShowPiece(const Piece& piece, ui::Element& parent, ui::Window& window) {
  // A Div gets markup without children, since ShowPieces fills it below. For other elements the
  // content is part of the markup, so a change in it fails the comparison below and leads to a new
  // element.
  xml::Node markup = ToMarkup(piece, !HoldsPieces(piece));
  ui::ElementPtr element = piece.node->element;
  if (element && element->GetParentElement() == &parent &&
      element->GetXmlNode()->children == markup.children) {
    Update(piece, *element);
  } else {
    element = piece.elementClass->New();
    if (piece.sheet) element->SetStyleSheet(std::make_shared<ui::StyleSheet>(*piece.sheet));
    if (!element->Init(ui::ShareNode(std::move(markup)), &window, &parent)) {
      Print("[parser] [error] generate page element failed:" + piece.node->name);
      return nullptr;
    }
    element->LoadElement();
  }
  // Must follow Update, which compares the new attributes with the old `applied`.
  piece.node->applied = piece.attr;
  if (HoldsPieces(piece)) ShowPieces(piece.children, *element, window);
  return piece.node->element = element;
}

}  // namespace

NodePtr Node::From(const xml::Node& source) {
  auto node =
      std::make_shared<Node>(Node{.name = source.name, .text = source.text, .attr = source.attr});
  for (const xml::Node& child : source.children) node->children.push_back(From(child));
  return node;
}

NodePtr Node::Clone() const {
  auto clone = std::make_shared<Node>(Node{.name = name, .text = text, .attr = attr});
  for (const NodePtr& child : children) clone->children.push_back(child->Clone());
  return clone;
}

bool Node::IsSlot() const { return text::EqualsIgnoringCase(name, "slot"); }

std::optional<std::string> Node::SlotName() const {
  constexpr std::string_view kPrefix = "v-slot:";
  for (const auto& [attribute, value] : attr) {
    // "v-slot:title" gives "title"; the first such attribute counts.
    if (attribute.starts_with(kPrefix)) return attribute.substr(kPrefix.size());
  }
  return std::nullopt;
}

void ShowPieces(const Pieces& pieces, ui::Element& parent, ui::Window& window) {
  ui::ElementList elements;
  for (const Piece& piece : pieces) {
    if (auto element = ShowPiece(piece, parent, window)) elements.push_back(std::move(element));
  }
  // When the same elements stand in the same order, the parent is left alone. Otherwise the list
  // is cleared and filled again, reused elements included.
  if (elements == parent.GetChildElementList()) return;
  parent.ClearChildElement();
  for (const ui::ElementPtr& element : elements) parent.InsertChildElement(element);
}

}  // namespace tovimar::ruz::early
