#include "engine/script/Script.h"
#include "plugins/py2zem/Transpile.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"

using namespace tovimar;

// A Python program as a code block holds it. The transpiler takes it or gives one line of
// error, and what it emits for a program that it takes compiles as script.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  fuzz::EnterRuntime();
  const py2zem::Transpiled transpiled = py2zem::Transpile(text);
  if (transpiled.error) {
    fuzz::Expect(!transpiled.text.empty(), "a refusal says why");
    return 0;
  }
  const auto chunk = script::Chunk::Compile(transpiled.text, "python");
  if (chunk) return 0;
  // Expressions nested some forty levels and more exceed what one script function may hold; the
  // block reports that when it runs, as a script's own limit.
  const std::string message = chunk.Message();
  if (message.find("too many syntax levels") != std::string::npos ||
      message.find("expression too complex") != std::string::npos) {
    return 0;
  }
  std::fprintf(stderr, "%s\n%s\n", transpiled.text.c_str(), message.c_str());
  fuzz::Broken("the emitted text compiles");
  return 0;
}
