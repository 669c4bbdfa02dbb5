#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/data/Encoding.h"
#include "engine/data/Pattern.h"
#include "engine/data/Url.h"
#include "engine/data/Utf8.h"

namespace tovimar {
namespace {

using testing::ElementsAre;

TEST(Pattern, FindsWhatTheScriptLanguageFinds) {
  struct Case {
    const char* pattern;
    const char* text;
    std::optional<std::string_view> found;
  };
  const Case cases[] = {
      {".log", "catalog.txt", "alog"},
      {"%.log$", "catalog.txt", {}},
      {"^temp/", "a/temp/b", {}},
      {"*.txt", "a.txt", {}},
      {"*.txt", "*.txt", "*.txt"},
      {"<.->", "<a><b>", "<a>"},
      {"<.*>", "<a><b>", "<a><b>"},
      {"%d+%.?%d*", "v12.5x", "12.5"},
      {"[^%s,]+", " ,ab c", "ab"},
      {"[]a-c-]+", "x]b-d", "]b-"},
      {"%A+", "ab世c", "世"},
      {"%b()", "f(a(b))c)", "(a(b))"},
      {"%f[%w]cat", "concat cat", "cat"},
      {"(['\"]).-%1", "x\"a'b\"", "\"a'b\""},
      {"a$b", "a$b", "a$b"},
      {"x*", "", ""},
  };
  for (const auto& [pattern, text, found] : cases) {
    const auto match = Pattern(pattern).Find(text);
    EXPECT_EQ(match ? std::optional(match->text) : std::nullopt, found) << pattern;
  }
}

TEST(Pattern, CapturesAndReplaces) {
  const Pattern pair("((%w+)=(%w*))");
  EXPECT_THAT(pair.Find("a=1 bc=", 1)->captures, ElementsAre("bc=", "bc", ""));
  EXPECT_EQ(pair.Replace("a=1, b=2", "%3%%%2"), "1%a, 2%b");
  EXPECT_EQ(Pattern("x*").Replace("ab", "-"), "-a-b-");
  EXPECT_EQ(Pattern("^a").Replace("aaa", "[%0]"), "[a]aa");
  EXPECT_TRUE(Pattern("^" + Pattern::Escape("a-[b].%") + "$").FoundIn("a-[b].%"));
}

TEST(Pattern, SurvivesHostilePatterns) {
  for (const char* source :
       {"[a", "a%", "(a", "a)", "%1", "(%1)", "%0", "%b(", "%fa", "[a-", "[%"}) {
    EXPECT_FALSE(Pattern::Compile(source)) << source;
  }
  EXPECT_FALSE(Pattern::Compile(std::string(100'000, '.')));
  EXPECT_FALSE(Pattern(".*.*.*.*.*.*.*.*.*.*.-.-.-b").FoundIn(std::string(200, 'a')));
}

TEST(Encoding, MatchesTheStandardsExamples) {
  const std::array<const char*, 3> cases[] = {{"", "", ""},
                                              {"f", "Zg==", "my"},
                                              {"fo", "Zm8=", "mzxq"},
                                              {"foo", "Zm9v", "mzxw6"},
                                              {"foobar", "Zm9vYmFy", "mzxw6ytboi"},
                                              {"\xFB\xFF", "+/8=", "7p7q"}};
  for (const auto& [bytes, as64, as32] : cases) {
    EXPECT_EQ(base64::Encode(bytes), as64);
    EXPECT_EQ(base64::Decode(as64), bytes);
    EXPECT_EQ(base64::Decode(base64::EncodeUrlSafe(bytes)), bytes);
    EXPECT_EQ(base32::Encode(bytes), as32);
    EXPECT_EQ(base32::Decode(as32), bytes);
  }
  EXPECT_EQ(base64::Decode("Zm9v\r\nYmFy\n"), "foobar");
  for (const char* text : {"Z", "Zg=a", "Z*=="}) EXPECT_EQ(base64::Decode(text), std::nullopt);
  EXPECT_EQ(base32::Decode("m1"), std::nullopt);
  EXPECT_EQ(hex::Decode("abc"), std::nullopt);
}

TEST(Url, EncodesAndDecodes) {
  EXPECT_EQ(url::Encode("é a/+~", "/"), "%C3%A9%20a/%2B~");
  EXPECT_EQ(url::EncodeForm("a b+"), "a+b%2B");
  EXPECT_EQ(url::Decode("%zz+%2f%4"), "%zz+/%4");
  EXPECT_EQ(url::ParseQuery("a=1+%26=&&b"), (Record{{"a", "1 &="}, {"b", ""}}));
  EXPECT_EQ(url::WithQuery("/p?x=1#top", {{"q", "a&b"}, {"n", 2}, {"list", List{}}}),
            "/p?x=1&q=a%26b&n=2#top");
}

TEST(Url, TakesAddressesApartOrRefusesThem) {
  const url::Parts parts = url::Parse("HTTP://[::1]:81/a%2Fb?x=/1#y?").value();
  EXPECT_EQ(std::tie(parts.scheme, parts.host, parts.port, parts.fragment),
            std::tuple("http", "::1", 81, "y?"));
  EXPECT_EQ(parts.Target(), "/a%2Fb?x=/1");
  EXPECT_TRUE(url::Parse("https://A.b?x")->SameOrigin(*url::Parse("https://a.b:443/c")));
  for (const char* address : {"a.b/c", "http://", "http://good@evil/", "http://good:1@evil/",
                              "http://evil\\.good/", "http://a:70000", "http://[::1"}) {
    EXPECT_FALSE(url::Parse(address)) << address;
  }
}

TEST(Utf8, WalksAnyBytes) {
  const std::string text = "aé世😀";
  EXPECT_EQ(utf8::Decode(text), U"aé世😀");
  EXPECT_EQ(utf8::Encode(U"aé世😀"), text);
  EXPECT_EQ(utf8::Sub(text, 1, 2), "é世");
  EXPECT_EQ(utf8::Sub(text, 9), "");
  EXPECT_TRUE(utf8::IsValid(text + "\uFFFD"));
  for (const std::string stray :
       {"\x80", "\xC0\x80", "\xE4\xB8", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(utf8::IsValid(stray));
    EXPECT_EQ(utf8::Length(stray + "a"), stray.size() + 1);
    EXPECT_TRUE(utf8::IsValid(utf8::Repair(stray)));
  }
}

}  // namespace
}  // namespace tovimar
