/*
 * Writes a large list of block rows as text, parses it back, and exits with 0 only if the result
 * equals the original.
 */
#include "bench/support/Report.h"
#include "engine/data/TableNotation.h"

int main() {
  using namespace tovimar;
  constexpr int kRows = 500'000;

  List rows;
  for (int i = 0; i < kRows; ++i) {
    // Row 123,456 becomes {6, 34, 12, 10, 576}, so negative and positive numbers of different
    // lengths occur.
    rows.emplace_back(List{i % 100 - 50, i / 100 % 100, i / 10'000, 10, i % 4096});
  }
  const Value blocks = std::move(rows);

  std::string text;
  Value parsed;
  bench::Note("write 500,000 block rows",
              bench::Milliseconds([&] { text = notation::Write(blocks); }), "ms");
  bench::AtMost("parse 500,000 block rows",
                bench::Milliseconds([&] { parsed = *notation::Parse(text); }), 500, "ms");
  return parsed == blocks ? 0 : 1;
}
