#include <algorithm>
#include <array>
#include <cctype>

#include <pugixml.hpp>

#include "engine/core/Text.h"
#include "engine/data/Limits.h"
#include "engine/data/Xml.h"
#include "engine/fs/Files.h"

namespace tovimar::xml {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::size_t kNone = std::string_view::npos;

/// Rewrites the start tags of hand-written markup so that a strict parser takes them, keeping the
/// line breaks. Every attribute is renamed "a"; the real names are handed out in document order.
class TagNormaliser {
 public:
  explicit TagNormaliser(std::string_view source) : source_(source) {
    output_.reserve(source.size() + 16);
    while (CopyUntil(source_.find('<', at_))) CopyMarkup();
  }

  const std::string& Output() const { return output_; }
  std::string& Output() { return output_; }
  std::string_view NextName() { return nextName_ < names_.size() ? names_[nextName_++] : "a"; }

 private:
  /// Says whether any of the source is left.
  bool CopyUntil(std::size_t end) {
    end = std::min(end, source_.size());
    output_.append(source_.substr(at_, end - at_));
    at_ = end;
    return at_ < source_.size();
  }

  void CopyThrough(std::string_view closer, std::size_t from) {
    const std::size_t found = source_.find(closer, from);
    CopyUntil(found == kNone ? kNone : found + closer.size());
  }

  void CopyMarkup() {
    const std::string_view rest = source_.substr(at_);
    if (rest.starts_with("<!--")) return CopyThrough("-->", at_ + 4);
    if (rest.starts_with("<![CDATA[")) return CopyThrough("]]>", at_);
    if (rest.starts_with("<?")) return CopyThrough("?>", at_);
    if (rest.starts_with("<!") || rest.starts_with("</")) return CopyThrough(">", at_);

    const auto first = static_cast<unsigned char>(rest.size() > 1 ? rest[1] : 'a');
    if (std::isalpha(first) || first == '_' || first == ':' || first >= 0x80) return CopyStartTag();
    output_ += "&lt;";
    ++at_;
  }

  void CopyStartTag() {
    CopyUntil(source_.find_first_of(" \t\r\n/>", at_));
    while (CopyUntil(source_.find_first_not_of(kBlanks, at_))) {
      const std::size_t end =
          std::min(source_.find_first_of(" \t\r\n=/<>\"'", at_), source_.size());
      if (end == at_) return;
      names_.push_back(source_.substr(at_, end - at_));
      at_ = end;
      output_ += " a=";
      CopyValue();
    }
  }

  void CopyValue() {
    const std::size_t equals = source_.find_first_not_of(kBlanks, at_);
    if (equals == kNone || source_[equals] != '=') {
      output_ += "\"\"";
      return;
    }
    CopyUntil(equals);
    ++at_;
    if (!CopyUntil(source_.find_first_not_of(kBlanks, at_))) return;
    if (source_[at_] == '"' || source_[at_] == '\'') {
      return CopyThrough(source_.substr(at_, 1), at_ + 1);
    }

    std::size_t end = source_.find_first_of(" \t\r\n>\"", at_);
    if (end != kNone && end > at_ && source_.substr(end - 1, 2) == "/>") --end;
    output_ += '"';
    CopyUntil(end);
    output_ += '"';
  }

  std::string_view source_;
  std::size_t at_ = 0;
  std::string output_;
  std::vector<std::string_view> names_;
  std::size_t nextName_ = 0;
};

/// Whether a character reference names NUL, at which the parser would cut its text short.
bool RefersToNul(std::string_view text) {
  for (std::size_t at = text.find("&#"); at != kNone; at = text.find("&#", at + 2)) {
    const std::size_t digits = at + (text.substr(at + 2).starts_with('x') ? 3 : 2);
    const std::size_t end = text.find_first_not_of('0', digits);
    if (end != kNone && end > digits && text[end] == ';') return true;
  }
  return false;
}

/// Attribute values as the tree holds them. Documents repeat their values a great deal (a type, a
/// position, an empty text), and copies of a value share one string: what was read lately is
/// handed out again rather than stored once more for each attribute.
class RecentValues {
 public:
  Value Get(std::string_view text) {
    Slot& slot = slots_[text::Hash()(text) % slots_.size()];
    if (!slot.value.IsString() || slot.text != text) slot = {text, Value(text)};
    return slot.value;
  }

 private:
  struct Slot {
    /// In the parser's buffer, which outlives this.
    std::string_view text;
    Value value;
  };
  std::array<Slot, 256> slots_;
};

/// Whether a node of the parser's becomes a node of the tree.
bool IsKept(pugi::xml_node_type type) {
  return type == pugi::node_pcdata || type == pugi::node_cdata || type == pugi::node_element;
}

/// False when the elements are nested deeper than `maxDepth`. A loop with a stack of its own, so
/// that a deep document needs no deep recursion.
bool ReadChildren(pugi::xml_node document, TagNormaliser& tags, int maxDepth, Node& root) {
  RecentValues values;
  struct Level {
    pugi::xml_node next;
    Node* target;
  };
  std::vector<Level> open{{document.first_child(), &root}};
  while (!open.empty()) {
    Level& level = open.back();
    const pugi::xml_node child = level.next;
    if (!child) {
      open.pop_back();
      continue;
    }
    level.next = child.next_sibling();
    Node& target = *level.target;
    if (child.type() == pugi::node_pcdata) {
      target.children.push_back(Node::Text(child.value()));
    } else if (child.type() == pugi::node_cdata) {
      target.children.push_back(Node::CData(child.value()));
    } else if (child.type() == pugi::node_element) {
      if (std::ssize(open) > maxDepth) return false;
      Node& element = target.children.emplace_back(Node{.name = child.name()});
      // Lists made to their size at once: a large document holds many small elements, and what
      // growing lists leave unused is a good part of each.
      element.attr.Reserve(static_cast<std::size_t>(
          std::ranges::distance(child.attributes_begin(), child.attributes_end())));
      element.children.reserve(static_cast<std::size_t>(std::ranges::count_if(
          child.children(), [](pugi::xml_node node) { return IsKept(node.type()); })));
      for (const pugi::xml_attribute attribute : child.attributes()) {
        element.attr.Set(tags.NextName(), values.Get(attribute.value()));
      }
      // `element` stays where it is while its own children are read: its parent's list only
      // grows again after this level is closed.
      open.push_back({child.first_child(), &element});
    }
  }
  return true;
}

}  // namespace

Result<Node> Parse(std::string_view text, ParseOptions options) {
  if (text.size() > kMaxDocumentBytes) return Fail("the XML is too large");
  if (text.find('\0') != kNone || RefersToNul(text)) return Fail("the XML holds a NUL byte");

  TagNormaliser tags(text);
  // The parser reads the rewritten text where it stands, rather than a copy of it: both live until
  // the tree is built.
  std::string& markup = tags.Output();
  const unsigned flags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                         pugi::parse_fragment | (options.keepBlankText ? pugi::parse_ws_pcdata : 0);
  pugi::xml_document document;
  const auto parsed =
      document.load_buffer_inplace(markup.data(), markup.size(), flags, pugi::encoding_utf8);
  if (!parsed) {
    // The parser has written into the text it read; the line is counted in a fresh rewrite.
    const TagNormaliser again(text);
    const auto before =
        std::string_view(again.Output()).substr(0, static_cast<std::size_t>(parsed.offset));
    return Fail("malformed XML in line {}: {}", std::ranges::count(before, '\n') + 1,
                parsed.description());
  }

  Node root;
  if (!ReadChildren(document, tags, options.maxDepth, root))
    return Fail("the XML is nested too deeply");
  return root;
}

Result<Node> ParseFile(const std::filesystem::path& path, ParseOptions options) {
  const auto text = fs::ReadFile(path, kMaxDocumentBytes);
  if (!text) return text.GetError();
  auto document = Parse(*text, options);
  if (!document) return Fail("{}: {}", path.string(), document.Message());
  return document;
}

}  // namespace tovimar::xml
