/*
 * Takes input that decodes as JSON and requires its value to survive encoding in two formats;
 * other input ends the run.
 */
#include "engine/data/Json.h"
#include "tests/fuzz/Fuzz.h"

using namespace tovimar;

// What Encode writes, Decode reads back as the same value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto decoded = json::Decode(fuzz::Text(data, size));
  if (!decoded) return 0;
  // Indentation and sorted keys may change the text but must leave the value equal.
  for (const json::Format format : {json::Format{}, json::Format{.indent = 2, .sortKeys = true}}) {
    const auto again = json::Decode(json::Encode(*decoded, format));
    fuzz::Expect(again.operator bool(), "Decode reads what Encode wrote");
    fuzz::Expect(*again == *decoded, "Decode gives back the value that Encode wrote");
  }
  return 0;
}
