#include "engine/data/Xml.h"

#include <algorithm>

#include "engine/data/Limits.h"
#include "engine/data/TableNotation.h"

namespace tovimar::xml {
namespace {

template <typename N>
N* FindChild(N& parent, std::string_view name) {
  const auto found = std::ranges::find_if(parent.children, [name](const Node& child) {
    return child.IsElement() && (name.empty() || child.name == name);
  });
  return found == parent.children.end() ? nullptr : &*found;
}

/// An element name that could not be written as markup, or that would smuggle other markup in.
bool IsUnwritable(std::string_view name) {
  return std::ranges::any_of(name, [](unsigned char c) {
    return c <= ' ' || std::string_view("<>/=\"'").find(static_cast<char>(c)) != std::string::npos;
  });
}

/// Parse takes any other bytes into an attribute's name, control characters included, and reads
/// them back from what Write makes of them.
bool IsUnwritableAttribute(std::string_view name) {
  return name.find_first_of(std::string_view(" \t\r\n<>/=\"'\0", 11)) != std::string_view::npos;
}

std::optional<Node> ReadNode(const Value& value, int depth) {
  if (auto text = value.ToText()) return Node::Text(std::move(*text));
  if (depth > kMaxDocumentDepth || !(value.IsList() || value.IsRecord())) return std::nullopt;

  Node node{.name = value["name"].TextOr(), .attr = value["attr"].Fields()};
  if (IsUnwritable(node.name) ||
      std::ranges::any_of(node.attr, IsUnwritableAttribute, &Record::Field::first)) {
    return std::nullopt;
  }
  for (const Value& item : notation::Items(value)) {
    if (item.IsNil()) continue;
    auto child = ReadNode(item, depth + 1);
    if (!child) return std::nullopt;
    node.children.push_back(std::move(*child));
  }
  if (node.name == "![CDATA[") return Node::CData(node.InnerText());
  return node;
}

}  // namespace

const Node* Node::Child(std::string_view childName) const { return FindChild(*this, childName); }

Node* Node::Child(std::string_view childName) { return FindChild(*this, childName); }

std::string Node::InnerText() const {
  std::string joined = text;
  for (const Node& child : children) joined += child.InnerText();
  return joined;
}

Value ToValue(const Node& node) {
  if (node.IsText()) return node.text;
  if (node.name.empty()) {
    List list;
    for (const Node& child : node.children) list.push_back(ToValue(child));
    return list;
  }
  Record record{{"name", node.name}};
  if (!node.attr.empty()) record.Set("attr", node.attr);
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    record.Set(std::to_string(i + 1), ToValue(node.children[i]));
  }
  return record;
}

std::optional<Node> FromValue(const Value& value) { return ReadNode(value, 0); }

}  // namespace tovimar::xml
