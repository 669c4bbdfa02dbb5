/*
 * Parses the input as table notation, then writes, parses and writes it again in two formats,
 * plain and indented with sorted keys.
 */
#include "engine/data/TableNotation.h"
#include "tests/fuzz/Fuzz.h"

using namespace tovimar;

// What Write writes, Parse reads back as the same value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = notation::Parse(fuzz::Text(data, size));
  if (!parsed) return 0;
  for (const notation::Format format :
       {notation::Format{}, notation::Format{.indent = true, .sortKeys = true}}) {
    const std::string written = notation::Write(*parsed, format);
    const auto again = notation::Parse(written);
    fuzz::Expect(again.operator bool(), "Parse reads what Write wrote");
    // The two texts are compared, not the values, so the check does not rest on value equality.
    fuzz::Expect(notation::Write(*again, format) == written, "Write is stable over Parse");
  }
  return 0;
}
