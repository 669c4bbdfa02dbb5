#include "engine/data/Pattern.h"
#include "tests/fuzz/Fuzz.h"

using namespace tovimar;

// The first line is a pattern, the second a replacement, the rest the text searched. Patterns
// come from users, so none may crash or run away, and every match lies inside the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::Text(data, size);
  const std::string_view source = fuzz::TakeLine(text);
  const std::string_view replacement = fuzz::TakeLine(text);
  const auto pattern = Pattern::Compile(source);
  if (!pattern) return 0;

  for (const Pattern::Match& match : pattern->FindAll(text)) {
    fuzz::Expect(match.begin <= match.end && match.end <= text.size(), "a match lies in the text");
    fuzz::Expect(match.text.data() == text.data() + match.begin, "a match views the text");
    for (const std::string_view capture : match.captures) {
      const bool inside = capture.data() >= text.data() &&
                          capture.data() + capture.size() <= text.data() + text.size();
      fuzz::Expect(inside || capture.empty(), "a capture views the text");
    }
  }
  (void)pattern->Replace(text, replacement);
  const auto escaped = Pattern::Compile(Pattern::Escape(text));
  fuzz::Expect(escaped.operator bool(), "an escaped text compiles");
  const auto found = escaped->Find(text);
  fuzz::Expect(found && found->begin == 0 && found->end == text.size(), "it finds that text");
  return 0;
}
