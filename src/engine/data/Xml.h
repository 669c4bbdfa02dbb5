#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Value.h"
#include "engine/data/Limits.h"

namespace tovimar::xml {

/// An element or a run of text. An element without a name is a bare list of nodes, such as a
/// document. Write an element as `Node{.name = "a", .attr = {{"id", 3}}, .children = {…}}`.
struct Node {
  enum class Kind { Element, Text, CData };

  std::string name;
  /// In document order. The parser gives strings; code may also put numbers and booleans here.
  Record attr;
  std::vector<Node> children;
  Kind kind = Kind::Element;
  /// The characters of a Text or CData node.
  std::string text;

  static Node Text(std::string text) { return {.kind = Kind::Text, .text = std::move(text)}; }
  static Node CData(std::string text) { return {.kind = Kind::CData, .text = std::move(text)}; }

  bool IsElement() const { return kind == Kind::Element; }
  bool IsText() const { return kind != Kind::Element; }
  /// The first child element of that name, or of any name; null when there is none.
  const Node* Child(std::string_view childName = {}) const;
  Node* Child(std::string_view childName = {});
  /// All text at and below this node, joined.
  std::string InnerText() const;

  bool operator==(const Node&) const = default;
};

struct ParseOptions {
  /// Keeps runs of text that are only white space. Other text is never trimmed.
  bool keepBlankText = false;
  /// How deeply elements may nest. The nodes are read in a loop, so a deep document costs no stack;
  /// whoever raises this also takes the tree apart without recursion.
  int maxDepth = kMaxDocumentDepth;
};

/// Gives the document: a nameless element that holds the top-level nodes, of which there may be
/// any number. Comments and declarations are dropped. Markup written by hand is accepted: attribute
/// names such as `v-on:click`, `@click` and `:class`, values without quotes, attributes without a
/// value (read as ""), and line breaks, "<" and a bare "&" inside a value.
Result<Node> Parse(std::string_view text, ParseOptions options = {});
Result<Node> ParseFile(const std::filesystem::path& path, ParseOptions options = {});

struct Format {
  /// One element a line, indented by tabs. Elements that hold text are left as they are.
  bool indent = false;
  bool sortAttributes = false;
};

/// Parse reads back what this writes, line breaks in attributes included. No declaration is added.
std::string Write(const Node& node, Format format = {});
/// Makes text safe between tags and inside either kind of quotes.
std::string Escape(std::string_view text);
/// Appends what Escape gives, without a string of its own.
void AppendEscaped(std::string& out, std::string_view text);

/// The elements below `root` that a path names, in document order. "/" steps to children and "//"
/// to descendants; a step is a name or "*", with any of `[@a]` and `[@a='text']` after it:
/// "/kx:blocktemplate/kx:blocks", "//Blockly", "/config/group[@name='x']/*". A path without a
/// leading "/" starts at the children too. A malformed path selects nothing.
std::vector<const Node*> Select(const Node& root, std::string_view path);
std::vector<Node*> Select(Node& root, std::string_view path);
const Node* SelectFirst(const Node& root, std::string_view path);
Node* SelectFirst(Node& root, std::string_view path);

/// The form that scripts and table notation use: a text is a string, an element a record of
/// `name`, `attr` (left out when empty) and its children under "1", "2", …; a nameless element is
/// a list.
Value ToValue(const Node& node);
/// Also takes a number as text, and the element name "![CDATA[" for a CDATA section.
std::optional<Node> FromValue(const Value& value);

}  // namespace tovimar::xml
