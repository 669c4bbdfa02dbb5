/*
 * These tests drive pages of the older component system in a running host and judge them mostly by
 * the texts they show. Most go through OpenComponent, which writes a page into the data folder and
 * has Open show it in a new Ui; the tests then click, type and advance the clock before they read
 * the result. The message and region pages are opened by the page module instead, so these tests
 * set window_ and leave ui_ empty. RegionPage reuses the helpers but starts the host with a second
 * mod.
 */
#include "Mod/DivivurOravEroruvAra/App/ui/Trash/trash/ComponentBackup.h"
#include "Mod/DivivurOravEroruvAra/App/ui/page.h"
#include "Mod/DivivurOravEroruvAra/App/ui/ui.h"
#include "Mod/DivivurOravEroruvAra/main.h"
#include "Mod/VudodUrove/VudodUrove.h"
#include "engine/script/Binding.h"
#include "engine/script/Script.h"
#include "host/world/Game.h"
#include "tests/support/host/CodeBlocks.h"
#include "tests/support/host/HostTest.h"
#include "tests/support/local/LocalPlatform.h"
#include "tests/support/ui/UiTest.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

using namespace ruz::early;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class EarlierComponents : public HostTest, protected UiDriver {
 protected:
  void SetUp() override {
    environment_.settings["platform_url"] = platform_.Url();
    // A block that opens the first page loads the UI library within its own time slice, which
    // takes more than a player's second on a busy machine under the sanitizers; these tests are
    // about the pages, and a slice is still kept.
    environment_.settings["code_block_time_limit"] = "30";
    // Restart follows the settings so that the runtime comes up with them, and the mod is started
    // in that new runtime.
    Restart();
    StartHost<ruz::DivivurOravEroruvAra>();
  }
  void TearDown() override {
    // The Ui and its window are let go while the host they were made in still runs;
    // HostTest::TearDown comes last.
    ui_.reset();
    window_.reset();
    HostTest::TearDown();
  }

  // Each call makes a new Ui, so nothing a test sees after a second Open can come from the old Ui
  // object. The record g reaches the page as G.
  void Open(const std::string& url, Record g = {}) {
    ui_ = Ui::New();
    window_ = ui_->ShowWindow(Record{{"url", url}, {"G", std::move(g)}});
  }
  // The page is always page.html, overwritten at each call, which lets a test name it in its own
  // code. Body and code are arguments and not the format string, so their {{...}} arrive in the
  // page as written.
  void OpenComponent(std::string_view body, std::string_view code = {}) {
    WriteFile(data_ / "page.html",
              fmt::format("<template>{}</template>\n<script>\n{}\n</script>", body, code));
    Open("page.html");
  }

  LocalPlatform platform_;
  std::shared_ptr<Ui> ui_;
};

TEST_F(EarlierComponents, AWorldsPageGrowsItsListAFifthOfASecondAfterAClick) {
  EnterNewWorld();
  RunCodeBlock("require('Mod/DivivurOravEroruvAra/App/ui/page').Show()");
  Advance(1s);
  Click("添加一行");
  // The click's row is due at 200 ms: still absent after 199 ms, there one millisecond later.
  Advance(199ms);
  EXPECT_THAT(ShownTexts(), Not(Contains("2. Tovimar")));
  Advance(1ms);
  EXPECT_THAT(ShownTexts(), Contains("2. Tovimar"));
  Screenshot("earlier-components");

  Use<host::Game>().Exit();
  EXPECT_THAT(ShownTexts(), IsEmpty());
}

TEST_F(EarlierComponents, DirectivesFollowThisSystemsRules) {
  // The loop runs before the condition and key counts its passes, so dropping n = 2 leaves "3:3",
  // not "2:3". What follows the dot in list.ignored has no effect, and an unknown name shows as
  // nothing. An unknown tag takes its children with it, and a condition that does not compile
  // hides only its own element. A false in the page's scope does not hide the global value.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"<p v-for='n in 3' v-if='n ~= 2'>{{key}}:{{n}}</p>", {"1:1", "3:3"}},
      {"<p v-for='(word, at) in list.ignored'>{{at}}{{word}}{{missing}}</p>", {"1a", "2b"}},
      {"<nothing><p>lost</p></nothing><p v-if='1 +'>broken</p><p>kept</p>", {"kept"}},
      {"<p>{{shadowed}}</p>", {"outer"}}};
  for (const auto& [body, shown] : cases) {
    OpenComponent(body, "list = {'a', 'b'} GetGlobalScope().shadowed = 'outer' shadowed = false");
    EXPECT_EQ(ShownTexts(), shown) << body;
    ui_->CloseWindow();
  }
}

TEST_F(EarlierComponents, BindingsStartAgainFromTheTemplateAndElementsAreReused) {
  OpenComponent(R"x(<div id="box" ref="box" class="x" v-bind:class="{'a', b = on}"
                        style="width:10px" v-bind:style="'height:' .. height .. 'px'"/>
                   <input id="field"/>
                   <p v-for="n in 2" v-on:click="Choose(n)">row{{n}}</p>)x",
                "height = 5 function Choose(n) height = n * 10 on = GetRef('box') ~= nil end");
  // The text is typed before the click that changes the page, so finding it afterwards shows that
  // the input element outlived the update.
  Click("field");
  Type("typed");
  // Choose(2) sets height to 20 and, as the ref is found, on to true. The bound parts are added to
  // the template's own class and style, not to the last result; otherwise the style would still
  // hold the first height:5px.
  Click("row2");
  Advance(200ms);
  EXPECT_EQ(ById("box").GetAttrValue("class"), "x a b ");
  EXPECT_EQ(ById("box").GetAttrValue("style"), "width:10px;height:20px");
  EXPECT_EQ(BoxOf("box").height, 20);
  EXPECT_EQ(Eval("ui:GetWindow():GetElementById('field'):GetValue()"), "typed");
}

// The title is bound in the author's scope and gives "author", while {{who}} inside the head slot
// gives the slot's own attribute, "slot". The unnamed slot takes "first" alone: "second" is
// dropped, and the fallback "unused" is not shown.
TEST_F(EarlierComponents, SlotsTakeTheFirstFittingChildAndCannotSeeItsAuthorsScope) {
  WriteFile(
      data_ / "card.html",
      "<template><Slot name='head' who='slot'/><p>{{title}}</p><Slot>unused</Slot></template>");
  OpenComponent(R"(<Card v-bind:title="who"><p>first</p><p>second</p>
                   <p v-slot:head="">{{who}}</p></Card>)",
                "who = 'author' RegisterComponent('Card', 'card.html')");
  EXPECT_THAT(ShownTexts(), ElementsAre("slot", "author", "first"));
}

TEST_F(EarlierComponents, AComponentThatIncludesItselfIsReported) {
  // OpenComponent writes this body to page.html, so registering that file as Me makes the page its
  // own child.
  OpenComponent("<Me/>", "RegisterComponent('Me', 'page.html')");
  EXPECT_THAT(log_.Text(), HasSubstr("includes itself"));
}

TEST_F(EarlierComponents, ClosingDropsTheGlobalScopeButNotTheSessionStorage) {
  OpenComponent("", "GetGlobalScope().x = 1 SessionStorage:SetItem('y', 2)");
  // Open passes no position or size, so this rectangle is the default one.
  EXPECT_EQ(window_->GetScreenPosition(), (gui::Rect{340, 110, 600, 500}));
  ui_->CloseWindow();
  // Read from the same Ui, so it is the closing that emptied the scope. The next OpenComponent
  // makes a new Ui, and the stored 2 outlives that as well.
  EXPECT_EQ(ui_->GetGlobalScope()->Get("x"), Value());
  OpenComponent("<p>{{SessionStorage:GetItem('y')}}</p>");
  EXPECT_THAT(ShownTexts(), ElementsAre("2"));
}

TEST_F(EarlierComponents, TheOlderParsersTreatLoopsAndTextsTheirOwnWay) {
  constexpr char kBody[] = "<p v-for='n in 2' v-if='n > 1'>{{n}}</p><p v-for='n in 1'>k{{key}}</p>";
  // The parser is chosen before the page is opened. Both parsers apply v-if to each pass, leaving
  // "2", but this one shows "k{{key}}" as written where the recursive one gives "k1".
  Use<Registry>().parser = ComponentBackup::ParseXmlNode;
  OpenComponent(kBody);
  EXPECT_THAT(ShownTexts(), ElementsAre("2", "k{{key}}"));
  ui_->CloseWindow();
  Use<Registry>().parser = ComponentBackup::ParseXmlNodeRecursive;
  OpenComponent(kBody);
  EXPECT_THAT(ShownTexts(), ElementsAre("2", "k1"));
}

TEST_F(EarlierComponents, TheUserPagesLoadAUsersWorlds) {
  platform_.AddUser("alice");
  for (int i = 0; i < 12; ++i)
    platform_->Publish("alice", fmt::format("world{}", i), {{"revision.xml", "1"}});
  // The network is waited for first, then the clock moves 200 ms so that the page can show what
  // arrived.
  const auto worldsShown = [&] {
    WaitForNetwork();
    Advance(200ms);
    return std::ranges::count_if(ShownTexts(),
                                 [](auto& text) { return text.starts_with("world"); });
  };
  Open("%ui%/Page/UserInfoPage.html", {{"username", "alice"}});
  EXPECT_EQ(worldsShown(), 10);
  Screenshot("earlier-user-page");
  // The first call brings the two worlds left after the first ten. The second finds no more, and
  // must not show any world twice.
  for (int more = 0; more < 2; ++more) {
    ui_->GetGlobalScope()->Get("NextPageProjectList").Call();
    EXPECT_EQ(worldsShown(), 12);
  }
  EXPECT_EQ(platform_.Count("GET", "x-page="), 2);
  ui_->CloseWindow();

  Open("%ui%/Example/Example.html", {{"username", "alice"}});
  EXPECT_EQ(worldsShown(), 12);
  Screenshot("earlier-example-page");
}

TEST_F(EarlierComponents, TheMessagePageAnswersOnceAndCloses) {
  int confirmed = 0;
  // The callback holds a reference to confirmed, so the count shows that one click answers exactly
  // once.
  const Value confirm = script::Wrap([&] { ++confirmed; });
  window_ = ruz::page::ShowMessageBoxPage(
      Record{{"title", "删除"}, {"text", "删除这个世界？"}, {"confirm", confirm}});
  Settle();
  EXPECT_THAT(ShownTexts(), testing::IsSupersetOf({"删除", "删除这个世界？", "确定", "取消"}));
  Screenshot("earlier-message-box");
  Click("确定");
  Settle();
  EXPECT_EQ(confirmed, 1);
  EXPECT_FALSE(window_->GetNativeWindow());
}

/// The page module's region page, whose regions come from the world-sharing mod.
class RegionPage : public EarlierComponents {
 protected:
  // This replaces the base SetUp instead of calling it, since the base would start the host with
  // the first mod alone.
  void SetUp() override {
    environment_.settings["platform_url"] = platform_.Url();
    Restart();
    StartHost<ruz::DivivurOravEroruvAra, vudod::VudodUrove>();
  }
  // A pick may load the next level over the network, so the page is settled only after the answers
  // are in.
  void Choose(std::string_view control) {
    Click(control);
    WaitForNetwork();
    Settle();
  }
};

TEST_F(RegionPage, ARegionIsPickedLevelByLevel) {
  Value region;
  Value all;
  const Value confirm = script::Wrap([&](const Value& narrowest, const Value& picked) {
    region = narrowest;
    all = picked;
  });
  window_ = ruz::page::ShowUserRegionUpdatePage(Record{{"confirm", confirm}});
  WaitForNetwork();
  Settle();
  // Confirming with nothing picked yields no region and leaves the page open, as the picks below
  // go on in it.
  Choose("confirm");
  EXPECT_EQ(region, Value());
  // The names alternate: a picker's label opens it, the next name is the entry chosen in it.
  for (const char* pick : {"省", "浙江省", "市", "杭州市", "区（县、镇、街道）", "西湖区"})
    Choose(pick);
  EXPECT_THAT(ShownTexts(), Contains("浙江省 / 杭州市 / 西湖区"));
  Screenshot("user-region");

  // A province of its own empties the pickers below it.
  Choose("province");
  Screenshot("user-region-list");
  for (const char* pick : {"广东省", "市", "广州市"}) Choose(pick);
  EXPECT_THAT(ShownTexts(), Contains("广东省 / 广州市"));
  Choose("confirm");
  // With no area picked, the narrowest region is the city. The area is empty although 西湖区 was
  // picked earlier, because the change of province cleared it.
  EXPECT_EQ(region["id"], 4401);
  EXPECT_EQ(all["province"]["name"], "广东省");
  EXPECT_EQ(all["area"], Value());
  EXPECT_FALSE(window_->GetNativeWindow());
}

}  // namespace
}  // namespace tovimar::test
