#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Mod/Lumiko/chat/newchat/LumikoBadWord.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko {
namespace {

std::string Filter(const std::vector<std::string>& entries, std::string text) {
  return LumikoBadWord(entries).FilterString(std::move(text));
}

TEST(BadWord, CutsEntriesIntoCharactersByTheirLeadBytes) {
  EXPECT_THAT(LumikoBadWord::BadwordToReg("a中\x80"
                                          "b")
                  .characters,
              testing::ElementsAre("a", "中", "b"));
  EXPECT_TRUE(LumikoBadWord::BadwordToReg("").characters.empty());
}

TEST(BadWord, StarsMatchesWithSeparatorsBetweenTheCharacters) {
  struct Case {
    std::vector<std::string> entries;
    std::string text;
    std::string filtered;
  };
  const std::vector<Case> cases = {
      // Blank and "，" between: the 10 bytes give 3 stars.
      {{"笨蛋"}, "你 ，笨 ，蛋!", "你 ，***!"},
      {{"abc"}, "xabcx", "x***x"},
      {{"abc"}, "a.b.c", "*"},
      {{"abc"}, "ABC", "ABC"},
      // A short match that is not lower-case letters is deleted.
      {{"A1"}, "xA1y", "xy"},
      {{"a.b"}, "a.b axb", "* axb"},
      {{"a(b"}, "a(b ab", "* ab"},
      // The runs give back what the rest needs, and the first way that works decides the end.
      {{"a.b"}, "a...b", "*"},
      {{"ab"}, "a..b..b", "*..b"},
      // "，" then "。" passes, "。" then "，" does not.
      {{"笨蛋"}, "笨，。蛋", "****"},
      {{"笨蛋"}, "笨。，蛋", "笨。，蛋"},
      {{"笨蛋"}, "笨 ， 蛋", "***"},
      {{"笨蛋"}, "笨 ， ， 蛋", "笨 ， ， 蛋"},
      // The ideographic space and "！" pass as separators.
      {{"笨蛋"}, "笨\u3000蛋", "***"},
      {{"笨蛋"}, "笨！蛋", "***"},
      // The second occurrence gets the first one's count.
      {{"笨蛋"}, "笨蛋 笨 ，。蛋", "** **"},
      // Later entries see the stars of earlier ones as punctuation.
      {{"蛋", "笨x"}, "笨蛋x", "*"},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(Filter(entry.entries, entry.text), entry.filtered) << entry.text;
  }
}

TEST(BadWord, ALongMatchGetsOneStarAndARunOfDotsCostsLittle) {
  const std::string separated = "a" + std::string(200, '.') + "b";
  EXPECT_EQ(Filter({"ab"}, separated), "*");
  const std::string word = "笨" + std::string(111, '.') + "蛋";
  EXPECT_EQ(Filter({"笨蛋"}, word), "*");
  // The classic trap: the first character, a run of separators, and no second one after it.
  const std::string trap = "蛋笨" + std::string(117, '.');
  EXPECT_EQ(Filter({"笨蛋", "笨.蛋"}, trap), trap);
}

TEST(BadWord, LeavesOtherValuesAlone) {
  const LumikoBadWord filter({"笨蛋"});
  EXPECT_EQ(filter.FilterString(Value(3)), Value(3));
  EXPECT_TRUE(filter.FilterString(Value()).IsNil());
  EXPECT_FALSE(filter.HasBadWord(Value(3)));
  EXPECT_TRUE(filter.HasBadWord(Value("大笨 蛋")));
  EXPECT_FALSE(filter.HasBadWord(Value("大笨猪")));
}

TEST(BadWord, FilterSymbolKeepsAsciiChinesePunctuationAndCjkOnly) {
  EXPECT_EQ(LumikoBadWord::FilterSymbol("Hi, 你好！"), "Hi, 你好！");
  EXPECT_EQ(LumikoBadWord::FilterSymbol("é\tか\nＡ😀x"), "x");
  EXPECT_EQ(LumikoBadWord::FilterSymbol("\u4E00\u9FA5\u9FA6"), "\u4E00\u9FA5");
  EXPECT_EQ(LumikoBadWord::FilterSymbol("a\xFE\xFF"
                                        "b"),
            "ab");
  EXPECT_EQ(LumikoBadWord::FilterSymbol("ab\xE4\xB8"), "ab");
}

class ShippedBadWords : public test::RuntimeTest {};

TEST_F(ShippedBadWords, LoadTheNeutralListOfTheClient) {
  const LumikoBadWord filter;
  EXPECT_GT(filter.Size(), 5u);
  EXPECT_EQ(filter.FilterString(std::string("你是笨 蛋")), "你是**");
}

}  // namespace
}  // namespace tovimar::lumiko
