#include "Mod/DivivurOravEroruvAra/UI/Window/Style/Selector.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleRecord.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleSheet.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"

using namespace tovimar;
using namespace tovimar::ruz::ui;

// Style text as a sheet, as one element's declarations and their script form, and as a
// selector. None of them fails; what fits no rule is skipped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  fuzz::EnterRuntime();
  StyleSheet().LoadByString(text);

  const StyleRecord record = StyleRecord::ParseString(text);
  ComputedStyle computed;
  record.ApplyTo(computed);
  // The script form is not compared: a longhand that comes before its shorthand and again after
  // it holds in the record, but the shorthand overrides it when the record is read back.
  StyleRecord::From(record.ToRecord()).ApplyTo(computed);

  // A part may be a state alone, such as the ":hover" of "a + :hover", which nothing matches.
  (void)ComboSelector::Parse(text);
  return 0;
}
