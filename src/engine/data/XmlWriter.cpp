/*
 * Turns a tree of nodes into XML text and escapes single strings for use in such text. Write
 * starts one recursive pass that appends to a single string, which is moved out at the end. The
 * level handed down decides the layout too: once it is absent, nothing further down gets white
 * space added.
 */
#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "engine/core/Text.h"
#include "engine/data/Utf8.h"
#include "engine/data/Xml.h"

namespace tovimar::xml {
namespace {

enum class Place { Content, Attribute };

void AppendEscaped(std::string& out, std::string_view text, Place place) {
  const bool inAttribute = place == Place::Attribute;
  for (const char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (inAttribute && c == '"') {
      out += "&quot;";
    } else if (inAttribute && c == '\'') {
      out += "&apos;";
    } else if (c == '\0') {
      // XML cannot hold a NUL, not even as a numeric reference, so the replacement character takes
      // its place.
      out += utf8::Encode(utf8::kReplacement);
    } else if (static_cast<unsigned char>(c) < ' ' && (inAttribute || (c != '\n' && c != '\t'))) {
      // A parser reads a raw line break or tab in an attribute as a space, and a raw carriage
      // return in content as a line break. As references they survive: a line break in an
      // attribute becomes "&#10;".
      fmt::format_to(std::back_inserter(out), "&#{};", static_cast<int>(c));
    } else {
      out += c;
    }
  }
}

/// A real keeps all its digits, which the text form of a Value does not.
std::string AttributeText(const Value& value) {
  const bool fractional = value.IsNumber() && !value.AsInteger();
  return fractional ? fmt::to_string(*value.AsNumber()) : value.ToString();
}

class Writer {
 public:
  explicit Writer(bool sortAttributes) : sortAttributes_(sortAttributes) {}

  /// `level` is absent where no white space may be added.
  void Add(const Node& node, std::optional<std::size_t> level) {
    if (node.kind == Node::Kind::Text) return AppendEscaped(out_, node.text, Place::Content);
    if (node.kind == Node::Kind::CData) {
      // The first "]]>" ends a section, so one inside the text is split: its "]]" closes one
      // section and its ">" begins the next.
      out_ += "<![CDATA[" + text::ReplaceAll(node.text, "]]>", "]]]]><![CDATA[>") + "]]>";
      return;
    }
    // Beside text, added white space would become part of the content, so a single child that is
    // no element keeps the whole node on one line.
    const bool spread = level && std::ranges::all_of(node.children, &Node::IsElement);
    if (node.name.empty()) {
      // A node without a name gets no tags of its own; its children stand at its level.
      for (const Node& child : node.children) Add(child, spread ? level : std::nullopt);
      return;
    }

    out_.append(level.value_or(0), '\t');
    AddStartTag(node);
    if (!node.children.empty()) {
      if (spread) out_ += '\n';
      for (const Node& child : node.children) {
        Add(child, spread ? std::optional(*level + 1) : std::nullopt);
      }
      if (spread) out_.append(*level, '\t');
      out_ += "</" + node.name + ">";
    }
    if (level) out_ += '\n';
  }

  std::string Take() { return std::move(out_); }

 private:
  void AddStartTag(const Node& element) {
    std::vector<const Record::Field*> attributes;
    for (const Record::Field& attribute : element.attr) attributes.push_back(&attribute);
    // Sorting pointers leaves the node's own order untouched and copies no values.
    if (sortAttributes_) std::ranges::sort(attributes, {}, &Record::Field::first);

    out_ += "<" + element.name;
    for (const Record::Field* attribute : attributes) {
      out_ += " " + attribute->first + "=\"";
      AppendEscaped(out_, AttributeText(attribute->second), Place::Attribute);
      out_ += '"';
    }
    out_ += element.children.empty() ? "/>" : ">";
  }

  bool sortAttributes_;
  std::string out_;
};

}  // namespace

std::string Write(const Node& node, Format format) {
  Writer writer(format.sortAttributes);
  writer.Add(node, format.indent ? std::optional<std::size_t>(0) : std::nullopt);
  return writer.Take();
}

// The attribute rules escape everything that content needs and quotes as well, so the result fits
// in either place.
std::string Escape(std::string_view text) {
  std::string escaped;
  AppendEscaped(escaped, text, Place::Attribute);
  return escaped;
}

void AppendEscaped(std::string& out, std::string_view text) {
  AppendEscaped(out, text, Place::Attribute);
}

}  // namespace tovimar::xml
