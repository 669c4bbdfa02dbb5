/*
 * Turns the text or node record of a component into its parts. Read drops comments, wraps scripts
 * as CDATA, parses the result as XML and passes it to Split, which picks out template, script and
 * styles; the outcome is cached by the address of the text. FromTemplate goes to Split without
 * that preparation and without the cache.
 */
#include "Mod/DivivurOravEroruvAra/UI/Vue/ComponentFile.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Helper.h"

namespace tovimar::ruz::ui {
namespace {

constexpr auto kNowhere = std::string::npos;

/// Keeps the line breaks, so that messages name the file's own lines.
std::string RemoveComments(std::string text) {
  for (std::size_t open = 0; (open = text.find("<!--", open)) != kNowhere;) {
    // The search starts after the four characters of the opening, so `<!-->` does not close
    // itself. A comment that spans two lines leaves one line break behind.
    const std::size_t close = text.find("-->", open + 4);
    if (close == kNowhere) break;
    const std::string_view comment = std::string_view(text).substr(open, close + 3 - open);
    const auto breaks = static_cast<std::size_t>(std::ranges::count(comment, '\n'));
    text.replace(open, comment.size(), breaks, '\n');
  }
  return text;
}

std::size_t FindAtLineStart(const std::string& text, std::string_view tag, std::size_t from) {
  std::size_t found = text.find(tag, from);
  while (found != kNowhere && found > 0 && text[found - 1] != '\n' && text[found - 1] != '\r') {
    found = text.find(tag, found + 1);
  }
  return found;
}

/// Makes CDATA of every script whose two tags begin their lines.
std::string ProtectScripts(std::string text) {
  for (std::size_t open = 0; (open = FindAtLineStart(text, "<script", open)) != kNowhere;) {
    const std::size_t tagEnd = text.find('>', open);
    const std::size_t close = FindAtLineStart(text, "</script>", tagEnd);
    if (close == kNowhere) break;
    open = tagEnd + 1;
    // Left as they are: a self-closing tag, and a script with an earlier `</script>` in the middle
    // of a line.
    if (text[tagEnd - 1] == '/' || text.find("</script>", open) != close) continue;

    // Code such as a[b[1]]>2 would end the section early.
    const std::string code =
        text::ReplaceAll(text.substr(open, close - open), "]]>", "]]]]><![CDATA[>");
    // For a[b[1]]>2 the two sections hold `a[b[1]]` and `>2`, which read together give the code
    // back.
    const std::string section = "<![CDATA[" + code + "]]>";
    text.replace(open, close - open, section);
    open += section.size();
  }
  return text;
}

void ReadStyles(const xml::Node& document, ComponentFile& file) {
  const auto nodes = xml::Select(document, "//style");
  if (nodes.empty()) return;
  std::string open;
  std::string scoped;
  for (const xml::Node* node : nodes) {
    (node->attr["scoped"].ToString() == "true" ? scoped : open) += node->InnerText();
  }
  // With scoped styles alone this sheet is still made, from empty text; with no style node at all
  // both stay absent.
  file.styleSheet.emplace().LoadByString(open);
  if (!scoped.empty()) file.scopedStyleSheet.emplace().LoadByString(scoped);
}

/// `name` is for messages; `address` heads the script, and is empty for a template that comes from
/// no file.
ComponentFile::Ptr Split(Result<xml::Node> parsed, std::string name,
                         std::string_view address = {}) {
  auto file = std::make_shared<ComponentFile>();
  file->name = std::move(name);
  if (!parsed) {
    Use<RUZ>().ERROR.Format("{}: {}", file->name, parsed.Message());
    return file;
  }

  const XmlNodePtr document = ShareNode(*std::move(parsed));
  if (const xml::Node* node = xml::SelectFirst(*document, "//template")) {
    file->templateNode = ShareNode(document, *node);
  }
  if (const xml::Node* node = xml::SelectFirst(*document, "//script")) {
    // A compile error stays in the result, and Component::Run reports it when an element comes to
    // run the script.
    file->script = script::Chunk::Compile(ScriptText(address, node->InnerText()), file->name);
    file->scriptSource = node->attr["src"].TextOr();
  }
  ReadStyles(*document, *file);
  return file;
}

/// By the address of the text, which the Helper keeps for good.
struct ParsedFiles {
  std::unordered_map<const std::string*, ComponentFile::Ptr> files;
};

}  // namespace

std::string ScriptText(std::string_view address, std::string_view code) {
  const std::size_t start = code.find_first_not_of(" \t\r\n");
  return fmt::format("-- {}\n{}", address,
                     start == std::string_view::npos ? "" : code.substr(start));
}

std::string PrepareComponentText(std::string text) {
  // Comments go first, so a script inside one is never wrapped, and a tag that follows a comment
  // at the start of a line now begins that line.
  return ProtectScripts(RemoveComments(std::move(text)));
}

ComponentFile::Ptr ComponentFile::Read(std::string_view address) {
  auto& helper = Use<Helper>();
  const std::string* source = helper.ReadFile(address);
  if (!source) return std::make_shared<ComponentFile>();

  Ptr& file = Use<ParsedFiles>().files[source];
  // A file that failed to parse is cached too, so its error is logged once. An unreadable address
  // has returned above and is tried again next time.
  if (!file) {
    const std::string text = PrepareComponentText(*source);
    const std::string name = helper.FormatFilename(address);
    file = Split(xml::Parse(text), name, name);
  }
  return file;
}

ComponentFile::Ptr ComponentFile::FromTemplate(const Value& source) {
  if (const auto* text = source.AsString()) return Split(xml::Parse(*text), "template");
  auto tree = xml::FromValue(script::Copy(source));
  if (!tree) return Split(Fail("it is neither a text nor a node"), "template");
  // The outer node stands for the document, so the given node can itself be the `template` that
  // Split selects.
  return Split(xml::Node{.children = {*std::move(tree)}}, "template");
}

}  // namespace tovimar::ruz::ui
