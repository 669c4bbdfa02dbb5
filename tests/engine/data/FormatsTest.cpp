#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/data/Json.h"
#include "engine/data/Limits.h"
#include "engine/data/TableNotation.h"
#include "engine/data/Xml.h"

namespace tovimar {
namespace {

using testing::HasSubstr;
using namespace std::string_literals;

std::string Repeat(std::string_view piece, int count) {
  std::string text;
  while (count-- > 0) text += piece;
  return text;
}

TEST(Json, KeepsOrderTypesAndEmptyContainers) {
  const std::string text =
      R"({"z":1,"a":[1.5,null,true,"世\n"],"list":[],"record":{},"big":9007199254740993})";
  const auto value = json::Decode(text);
  ASSERT_TRUE(value) << value.Message();
  EXPECT_EQ((*value)["big"].AsInteger(), 9007199254740993);
  EXPECT_EQ(json::Encode(*value), text);
  EXPECT_EQ(*json::Decode(R"({"gone":null,"pair":"\ud83d\ude00"})"), Record({{"pair", "😀"}}));
}

TEST(Json, WritesWhatItCannotHoldWithoutFailing) {
  const List odd{2.0, std::nan(""), MakeFunction([] {}), "a\xFF"};
  EXPECT_EQ(json::Encode(odd), "[2,null,null,\"a\uFFFD\"]");
  EXPECT_EQ(json::Encode(Record{{"b", 1}, {"a", 2}}, {.indent = 1, .sortKeys = true}),
            "{\n \"a\": 2,\n \"b\": 1\n}");
}

TEST(Json, ErrorsDoNotQuoteTheInput) {
  for (const std::string& text : {""s, "{\"password\":hunter2}"s, "1 2"s, "1\0x"s, "1e999"s}) {
    const auto value = json::Decode(text);
    EXPECT_FALSE(value) << text;
    EXPECT_THAT(value.Message(), Not(HasSubstr("password")));
  }
}

TEST(TableNotation, ReadsEveryFormOfEntry) {
  const std::pair<std::string_view, Value> cases[] = {
      {"return { 1, -2.5; 0x10, 1e3, .5, +4, } -- done", List{1, -2.5, 16, 1000, 0.5, 4}},
      {R"({'a\'', "\65\x42\n\
", [==[
]]x]==], --[[ no ]] true})",
       List{"a'", "AB\n\n", "]]x", true}},
      {"{1,nil,3}", List{1, Value(), 3}},
      {"{1,2,[3]=3}", List{1, 2, 3}},
      {"{1,[6]={}}", Record{{"1", 1}, {"6", List{}}}},
      {R"({name="a",attr={id=7},"text",["x y"]=false,trueish=nil})",
       Record{{"name", "a"}, {"attr", Record{{"id", 7}}}, {"1", "text"}, {"x y", false}}},
      {"99999999999999999999", 1e20},
  };
  for (const auto& [text, expected] : cases) {
    const auto value = notation::Parse(text);
    ASSERT_TRUE(value) << text << ": " << value.Message();
    EXPECT_EQ(*value, expected) << text;
  }
}

TEST(TableNotation, RefusesCode) {
  for (const char* text : {"", "os.exit()", "{f()}", "{1+1}", "{a=b}", "{1 2}", "{} {}", "{,}",
                           "{[{}]=1}", "{[nil]=1}", "function() end", "'\\300'", "{-}", "1x"}) {
    EXPECT_FALSE(notation::Parse(text)) << text;
  }
  EXPECT_THAT(notation::Parse("{\n1,\n?}").Message(), HasSubstr("line 3"));
}

TEST(TableNotation, ReadsBackWhatItWrites) {
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += {static_cast<char>(byte), '1'};
  const Value value = List{everyByte,
                           0.1 + 0.2,
                           1e300,
                           std::numeric_limits<std::int64_t>::min(),
                           Record{{"1", "a"}, {"2", "b"}},
                           Record{{"end", 1}, {"01", 2}, {"-3", 3}, {"", 4}, {"1", List{}}}};
  EXPECT_EQ(*notation::Parse(notation::Write(value)), value);
  EXPECT_EQ(*notation::Parse(notation::Write(value, {.indent = true, .sortKeys = true})), value);

  const std::string row = R"({name="a",[6]={1,2},"x",true})";
  const Value mixed = *notation::Parse(row);
  EXPECT_EQ(notation::Write(mixed), row);
  EXPECT_EQ(notation::Items(mixed), (List{"x", true}));
  EXPECT_EQ(notation::Item(notation::Item(mixed, 6), 2), 2);
}

TEST(Xml, TakesHandWrittenMarkup) {
  const auto document = xml::Parse(
      "\xEF\xBB\xBF<?xml version='1.0'?><!-- <x y> -->\n"
      "<a v-on:click=\"x < 1 && y\" @tap='b\nc' :n = 3 hidden z=1/>\n"
      "<style scoped=true> p &amp; 1 < 2 <![CDATA[<b c>]]></style>");
  ASSERT_TRUE(document) << document.Message();
  const xml::Node expected{
      .children = {{.name = "a",
                    .attr = {{"v-on:click", "x < 1 && y"},
                             {"@tap", "b\nc"},
                             {":n", "3"},
                             {"hidden", ""},
                             {"z", "1"}}},
                   {.name = "style",
                    .attr = {{"scoped", "true"}},
                    .children = {xml::Node::Text(" p & 1 < 2 "), xml::Node::CData("<b c>")}}}};
  EXPECT_EQ(*document, expected) << xml::Write(*document);
  EXPECT_THAT(xml::Parse("<a\nb\n=\nc>\n</b>").Message(), HasSubstr("line 5"));
}

TEST(Xml, ReadsBackWhatItWrites) {
  const std::string awkward = "a\r\n\tb \"<&>' ]]>";
  const xml::Node root{.name = "root",
                       .attr = {{"z", awkward}, {"a", "1"}},
                       .children = {{.name = "text", .children = {xml::Node::Text(awkward)}},
                                    {.name = "box", .children = {{.name = "empty"}}}}};
  for (const bool indent : {false, true}) {
    EXPECT_EQ(*xml::Parse(xml::Write(root, {.indent = indent}))->Child(), root);
  }
  EXPECT_EQ(xml::Write(root.children[1], {.indent = true}), "<box>\n\t<empty/>\n</box>\n");
  EXPECT_EQ(xml::Parse(xml::Write(xml::Node::CData("a]]>b")))->InnerText(), "a]]>b");
  EXPECT_EQ(xml::FromValue(xml::ToValue(root)), root);
  EXPECT_EQ(xml::FromValue(Record{{"name", "a><script"}}), std::nullopt);
}

TEST(Xml, SelectsByPathInDocumentOrder) {
  const xml::Node document =
      *xml::Parse("<k:a id=1><b id=2 on='x/]'><b id=3/></b><c id=4><b id=5 on=y/></c></k:a>");
  const std::pair<const char*, const char*> cases[] = {
      {"/k:a/b", "2"}, {"//b", "235"},     {"//*//b", "235"},         {"k:a/*", "24"},
      {"//b/b", "3"},  {"//b[@on]", "25"}, {"//b[@on='x/]']", "2"},   {"/b", ""},
      {"//b[@on", ""}, {"//", ""},         {"//b[@on][@id='5']", "5"}};
  for (const auto& [path, expected] : cases) {
    std::string ids;
    for (const xml::Node* node : xml::Select(document, path)) ids += node->attr["id"].TextOr();
    EXPECT_EQ(ids, expected) << path;
  }
}

TEST(Parsers, RefuseTruncatedDeepAndOversizedInput) {
  struct Format {
    bool (*accepts)(std::string_view);
    std::string_view sample, opener, closer;
  };
  const Format formats[] = {{[](std::string_view text) { return bool(json::Decode(text)); },
                             R"({"a":[1.5,"x\u0041"],"b":null})", "[", "]"},
                            {[](std::string_view text) { return bool(notation::Parse(text)); },
                             R"({a={-1.5e+2,"x\x41\65"},[2]=[=[y]=],--[[c]]nil})", "{", "}"},
                            {[](std::string_view text) { return bool(xml::Parse(text)); },
                             "<a b='1' c=2 d><!--x--><![CDATA[y]]><e/>&amp;</a>", "<a>", "</a>"}};
  const std::string padding(kMaxDocumentBytes, ' ');

  for (const auto& [accepts, sample, opener, closer] : formats) {
    EXPECT_TRUE(accepts(sample));
    for (std::size_t size = 1; size < sample.size(); ++size) {
      // A buffer of its own, so that reading past the end is caught.
      const std::vector<char> start(sample.begin(), sample.begin() + size);
      EXPECT_FALSE(accepts({start.data(), size})) << sample.substr(0, size);
    }
    const auto nested = [&](int depth) { return Repeat(opener, depth) + Repeat(closer, depth); };
    EXPECT_TRUE(accepts(nested(kMaxDocumentDepth))) << opener;
    EXPECT_FALSE(accepts(nested(kMaxDocumentDepth + 1))) << opener;
    EXPECT_FALSE(accepts(nested(200'000))) << opener;
    EXPECT_FALSE(accepts(std::string(sample) + padding)) << opener;
  }
}

}  // namespace
}  // namespace tovimar
