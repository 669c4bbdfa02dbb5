/*
 * Turns a design into its component file and its design text, and reads the design text back.
 * GenerateCode writes each child through ElementText, which returns the markup and gathers the
 * hover rules on the side for the style section. Entries that come from a design are filtered as
 * names or escaped as values before they enter a tag. SaveToText and LoadFromText share the two
 * keys of the design text, so a change to one needs the same change in the other. ForScript
 * converts between the page's records and the structs used here.
 */
#include "Mod/DivivurOravEroruvAra/UI/Editor/UI.h"

#include <algorithm>
#include <cctype>

#include "engine/data/TableNotation.h"
#include "engine/script/Binding.h"
#include "engine/script/Script.h"

namespace tovimar::ruz::ui::editor {
namespace {

constexpr std::string_view kCanvasId = "ID_1";

/// Text for markup. The control characters that XML cannot hold are left out: a design from a
/// world may have them, and the component file would not read.
std::string Escape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    // The cast matters where char is signed: the bytes of UTF-8 text above 0x7F would be negative
    // there, count as below 0x20, and be dropped.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

/// Whether a tag or an attribute can be called so in markup. A design from a world may hold any
/// text there; what is no name falls back or is left out, so that the component file reads.
bool IsXmlName(std::string_view name) {
  // Bytes from 0x80 pass without decoding, so names in other scripts are accepted. The parameter
  // is unsigned because std::isalpha and std::isdigit are undefined for negative values other than
  // EOF.
  const auto letter = [](unsigned char c) {
    return std::isalpha(c) != 0 || c == '_' || c == ':' || c >= 0x80;
  };
  if (name.empty() || !letter(static_cast<unsigned char>(name.front()))) return false;
  return std::ranges::all_of(name, [&](unsigned char c) {
    return letter(c) || std::isdigit(c) != 0 || c == '-' || c == '.';
  });
}

std::string Text(const Value& value) {
  // Nil is caught first, so a missing field gives "" and not a printed nil.
  if (value.IsNil()) return {};
  return value.ToText().value_or(value.ToString());
}

/// Pieces joined last first: each entry goes in front of the ones before it.
std::string Reversed(const std::vector<std::string>& pieces) {
  std::string text;
  // The pieces "a", "b", "c" give "cba".
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) text += *piece;
  return text;
}

/// name="value" for every entry, each in front of the ones before.
std::string AttributeText(const Record& entries, std::string_view prefix) {
  std::vector<std::string> pieces;
  for (const auto& [name, value] : entries) {
    // The entry's own name is tested, without the prefix. An entry that fails is left out whole,
    // while the others stay.
    if (!IsXmlName(name)) continue;
    std::string piece(prefix);
    piece += name;
    piece += "=\"";
    piece += Escape(Text(value));
    // The space at the end separates this piece from the one that Reversed puts after it. With the
    // prefix "v-bind:", an entry id of 7 gives v-bind:id="7" and a space.
    piece += "\" ";
    pieces.push_back(std::move(piece));
  }
  return Reversed(pieces);
}

}  // namespace

const std::vector<std::string>& StyleNameList() {
  static const std::vector<std::string> names{
      "width",       "height",        "left",           "top",
      "right",       "bottom",        "display",        "position",
      "font-size",   "color",         "background",     "background-color",
      "margin-top",  "margin-right",  "margin-bottom",  "margin-left",
      "padding-top", "padding-right", "padding-bottom", "padding-left"};
  return names;
}

std::string StyleText(const Record& style) {
  std::vector<std::string> pieces;
  // Going through the list rather than the map fixes the order and drops style names that are not
  // listed. A width of 100 and a height of 50 give "height:50;width:100;".
  for (const std::string& name : StyleNameList()) {
    const Value& value = style[name];
    if (value.IsNil()) continue;
    std::string piece = name;
    piece += ":";
    piece += Text(value);
    piece += ";";
    pieces.push_back(std::move(piece));
  }
  return Reversed(pieces);
}

DesignedElement DesignedElement::From(const Value& record) {
  return {.id = Text(record["id"]),
          .text = Text(record["text"]),
          .textVarName = Text(record["textVarName"]),
          .tagname = Text(record["tagname"]),
          .className = Text(record["class"]),
          .style = record["style"].Fields(),
          .hoverStyle = record["hoverStyle"].Fields(),
          .attr = record["attr"].Fields(),
          .vbind = record["vbind"].Fields()};
}

std::string ElementText(const DesignedElement& element, std::string& rules) {
  const std::string& id = element.id;
  // An element without hover styles adds no rule. For ID_2 and then ID_3, the rule of ID_3 ends up
  // first.
  if (const std::string hover = StyleText(element.hoverStyle); !hover.empty()) {
    rules = "." + id + " { " + hover + " }\n" + rules;
  }
  Record attr = element.attr;
  // The id goes in as a class because the hover rule selects by "." and the id; without it the
  // rule would match nothing. This replaces a class entry among the designed attributes.
  attr.Set("class", element.className.empty() ? id : id + " " + element.className);
  const std::string attrText = AttributeText(attr, "");
  const std::string vbindText = AttributeText(element.vbind, "v-bind:");
  // A variable name wins over the fixed text. The double braces make it a marker, which the
  // template compiler evaluates and keeps up to date.
  const std::string content = element.textVarName.empty()
                                  ? Escape(element.text)
                                  : "{{" + Escape(element.textVarName) + "}}";
  // An empty tag name is no XML name either, so it also becomes "div".
  const std::string tag = IsXmlName(element.tagname) ? element.tagname : "div";
  return "<" + tag + " " + vbindText + " " + attrText + " style=\"" +
         Escape(StyleText(element.style)) + "\">" + content + "</" + tag + ">";
}

std::string GenerateCode(const ComponentParts& parts) {
  std::string rules;
  std::string elements;
  // ElementText fills the rules during this loop, so it has to finish before the style section is
  // written.
  for (const DesignedElement& child : parts.children) {
    elements += "\n\t";
    elements += ElementText(child, rules);
  }
  std::string text = "<template style=\"" + Escape(StyleText(parts.canvasStyle)) + "\">" +
                     elements + "\n</template>";
  std::string script = parts.code;
  // Both codes share one script element, the workspace code first. The line break keeps the last
  // line of one from running into the first line of the other.
  if (!parts.scriptCode.empty()) script += "\n" + parts.scriptCode + "\n";
  text += parts.scriptFileName.empty()
              ? std::string("\n<script type=\"text/lua\">\n")
              : "\n<script type=\"text/lua\" src=\"" + Escape(parts.scriptFileName) + "\">\n";
  text += script;
  text += "</script>\n\n<style scoped=true>\n";
  // The rules come from the design's ids and hover styles, and the style element is markup too.
  text += Escape(rules);
  text += "\n";
  text += parts.cssCode;
  text += "\n</style>";
  return text;
}

std::string SaveToText(const Value& listItemDataMap, std::string_view logicText) {
  // The map is stored whole, so record fields that the component text does not use are kept too.
  return notation::Write(
      Record{{"ListItemDataMap", listItemDataMap}, {"LogicText", std::string(logicText)}});
}

// "ID_12_3" gives 12, since reading stops at the first character after the run.
std::int64_t IdNumber(std::string_view id) {
  const auto first = std::ranges::find_if(id, [](char c) { return c >= '0' && c <= '9'; });
  std::int64_t number = 0;
  for (auto it = first; it != id.end() && *it >= '0' && *it <= '9'; ++it) {
    // Keeps the next step from overflowing: a number of at most 2^50 times ten, plus nine, is
    // still far below the limit of 64 bits. The digits of a longer run are ignored from there on.
    if (number > (std::int64_t{1} << 50)) break;
    number = number * 10 + (*it - '0');
  }
  return number;
}

LoadedDesign LoadFromText(std::string_view text, const Value& freshCanvas) {
  LoadedDesign design;
  const auto parsed = notation::Parse(text);
  // A failed parse goes on with an empty record, so the steps below still yield a design with a
  // canvas and a counter of 1.
  const Value record = parsed ? *parsed : Value(Record{});
  design.listItemDataMap = record["ListItemDataMap"].Fields();
  design.logicText = Text(record["LogicText"]);
  // Only a missing canvas is filled in; a stored one keeps its styles.
  if (!design.listItemDataMap.Contains(kCanvasId)) {
    design.listItemDataMap.Set(kCanvasId, freshCanvas);
  }
  for (const auto& [id, item] : design.listItemDataMap) {
    if (id == kCanvasId) continue;
    design.elementList.emplace_back(Record{{"id", id}, {"text", item["text"]}});
    // With the ids ID_1, ID_4 and ID_2 the counter ends at 4. The canvas is skipped above, and its
    // 1 is the starting value.
    design.counter = std::max(design.counter, IdNumber(id));
  }
  return design;
}

Record ForScript() {
  return Record{
      {"StyleNameList", List(StyleNameList().begin(), StyleNameList().end())},
      {"StyleText", script::Wrap([](const Value& style) { return StyleText(style.Fields()); })},
      {"GenerateCode", script::Wrap([](const Value& parts) {
         // The children are converted in the order of the list, which becomes their order in the
         // template.
         std::vector<DesignedElement> children;
         for (const Value& child : parts["children"].Items()) {
           children.push_back(DesignedElement::From(child));
         }
         return GenerateCode({.canvasStyle = parts["canvas"]["style"].Fields(),
                              .children = std::move(children),
                              .code = Text(parts["code"]),
                              .scriptCode = Text(parts["scriptCode"]),
                              .scriptFileName = Text(parts["scriptFileName"]),
                              .cssCode = Text(parts["cssCode"])});
       })},
      {"SaveToText", script::Wrap([](const Value& map, const std::string& logicText) {
         return SaveToText(map, logicText);
       })},
      {"LoadFromText", script::Wrap([](const std::string& text, const Value& freshCanvas) {
         LoadedDesign design = LoadFromText(text, freshCanvas);
         // The keys are what the page reads, so renaming a struct field must leave them as they
         // are.
         return Value(Record{{"ListItemDataMap", std::move(design.listItemDataMap)},
                             {"LogicText", std::move(design.logicText)},
                             {"ElementList", std::move(design.elementList)},
                             {"Counter", design.counter}});
       })},
      {"IdNumber", script::Wrap([](const std::string& id) { return IdNumber(id); })},
  };
}

}  // namespace tovimar::ruz::ui::editor
