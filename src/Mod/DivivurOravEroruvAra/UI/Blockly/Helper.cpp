#include "Mod/DivivurOravEroruvAra/UI/Blockly/Helper.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

namespace tovimar::ruz::blockly::Helper {

std::optional<xml::Node> XmlString2Node(std::string_view text) {
  auto document = xml::Parse(text, {.maxDepth = kMaxWorkspaceDepth});
  if (!document) return std::nullopt;
  return std::move(*document);
}

namespace {

/// Deeper levels are indented as this one: a chain nests one level per block, and a tab for each
/// would make the text grow with the square of the chain. The reader ignores the blanks anyway.
constexpr std::size_t kMaxIndent = 32;

void Indent(std::string& out, std::size_t level) {
  out += '\n';
  out.append(std::min(level, kMaxIndent), '\t');
}

void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  xml::AppendEscaped(out, value);
  out += '"';
}

void StartTag(std::string& out, const xml::Node& node, bool sortByKey) {
  out += '<';
  out += node.name;
  std::vector<const Record::Field*> attributes;
  for (const Record::Field& attribute : node.attr) attributes.push_back(&attribute);
  if (sortByKey) std::ranges::sort(attributes, {}, &Record::Field::first);
  for (const Record::Field* attribute : attributes) {
    AppendAttribute(out, attribute->first, attribute->second.ToString());
  }
}

}  // namespace

std::string Node2XmlString(const xml::Node& root, bool bBeautify, bool sortByKey) {
  std::string out;
  // Each entry is a node to open, or the end tag of one whose children are written.
  struct Step {
    const xml::Node* node;
    std::size_t level;
    bool close;
  };
  std::vector<Step> steps{{&root, 0, false}};
  while (!steps.empty()) {
    const Step step = steps.back();
    steps.pop_back();
    const xml::Node& node = *step.node;
    if (step.close) {
      if (bBeautify) Indent(out, step.level);
      out += "</" + node.name + ">";
      continue;
    }
    if (node.kind == xml::Node::Kind::CData) {
      out += "<![CDATA[" + node.text + "]]>";
      continue;
    }
    if (node.kind == xml::Node::Kind::Text) {
      if (bBeautify) Indent(out, step.level);
      out += xml::Escape(node.text);
      continue;
    }
    const bool named = !node.name.empty();
    if (named) {
      if (bBeautify) Indent(out, step.level);
      StartTag(out, node, sortByKey);
      if (node.children.empty()) {
        out += "/>";
        continue;
      }
      out += '>';
      steps.push_back({&node, step.level, true});
    }
    // A record without a name writes its children one level deeper too.
    const std::size_t childLevel = step.level + 1;
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
      steps.push_back({&*child, childLevel, false});
    }
  }
  return out;
}

void XmlTextSink::Open(std::string_view name) {
  if (std::exchange(inStartTag_, true)) out_ += '>';
  Indent(out_, open_.size());
  out_ += '<';
  out_ += name;
  open_.emplace_back(name);
}

void XmlTextSink::Attribute(std::string_view name, std::string_view value) {
  AppendAttribute(out_, name, value);
}

void XmlTextSink::Attribute(std::string_view name, int value) {
  // As a number attribute of a tree is written.
  AppendAttribute(out_, name, std::to_string(value));
}

void XmlTextSink::Close() {
  if (open_.empty()) return;
  if (std::exchange(inStartTag_, false)) {
    out_ += "/>";
  } else {
    Indent(out_, open_.size() - 1);
    out_ += "</";
    out_ += open_.back();
    out_ += '>';
  }
  open_.pop_back();
}

void XmlTreeSink::Open(std::string_view name) { open_.push_back({.name = std::string(name)}); }

void XmlTreeSink::Attribute(std::string_view name, std::string_view value) {
  if (!open_.empty()) open_.back().attr.Set(name, value);
}

void XmlTreeSink::Attribute(std::string_view name, int value) {
  if (!open_.empty()) open_.back().attr.Set(name, value);
}

void XmlTreeSink::Close() {
  if (open_.empty()) return;
  xml::Node done = std::move(open_.back());
  open_.pop_back();
  if (open_.empty()) {
    if (!result_) result_ = std::move(done);
  } else {
    open_.back().children.push_back(std::move(done));
  }
}

void Dismantle(xml::Node& node) {
  // Level by level, lists of children rather than single nodes: along a chain the queue holds a
  // list or two, and each node is let go of soon after its parent, while both are still in the
  // cache. Depth first, the side branches of a long chain would wait for its end.
  std::deque<std::vector<xml::Node>> pending;
  pending.push_back(std::move(node.children));
  node.children.clear();
  while (!pending.empty()) {
    std::vector<xml::Node> level = std::move(pending.front());
    pending.pop_front();
    for (xml::Node& child : level) {
      if (!child.children.empty()) pending.push_back(std::move(child.children));
    }
  }
}

int NumberAttr(const xml::Node& node, std::string_view name) {
  const auto number = node.attr[name].ToNumber();
  if (!number || std::isnan(*number)) return 0;
  return static_cast<int>(std::clamp<double>(*number, -kMostPosition, kMostPosition));
}

}  // namespace tovimar::ruz::blockly::Helper
