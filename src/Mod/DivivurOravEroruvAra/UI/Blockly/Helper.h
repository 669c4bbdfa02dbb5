#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Xml.h"

/// Between workspace XML text and element nodes. Both directions, and the nodes' destruction, run
/// in loops: a chain of blocks nests one element per block.
namespace tovimar::ruz::blockly::Helper {

/// Deep enough for a chain of far more blocks than a person builds by hand.
inline constexpr int kMaxWorkspaceDepth = 65536;

/// Nothing for text that is not XML, or is nested deeper than `kMaxWorkspaceDepth`.
std::optional<xml::Node> XmlString2Node(std::string_view text);
/// With `bBeautify` every element starts a line, indented by a tab per level up to 32 levels, and
/// the text starts with a line feed. Attribute values are escaped, line breaks and tabs included.
std::string Node2XmlString(const xml::Node& node, bool bBeautify, bool sortByKey);
/// Empties a tree without recursion.
void Dismantle(xml::Node& node);

/// Where a workspace writes its elements one at a time, each opened, given its attributes, then
/// its children, and closed; so that a workspace becomes text without a tree in between.
class XmlSink {
 public:
  virtual ~XmlSink() = default;
  /// Begins an element inside the one open; its attributes come next.
  virtual void Open(std::string_view name) = 0;
  virtual void Attribute(std::string_view name, std::string_view value) = 0;
  virtual void Attribute(std::string_view name, int value) = 0;
  /// Ends the element opened last.
  virtual void Close() = 0;
};

/// The text that `Node2XmlString` with `bBeautify` and without `sortByKey` gives for the tree of
/// the elements written, attributes in the order written.
class XmlTextSink final : public XmlSink {
 public:
  void Open(std::string_view name) override;
  void Attribute(std::string_view name, std::string_view value) override;
  void Attribute(std::string_view name, int value) override;
  void Close() override;
  /// The text, once every element is closed.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
  std::vector<std::string> open_;
  /// The last start tag still lacks its ">" or "/>".
  bool inStartTag_ = false;
};

/// The tree of the elements written.
class XmlTreeSink final : public XmlSink {
 public:
  void Open(std::string_view name) override;
  void Attribute(std::string_view name, std::string_view value) override;
  void Attribute(std::string_view name, int value) override;
  void Close() override;
  /// The first element written and closed at the top, or none.
  std::optional<xml::Node> Take() { return std::move(result_); }

 private:
  std::vector<xml::Node> open_;
  std::optional<xml::Node> result_;
};

/// The furthest a position or offset in a workspace goes from 0, in units or pixels: far beyond
/// any workspace, and far enough inside the range of an int that sums of them stay in it.
inline constexpr int kMostPosition = 1 << 24;
/// A whole-number attribute, such as a position; 0 when it is missing or no number, and one
/// beyond kMostPosition stays there.
int NumberAttr(const xml::Node& node, std::string_view name);

}  // namespace tovimar::ruz::blockly::Helper
