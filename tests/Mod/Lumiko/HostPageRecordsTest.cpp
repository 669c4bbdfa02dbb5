#include "Mod/Lumiko/cellar/Areas/HostPageRecords.h"
#include "Mod/Lumiko/filters/HostHooks.h"
#include "engine/data/Json.h"
#include "host/core/Filters.h"
#include "host/ui/HostPages.h"
#include "host/ui/PageManager.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::lumiko {
namespace {

class HostPageRecordsTest : public test::HostTest {
 protected:
  void SetUp() override {
    StartHost<>();
    // The host asks through the client's host hooks, which ask these modules.
    HostHooks::Init(owner_);
    RegisterHostPageRecords(owner_);
  }
  Lifetime owner_;
};

TEST_F(HostPageRecordsTest, EachPageHasItsOwnWindow) {
  struct Row {
    Record record;
    const char* url;
    bool destroyOnClose;
    bool clickThrough;
    const char* align;
    std::vector<double> rect;
  };
  const std::vector<Row> rows = {
      // Their cards are the templates'; each window is the shade over the whole screen.
      {LumikoInventoryPage::PageParams(),
       "Mod/Lumiko/cellar/Areas/InventoryPage.html",
       false,
       false,
       "_fi",
       {0, 0, 0, 0}},
      {LumikoSkinPage::PageParams(),
       "Mod/Lumiko/cellar/Areas/SkinPage.html",
       true,
       false,
       "_fi",
       {0, 0, 0, 0}},
      {LumikoSystemSettingsPage::PageParams(),
       "Mod/Lumiko/cellar/Areas/SystemSettingsPage.html",
       true,
       false,
       "_fi",
       {0, 0, 0, 0}},
      {LumikoChestPage::PageParams(),
       "Mod/Lumiko/cellar/GUI/ChestPage.html",
       true,
       false,
       "_fi",
       {0, 0, 0, 0}},
      {LumikoEnterTextDialog::PageParams(),
       "Mod/Lumiko/cellar/GUI/EnterTextDialog.html",
       true,
       false,
       "_ctt",
       {0, 20, 640, 280}},
      {LumikoMovieText::PageParams(),
       "Mod/Lumiko/cellar/GUI/Movie/MovieText.html",
       true,
       false,
       "_fi",
       {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    const Value record = row.record;
    SCOPED_TRACE(row.url);
    EXPECT_EQ(record["url"], Value(row.url));
    EXPECT_EQ(record["isShowTitleBar"], Value(false));
    EXPECT_EQ(record["directPosition"], Value(true));
    EXPECT_EQ(record["DestroyOnClose"], Value(row.destroyOnClose));
    EXPECT_EQ(record["click_through"], Value(row.clickThrough));
    EXPECT_EQ(record["align"], Value(row.align));
    EXPECT_EQ((std::vector<double>{*record["x"].ToNumber(), *record["y"].ToNumber(),
                                   *record["width"].ToNumber(), *record["height"].ToNumber()}),
              row.rect);
  }
  EXPECT_EQ(Value(LumikoEnterTextDialog::PageParams())["app_key"], Value());
  EXPECT_EQ(Value(LumikoMovieText::PageParams())["zorder"], Value(100));
}

TEST_F(HostPageRecordsTest, TheTextEntryIgnoresTheHostsPlacement) {
  const Record placed = LumikoEnterTextDialog::PageParams(
      Record{{"align", "_lt"}, {"x", 5}, {"y", 6}, {"width", 70}, {"height", 80}});
  EXPECT_EQ(json::Encode(placed), json::Encode(LumikoEnterTextDialog::PageParams()));

  std::optional<std::string> typed;
  host::EnterTextDialog::ShowPage(
      "你叫什么？", [&](auto text) { typed = text; }, Record{{"align", "_lt"}, {"x", 5}});
  const auto page = host::FindPage(host::EnterTextDialog::kPageName);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->TemplatePath(), "Mod/Lumiko/cellar/GUI/EnterTextDialog.html");
  EXPECT_EQ(page->Params().align, gui::Anchor::CenterTop);
  EXPECT_EQ(page->Params().rect.y, 20);
  EXPECT_TRUE(page->Params().isTopLevel);
  page->SetValue("answer", "小明");
  page->Invoke("ok");
  Settle();
  EXPECT_EQ(typed, "小明");
}

TEST_F(HostPageRecordsTest, SettingsSwitchesGetTheOnOrTheOffPictureAndTheFilterAnswersFalse) {
  const auto page = std::make_shared<host::Page>(host::PageParams{});
  EXPECT_EQ(host::ApplyFilters("SystemSettingsPage.CheckBoxBackground", {Value(page), "a", true}),
            Value(false));
  host::ApplyFilters("SystemSettingsPage.CheckBoxBackground", {Value(page), "b", false});
  EXPECT_EQ(page->GetText("a_background"), LumikoSystemSettingsPage::kSwitchOn);
  EXPECT_EQ(page->GetText("b_background"), LumikoSystemSettingsPage::kSwitchOff);

  // The host's own page, in the client's window, toggles a switch and is drawn again.
  host::SystemSettingsPage::ShowPage();
  const auto settings = host::FindPage(host::SystemSettingsPage::kPageName);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->TemplatePath(), "Mod/Lumiko/cellar/Areas/SystemSettingsPage.html");
  const auto row = [&] {
    const Value rows = settings->GetValue("switches");
    return Value(rows.Items().front());
  };
  ASSERT_EQ(row()["name"], Value("first_person"));
  EXPECT_EQ(row()["on"], Value(false));
  EXPECT_EQ(row()["background"], Value(LumikoSystemSettingsPage::kSwitchOff));
  settings->Invoke("toggle", {Value("first_person")});
  EXPECT_EQ(row()["on"], Value(true));
  EXPECT_EQ(row()["background"], Value(LumikoSystemSettingsPage::kSwitchOn));
  EXPECT_EQ(row()["drawn"], Value(true));
}

TEST_F(HostPageRecordsTest, TheMovieTextWindowTellsTheHostWhenItCloses) {
  host::MovieText::SetText("第一行");
  auto page = host::FindPage(host::MovieText::kPageName);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->TemplatePath(), "Mod/Lumiko/cellar/GUI/Movie/MovieText.html");
  EXPECT_EQ(page->GetText("text"), "第一行");
  page->CloseWindow();
  Settle();
  host::MovieText::SetText("第二行");
  page = host::FindPage(host::MovieText::kPageName);
  ASSERT_TRUE(page) << "the close was heard, so the next line opens it again";
  EXPECT_EQ(page->GetText("text"), "第二行");
  host::MovieText::SetText("");
  Settle();
  EXPECT_FALSE(host::FindPage(host::MovieText::kPageName));
}

}  // namespace
}  // namespace tovimar::lumiko
