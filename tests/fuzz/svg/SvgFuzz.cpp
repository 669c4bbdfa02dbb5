#include <cmath>

#include "Mod/ZazOvu2/Svg/SvgParser.h"
#include "tests/fuzz/Fuzz.h"

using namespace tovimar;
using namespace tovimar::zazovu2;

namespace {

void Check(const SvgItems& items, std::size_t bytes) {
  const auto finite = [](double x, double y) { return std::isfinite(x) && std::isfinite(y); };
  // Every item takes a command letter or a number of the text.
  fuzz::Expect(items.size() <= bytes, "no more items than the text has bytes");
  for (const SvgItem& item : items) {
    switch (item.type) {
      case SvgItem::Type::Line:
        fuzz::Expect(finite(item.fromX, item.fromY) && finite(item.toX, item.toY),
                     "a line's ends are finite");
        break;
      case SvgItem::Type::BezierCurve:
        fuzz::Expect(item.poles.size() == 3 || item.poles.size() == 4, "three or four poles");
        for (const auto& [x, y] : item.poles) fuzz::Expect(finite(x, y), "poles are finite");
        break;
      case SvgItem::Type::Unknown:
        fuzz::Expect(item.code.starts_with("svgarc(") && item.code.ends_with(");\n"),
                     "an arc is written whole");
        break;
    }
  }
}

}  // namespace

// SVG text, as a document and as the data of one path. What is drawn lies at finite places.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  SvgItems items;
  SvgParser::ParsePathData(text, items);
  Check(items, text.size());

  SvgParser parser;
  parser.ParseString(text);
  if (parser.GetResult()) Check(*parser.GetResult(), text.size());
  (void)parser.Dump();
  return 0;
}
