#include <gtest/gtest.h>

#include "Mod/VudodUrove/parser/MdParser.h"

namespace tovimar::test {
namespace {

using vudod::MdParser::MdToTable;

TEST(MdParserTest, ReadsCategoriesAndItemsWithAnyLineEnd) {
  const auto list = MdToTable(
      "- early: x\n## Old\r\n- name: a\r\r## No name\n## New\n- name: a\n"
      "### My world\n##plain\n#### plain\n- two words : b c\n- url: http://host");
  EXPECT_EQ(list.tree, (Record{{"a", Record{{"displayName", "New"}, {"name", "a"}}}}));
  ASSERT_EQ(list.items.size(), 1U);
  EXPECT_EQ(list.items[0],
            (Record{{"displayName", "My world"}, {"twowords", "bc"}, {"url", "http"}}));
}

TEST(MdParserTest, AHeadingOnTheLastLineOpensNothing) {
  EXPECT_TRUE(MdToTable("").items.empty());
  EXPECT_TRUE(MdToTable("### alone\n").items.empty());
  EXPECT_EQ(MdToTable("### first\n### last").items.size(), 1U);
}

}  // namespace
}  // namespace tovimar::test
