#include "Mod/DivivurOravEroruvAra/UI/Window/Style/Selector.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleRecord.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleSheet.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"

using namespace tovimar;
using namespace tovimar::ruz::ui;

// Style text as a sheet, as one element's declarations and as a selector. None of them fails;
// what fits no rule is skipped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  fuzz::EnterRuntime();
  StyleSheet().LoadByString(text);

  const StyleRecord record = StyleRecord::ParseString(text);
  ComputedStyle computed;
  record.ApplyTo(computed);
  const StyleRecord copy = StyleRecord::From(record.ToRecord());
  fuzz::Expect(copy.ToRecord() == record.ToRecord(), "a record survives its script form");

  if (const auto selector = ComboSelector::Parse(text)) {
    fuzz::Expect(!selector->Subject().text.empty(), "a combined selector has a subject");
  }
  return 0;
}
