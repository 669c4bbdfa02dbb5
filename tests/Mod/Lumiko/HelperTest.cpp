#include "Mod/Lumiko/database/Bookmark.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/util/Table.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::lumiko {
namespace {

using testing::ElementsAre;

TEST(Utils, FormatsSizesAndEncodesTexts) {
  const struct {
    Value size;
    std::optional<std::string_view> unit;
    std::string text;
  } sizes[] = {
      {1.5 * 1048576, {}, "1.5M"},
      {1048576, {}, "1M"},
      {0, {}, "0M"},
      {"1536", "KB", "1.5KB"},
      {"", {}, "0"},
      {Value(), {}, "0"},
      {10, "MB", "0"},
      {5 * 1024 + 5, "KB", "5KB"},
  };
  for (const auto& c : sizes) EXPECT_EQ(Utils::FormatFileSize(c.size, c.unit), c.text) << c.size;

  EXPECT_EQ(Utils::UrlEncode("a b&c"), "a+b%26c");
  EXPECT_EQ(Utils::EncodeURIComponent("a b&c"), "a%20b%26c");
  EXPECT_EQ(Utils::EncodeURIComponent("\n~.-_"), "%0D%0A~.-_");
  EXPECT_EQ(Utils::EncodeURIComponent("中"), "%E4%B8%AD");
  EXPECT_EQ(Utils::Implode(",", List{"a", "b", "c"}), "a,b,c");
  EXPECT_EQ(Utils::Implode("", List{1, 2, Value(), 3}), "12");
}

TEST(Utils, ComparesTablesOneSided) {
  EXPECT_FALSE(Utils::IsEquivalent(Record{{"a", false}}, Record{{"a", false}}));
  EXPECT_FALSE(Utils::IsEquivalent(List{1, 2}, List{1, 2, 3}));
  EXPECT_FALSE(Utils::IsEquivalent(Record{{"a", 1}}, Value(1)));
  EXPECT_TRUE(Utils::IsEquivalent(Record{{"a", Record{{"b", 1}}}},
                                  Record{{"a", Record{{"b", 1}, {"c", 2}}}, {"d", 3}}));
}

class UtilsTime : public test::RuntimeTest {};

TEST_F(UtilsTime, ReadsAServersIsoTimeAsLocalWithEightHoursAdded) {
  for (const auto offset : {8h, -5h}) {
    environment_.utcOffset = offset;
    Restart();
    EXPECT_EQ(Utils::UnifiedTimestampFormat("2020-05-27T07:10:13Z"),
              Utils::UnifiedTimestampFormat("2020-05-27 07-10") + 28'800);
    EXPECT_EQ(Utils::DatetimeToTimestamp("2020-05-27 07:10:00"),
              Utils::UnifiedTimestampFormat("2020-05-27 07-10"));
  }
  EXPECT_EQ(Utils::UnifiedTimestampFormat("Today"), 0);
}

class UtilsWindow : public test::HostTest {
 protected:
  void SetUp() override { StartHost(host::Mods{}); }
};

TEST_F(UtilsWindow, CentresByDefaultAndForgetsItsPageEntryWhenClosed) {
  constexpr char kUrl[] = "Mod/Lumiko/cellar/Common/MsgBox/Dialog.html";
  const auto page = Utils::ShowWindow({.url = kUrl, .name = "Probe", .width = 600, .height = 400});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Params().rect, (gui::Rect{-300, -200, 600, 400}));
  EXPECT_EQ(page->Params().align, gui::Anchor::Center);
  EXPECT_TRUE(page->Params().allowDrag);
  Use<Store>().Set("page/Probe", page);
  page->CloseWindow();
  Settle();
  EXPECT_TRUE(Use<Store>().Get("page/Probe").IsNil());

  const auto fixed = Utils::ShowWindow(
      {.url = kUrl, .name = "Fixed", .width = 600, .height = 400, .x = 100, .allowDrag = false});
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->Params().rect.x, -50);
  EXPECT_FALSE(fixed->Params().allowDrag);
}

TEST_F(UtilsWindow, AProjectRecordOfAnEarlierRunIsReadFromLocalData) {
  namespace CacheProjectId = database::CacheProjectId;
  EXPECT_TRUE(CacheProjectId::SetProjectIdInfo(123, Record{{"name", "w"}}));
  StopHost();
  Restart();
  StartHost(host::Mods{});
  const auto info = CacheProjectId::GetProjectIdInfo(123);
  ASSERT_TRUE(info);
  EXPECT_EQ((*info)["pid"], Value(123));
  EXPECT_EQ((*info)["worldInfo"]["name"], Value("w"));
  EXPECT_FALSE(CacheProjectId::GetProjectIdInfo(124));
}

TEST(Table, WritesASharedRecordOnce) {
  const Value shared = Record{{"x", 1}};
  const Value record = Record{{"name", "a"}, {"one", shared}, {"two", shared}};
  const std::vector<std::string> lines = util::Table::Lines(record);
  const auto id = [](const Value& value) {
    return fmt::format("table: {}", static_cast<const void*>(&value.Fields()));
  };
  const Value& one = record["one"];
  // Entries sit the key's length and 8 deeper, the closing brace the length and 6.
  EXPECT_THAT(lines, ElementsAre(id(record) + " {",               //
                                 "  [name] => \"a\"",             //
                                 "  [one] => " + id(one) + " {",  //
                                 "             [x] => 1",         //
                                 "           }",                  //
                                 "  [two] => " + id(one) + " {",  //
                                 "             *" + id(one),      //
                                 "           }",                  //
                                 "}", ""));
  EXPECT_THAT(util::Table::Lines(7), ElementsAre("  7", ""));
}

}  // namespace
}  // namespace tovimar::lumiko
