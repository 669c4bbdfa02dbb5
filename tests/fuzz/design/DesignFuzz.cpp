#include "Mod/DivivurOravEroruvAra/UI/Editor/UI.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/ComponentFile.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"

using namespace tovimar;
using namespace tovimar::ruz::ui;

namespace {

std::size_t ElementCount(const xml::Node& node) {
  return static_cast<std::size_t>(std::ranges::count_if(
      node.children, [](const xml::Node& child) { return child.IsElement(); }));
}

}  // namespace

// A UI designer's design file, as a world keeps it. What loads saves and loads to the same design,
// and the component file written from it is XML whose template holds an element for each of the
// design's elements.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  fuzz::EnterRuntime();
  const Value freshCanvas = Record{{"id", "ID_1"}, {"style", Record{{"width", "1280px"}}}};
  const editor::LoadedDesign design = editor::LoadFromText(text, freshCanvas);
  fuzz::Expect(design.listItemDataMap.Contains("ID_1"), "a design has its canvas");

  const std::string saved = editor::SaveToText(design.listItemDataMap, design.logicText);
  const editor::LoadedDesign again = editor::LoadFromText(saved, freshCanvas);
  fuzz::Expect(editor::SaveToText(again.listItemDataMap, again.logicText) == saved,
               "a saved design loads as it was");
  fuzz::Expect(again.counter == design.counter, "the ids count the same");

  editor::ComponentParts parts{.canvasStyle = design.listItemDataMap["ID_1"]["style"].Fields()};
  for (const auto& [id, record] : design.listItemDataMap) {
    if (id != "ID_1" && record.IsRecord()) {
      parts.children.push_back(editor::DesignedElement::From(record));
    }
  }
  const std::string component = editor::GenerateCode(parts);
  const auto file = ComponentFile::FromTemplate(PrepareComponentText(component));
  if (!file || !file->templateNode) std::fprintf(stderr, "%s\n", component.c_str());
  fuzz::Expect(file && file->templateNode, "the component file has its template");
  fuzz::Expect(ElementCount(*file->templateNode) == parts.children.size(),
               "an element for each of the design's");
  return 0;
}
