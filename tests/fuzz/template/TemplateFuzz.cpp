#include "Mod/DivivurOravEroruvAra/UI/Vue/ComponentFile.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"

using namespace tovimar;

// A component file as it is read: its comments and scripts prepared, then split into template,
// script and styles. What cannot be parsed gives a file without parts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  fuzz::EnterRuntime();
  const auto file =
      ruz::ui::ComponentFile::FromTemplate(ruz::ui::PrepareComponentText(std::string(text)));
  fuzz::Expect(file != nullptr, "a file is always made");
  if (file->templateNode) fuzz::Expect(file->templateNode->IsElement(), "a template is an element");
  return 0;
}
