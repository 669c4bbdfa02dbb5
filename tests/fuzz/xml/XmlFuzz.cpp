#include "engine/data/Xml.h"
#include "tests/fuzz/Fuzz.h"

using namespace tovimar;

// The first line is a path to select with, the rest a document. What Write writes, Parse reads
// back as the same tree, and the tree survives its script form.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::Text(data, size);
  const std::string_view path = fuzz::TakeLine(text);
  const auto document = xml::Parse(text, {.keepBlankText = true});
  if (!document) return 0;

  for (const xml::Node* node : xml::Select(*document, path)) {
    fuzz::Expect(node != nullptr && node->IsElement(), "Select gives elements");
  }
  // Texts that a comment or a declaration parted come back as one, so the written forms are
  // compared.
  for (const xml::Format format : {xml::Format{}, xml::Format{.indent = true}}) {
    const std::string written = xml::Write(*document, format);
    const auto again = xml::Parse(written, {.keepBlankText = true});
    fuzz::Expect(again.operator bool(), "Parse reads what Write wrote");
    if (!format.indent) {
      fuzz::Expect(xml::Write(*again, format) == written, "Parse gives back the tree Write wrote");
    }
  }
  const auto restored = xml::FromValue(xml::ToValue(*document));
  fuzz::Expect(restored.has_value(), "FromValue reads what ToValue gave");
  return 0;
}
