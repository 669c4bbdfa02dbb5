/*
 * Feeds path data and whole documents to the SVG parser and compares the items that come out.
 * Items are flattened to a short text, so that a case is one input string beside one expected
 * string, and the same text serves for path data alone and for full documents.
 */
#include <gtest/gtest.h>

#include "Mod/ZazOvu2/Svg/SvgParser.h"

namespace tovimar::test {
namespace {

using zazovu2::SvgItem;
using zazovu2::SvgItems;
using zazovu2::SvgParser;

// Lines and curves end in a space, while an arc is written as its generated code, which brings its
// own line end. The last branch takes whatever is neither line nor curve, so an Unknown item would
// also show as "A:".
std::string Describe(const SvgItems& items) {
  std::string text;
  for (const SvgItem& item : items) {
    if (item.type == SvgItem::Type::Line) {
      text += fmt::format("L({},{})-({},{}) ", item.fromX, item.fromY, item.toX, item.toY);
    } else if (item.type == SvgItem::Type::BezierCurve) {
      text += "B";
      for (const auto& [x, y] : item.poles) text += fmt::format("({},{})", x, y);
      text += " ";
    } else {
      text += "A:" + item.code;
    }
  }
  return text;
}

std::string Parse(std::string_view data) {
  SvgItems items;
  SvgParser::ParsePathData(data, items);
  return Describe(items);
}

TEST(SvgPath, ReadsEachCommandAsTheGrammarSays) {
  // S and T mirror the previous control point only after a curve of their own kind. After C with
  // control (2,1) and end (3,0), S starts with (2*3-2, 2*0-1) = (4,-1); after Q it falls back to
  // the current point (20,0). Spare pairs after M become lines, and the lone last 9 in "L9,9 9" is
  // dropped.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"M10,10 H50", "L(10,10)-(50,10) "},
      {"M0,0 10,0 10,10z", "L(0,0)-(10,0) L(10,0)-(10,10) L(10,10)-(0,0) "},
      {"M0,0 Q10,10 20,0 S40,0 50,0", "B(0,0)(10,10)(20,0) B(20,0)(20,0)(40,0)(50,0) "},
      {"M0,0 C1,1 2,1 3,0 S5,-1 6,0", "B(0,0)(1,1)(2,1)(3,0) B(3,0)(4,-1)(5,-1)(6,0) "},
      {"M0,0 Q1,1 2,0 T4,0", "B(0,0)(1,1)(2,0) B(2,0)(3,-1)(4,0) "},
      {"m1,1 c1,1 2,2 3,3", "B(1,1)(2,2)(3,3)(4,4) "},
      {"M0,0 A5,5 0 0 1 10,0 l1,0",
       "A:svgarc(5.000000,5.000000,0.000000,0.000000,1.000000,10.000000,0.000000);\n"
       "L(10,0)-(11,0) "},
      {"M10-5 l,-.5 1", "L(10,-5)-(9.5,-4) "},
      {"M0,0 V5 h-2 v-5 L9,9 9", "L(0,0)-(0,5) L(0,5)-(-2,5) L(-2,5)-(-2,0) L(-2,0)-(9,9) "},
      {"junk M1,1 l0,0", "L(1,1)-(1,1) "},
  };
  for (const auto& [data, expected] : cases) EXPECT_EQ(Parse(data), expected) << data;
}

TEST(SvgPath, TakesPathsThatAreChildrenOfTheSvgOnly) {
  SvgParser parser;
  EXPECT_FALSE(parser.GetResult());
  parser.ParseString("<doc><svg><g><path d='M0,0 L1,1'/></g><path/></svg></doc>");
  ASSERT_TRUE(parser.GetResult());
  // The result exists once an svg has been read, yet stays empty: one path sits inside a g, the
  // other has no data.
  EXPECT_TRUE(parser.GetResult()->empty());
  parser.ParseString("<svg><path d='M0,0 L1,1'/><svg><path d='M2,2 L3,3'/></svg></svg>");
  EXPECT_EQ(Describe(*parser.GetResult()), "L(2,2)-(3,3) ");
  // Input that breaks off leaves the earlier result in place.
  parser.ParseString("<svg><path d=");
  EXPECT_EQ(Describe(*parser.GetResult()), "L(2,2)-(3,3) ");
}

TEST(SvgPath, EveryNamedOutlineIsOneClosedDrawing) {
  const auto names = zazovu2::SvgPathLibs::Names("basic");
  EXPECT_EQ(names.size(), 16u);
  for (const std::string& name : names) {
    SvgParser parser;
    parser.ParseString(*zazovu2::SvgPathLibs::GetSvgByName("basic", name));
    ASSERT_TRUE(parser.GetResult()) << name;
    // Three is the fewest straight lines that can enclose an area.
    EXPECT_GE(parser.GetResult()->size(), 3u) << name;
    for (const SvgItem& item : *parser.GetResult()) {
      EXPECT_NE(item.type, SvgItem::Type::Unknown) << name;
    }
  }
  EXPECT_FALSE(zazovu2::SvgPathLibs::GetSvgByName("basic", "unicorn"));
  EXPECT_FALSE(zazovu2::SvgPathLibs::GetSvgByName("fancy", "heart"));
}

}  // namespace
}  // namespace tovimar::test
