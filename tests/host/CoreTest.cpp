#include "engine/data/Pattern.h"
#include "engine/gui/Container.h"
#include "engine/gui/Screen.h"
#include "host/core/CmdParser.h"
#include "host/core/CommandManager.h"
#include "host/core/GameLogic.h"
#include "host/core/GameMode.h"
#include "host/core/LocalData.h"
#include "host/core/ModManager.h"
#include "host/core/Shell.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/view/Hud.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::host {
namespace {

using test::HostTest;
using testing::ElementsAre;
using testing::HasSubstr;

/// The shape of a mod: what it registers ends with it, and its page is a model with handlers.
class Greeter : public ModBase {
 public:
  Greeter() : ModBase("Greeter", "Greets whoever types a name") {}

  void Init() override {
    lifetime_.Keep(GameLogic::GetFilters().AddFilter(
        "greeting", [](Args arguments) { return arguments[0].TextOr() + "!"; }));
    lifetime_.Keep(Use<CommandManager>().Register({.name = "greet", .handler = ShowForm}));
  }

 private:
  static Result<> ShowForm(const CommandCall&) {
    const auto page = ShowPage(PageParams::Centered("Greeter.html?who=a%26b", "Greeter", 300, 200));
    page->On("greet", [page] {
      GameLogic::AddBBS(ApplyFilters("greeting", {page->GetText("who")}).TextOr());
      page->CloseWindow();
    });
    return {};
  }

  Lifetime lifetime_;
};

TEST_F(HostTest, AModAddsFiltersCommandsAndPagesThatEndWithIt) {
  StartHost<Greeter>();
  ASSERT_TRUE(GameLogic::RunCommand("/greet"));
  const std::weak_ptr page = FindPage("Greeter");
  page.lock()->Invoke("greet");
  Settle();
  EXPECT_THAT(notices_, ElementsAre("a&b!"));
  EXPECT_TRUE(page.expired());

  StopHost();
  EXPECT_FALSE(GameLogic::RunCommand("/greet"));
  EXPECT_EQ(ApplyFilters("greeting", {"x"}), "x");
}

TEST_F(HostTest, FiltersPassEachAnswerOnAndIgnoreASecondAddition) {
  List seen;
  const Value answerFalse = MakeFunction([&](Args arguments) {
    seen.emplace_back(arguments.ToList());
    return false;
  });
  Filters& filters = Use<Filters>();
  const auto first = filters.AddFilter("f", answerFalse);
  filters.AddFilter("f", answerFalse).Cancel();
  const auto second = filters.AddFilter("f", [&](Args all) { seen.emplace_back(all.ToList()); });

  EXPECT_TRUE(ApplyFilters("f", {"offered", 2}).IsNil());
  EXPECT_EQ(Value(seen).ToString(), R"([["offered", 2], [false, 2]])");
  EXPECT_TRUE(IsClaimed("f"));
  EXPECT_FALSE(IsClaimed("other"));
}

/// Answers "greeting" in its own way, as a second client would.
class Welcomer : public ModBase {
 public:
  Welcomer() : ModBase("Welcomer", "Welcomes") {}

  void Init() override {
    lifetime_.Keep(GameLogic::GetFilters().AddFilter(
        "greeting", [](Args arguments) { return "welcome, " + arguments[0].TextOr(); }));
  }

  Lifetime lifetime_;
};

TEST_F(HostTest, AReservedHookAnswersOnlyItsOwner) {
  Use<Filters>().Reserve("greeting", "Welcomer");
  StartHost<Greeter, Welcomer>();
  EXPECT_EQ(ApplyFilters("greeting", {"ann"}), "welcome, ann");
  EXPECT_EQ(ApplyFilters("other", {"ann"}), "ann");
  EXPECT_TRUE(Use<Filters>().HasFilter("greeting"));

  Use<Filters>().Reserve("other", "Nobody");
  const auto hosts = Use<Filters>().AddFilter("other", [] { return "host"; });
  EXPECT_EQ(ApplyFilters("other", {"ann"}), "ann");
  EXPECT_FALSE(Use<Filters>().HasFilter("other"));
}

TEST(CmdParser, ReadsFromTheHeadAndLeavesWhatDoesNotFit) {
  CmdParser parser(R"( -s -force -12 12abc "a \"b\" c" on name=x rest  )");
  EXPECT_EQ(parser.ParseOptions(), (Record{{"s", true}, {"force", true}}));
  EXPECT_EQ(parser.ParseInt(), -12);
  EXPECT_FALSE(parser.ParseInt());
  EXPECT_EQ(parser.ParseWord(), "12abc");
  EXPECT_EQ(parser.ParseString(), R"(a "b" c)");
  EXPECT_EQ(parser.ParseBool(), true);
  EXPECT_FALSE(parser.ParseFormated(Pattern("rest")));
  EXPECT_EQ(parser.ParseFormated(Pattern("name=(%w+)")), "x");
  EXPECT_EQ(parser.Rest(), "rest  ");
  EXPECT_EQ(CmdParser(CmdParser::Quote(R"(a\ "b\)")).ParseString(), R"(a\ "b\)");
}

TEST_F(HostTest, CommandsObeyTheModeAndCannotRecurseForEver) {
  CommandManager& commands = Use<CommandManager>();
  int runs = 0;
  const auto again = [&](const CommandCall&) {
    ++runs;
    return commands.RunTyped("again");
  };
  const auto command = commands.Register({.name = "again", .modeDeny = "game", .handler = again});
  EXPECT_THAT(commands.RunTyped("/again").Message(), HasSubstr("嵌套过深"));

  runs = 0;
  Use<GameMode>().SetMode(GameMode::kGame);
  EXPECT_FALSE(commands.RunCommand("/again"));
  EXPECT_EQ(runs, 0);
}

TEST_F(HostTest, OnlyThePersonsCommandsOpenAnAddress) {
  StartHost();
  const auto open = [](const CommandCall& call) -> Result<> {
    Use<Shell>().OpenUrl(call.text);
    return {};
  };
  CommandManager& commands = Use<CommandManager>();
  const auto command = commands.Register({.name = "open", .handler = open});
  EXPECT_TRUE(commands.RunCommand("/open http://from.script/"));
  EXPECT_TRUE(commands.RunTyped("/open file:///etc/passwd"));
  EXPECT_TRUE(commands.RunTyped("/open http://typed/"));
  EXPECT_FALSE(Use<Shell>().OpenFolder("/etc"));
  EXPECT_THAT(opened_, ElementsAre("http://typed/"));
}

TEST_F(HostTest, LocalDataLastsAndADamagedFileIsLeftAlone) {
  const Value record = Record{{"flag", false}, {"list", List{}}};
  EXPECT_TRUE(Use<LocalData>().SaveLocalData("../a/b", record));
  test::WriteFile(data_ / "local_data/broken.json", "{\"half");
  Restart();
  StartHost();

  EXPECT_EQ(Use<LocalData>().LoadLocalData("../a/b"), record);
  EXPECT_EQ(Use<LocalData>().LoadLocalData("broken", 5), 5);
  EXPECT_FALSE(Use<LocalData>().SaveLocalData("broken", 6));
  EXPECT_EQ(test::ReadFile(data_ / "local_data/broken.json"), "{\"half");
  EXPECT_THAT(notices_, ElementsAre(HasSubstr("broken.json")));
}

TEST_F(HostTest, AModsWorldDataIsKeptByFolder) {
  Greeter mod;
  mod.SetWorldData("revision", 3, "worlds/a/");
  EXPECT_TRUE(mod.GetWorldData("revision", "worlds/b").IsNil());
  ASSERT_TRUE(mod.SaveWorldData("worlds/a"));
  EXPECT_EQ(Greeter().GetWorldData("revision", data_ / "worlds/a"), 3);
}

TEST_F(HostTest, EqualNoticesReplaceEachOtherAndExpire) {
  GameLogic::AddBBS("same");
  Advance(2s);
  GameLogic::AddBBS("same");
  Advance(2s);
  EXPECT_EQ(Use<Notices>().Shown().size(), 1u);
  Advance(1s);
  EXPECT_TRUE(Use<Notices>().Shown().empty());
}

/// Where the notice board's cards stand.
std::vector<gui::Rect> NoticeCards() {
  std::vector<gui::Rect> rects;
  for (const gui::Control& control :
       Use<gui::Screen>().Root().Find("NoticeBoard")->ListControls()) {
    rects.push_back(control.rect);
  }
  return rects;
}

TEST_F(HostTest, NoticesStackOutsideTheTitleOfTheWindowInFront) {
  StartHost();
  gui::Container& root = Use<gui::Screen>().Root();
  for (int i = 0; i < 5; ++i) GameLogic::AddBBS(fmt::format("notice {}", i));
  const auto alone = NoticeCards();
  ASSERT_EQ(alone.size(), 5u);
  for (std::size_t i = 1; i < alone.size(); ++i) EXPECT_GT(alone[i].y, alone[i - 1].Bottom());

  // A wide window lies underneath, a small one beside the middle, and the dialog in front.
  root.Add<gui::Container>("page")->Place({0, 0, 1280, 720});
  root.Add<gui::Container>("dialog")->Place({340, 130, 600, 400});
  root.Add<gui::Container>("aside")->Place({1000, 60, 200, 200});
  // The last leaves room below only where the item bar is.
  for (const gui::Rect dialogAt : {gui::Rect{340, 130, 600, 400}, gui::Rect{340, 20, 600, 680},
                                   gui::Rect{340, 80, 600, 560}}) {
    root.Find("dialog")->Place(dialogAt);
    const auto shown = NoticeCards();
    ASSERT_EQ(shown.size(), 5u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_TRUE(shown[i].Intersection({dialogAt.x, dialogAt.y, dialogAt.width, 56}).IsEmpty())
          << i;
      EXPECT_LE(shown[i].Bottom(), 720 - ItemBarReach()) << i;
      if (i > 0) {
        EXPECT_TRUE(shown[i].Intersection(shown[i - 1]).IsEmpty()) << i;
      }
    }
  }
}

TEST_F(HostTest, NoticesStandClearOfTheWindowsBesideTheMiddle) {
  StartHost();
  gui::Container& root = Use<gui::Screen>().Root();
  // A wallet at the top right, a group of buttons below it, and a wide notice and a narrow one.
  const gui::Rect wallet{700, 40, 560, 60};
  const gui::Rect group{900, 110, 300, 80};
  root.Add<gui::Container>("wallet")->Place(wallet);
  root.Add<gui::Container>("group")->Place(group);
  GameLogic::AddBBS("short");
  GameLogic::AddBBS(std::string(60, 'w'));
  const auto shown = NoticeCards();
  ASSERT_EQ(shown.size(), 2u);
  for (const gui::Rect& card : shown) {
    EXPECT_TRUE(card.Intersection(wallet).IsEmpty()) << card.y;
    EXPECT_TRUE(card.Intersection(group).IsEmpty()) << card.y;
  }
  // The narrow one keeps its place at the top; the wide one goes below both windows.
  EXPECT_LT(shown[0].y, wallet.Bottom());
  EXPECT_GE(shown[1].y, group.Bottom());

  // A window down the whole height leaves no room below it, and the card stays where it was, on
  // the screen, next below the first.
  root.Find("group")->Place({900, 0, 300, 720});
  const auto crowded = NoticeCards();
  ASSERT_EQ(crowded.size(), 2u);
  EXPECT_GT(crowded[1].y, crowded[0].Bottom());
  EXPECT_LT(crowded[1].y, 200);
}

/// A window as large as the screen with buttons in it, as a page that covers it shows its tabs, or
/// with texts.
class Tabs : public gui::Container {
 public:
  explicit Tabs(std::vector<gui::Rect> tabs, gui::Control::Kind kind = gui::Control::Kind::Button)
      : Container("tabs"), tabs_(std::move(tabs)), kind_(kind) {}

 private:
  void Describe(std::vector<gui::Control>& controls) const override {
    for (const gui::Rect& tab : tabs_) {
      controls.push_back({.kind = kind_, .name = "tab", .rect = ToScreen(tab)});
    }
  }

  std::vector<gui::Rect> tabs_;
  gui::Control::Kind kind_;
};

TEST_F(HostTest, NoticesStandBelowTheControlsTheyWouldHide) {
  StartHost();
  gui::Container& root = Use<gui::Screen>().Root();
  // A row of tabs where the first card would stand, and a button below that row.
  const gui::Rect tab{440, 40, 400, 60};
  const gui::Rect below{600, 110, 80, 40};
  root.Add<Tabs>(std::vector{tab, below})->Place(gui::Anchor::Fill, {});
  GameLogic::AddBBS("解锁成功");
  GameLogic::AddBBS("another");
  const auto shown = NoticeCards();
  ASSERT_EQ(shown.size(), 2u);
  for (const gui::Rect& card : shown) {
    EXPECT_TRUE(card.Intersection(tab).IsEmpty()) << card.y;
    EXPECT_TRUE(card.Intersection(below).IsEmpty()) << card.y;
  }
  EXPECT_GE(shown[0].y, below.Bottom());
  EXPECT_GT(shown[1].y, shown[0].Bottom());

  // A control down the whole height leaves no room below it: the card keeps its place.
  root.Find("tabs")->Remove();
  root.Add<Tabs>(std::vector{gui::Rect{440, 40, 400, 680}})->Place(gui::Anchor::Fill, {});
  EXPECT_LT(NoticeCards().front().y, 100);
}

TEST_F(HostTest, NoticesStandClearOfTheTextsOfThePageInFront) {
  StartHost();
  gui::Container& root = Use<gui::Screen>().Root();
  // A page's title, the heads of its table's columns, and a line in its body further down.
  const gui::Rect title{560, 70, 160, 30};
  const std::vector<gui::Rect> heads{{360, 120, 60, 24}, {480, 120, 60, 24}, {760, 120, 60, 24}};
  const gui::Rect line{500, 300, 280, 30};
  std::vector<gui::Rect> texts{title};
  texts.insert(texts.end(), heads.begin(), heads.end());
  texts.push_back(line);
  root.Add<Tabs>(texts, gui::Control::Kind::Text)->Place(gui::Anchor::Fill, {});
  GameLogic::AddBBS("网络开小差了，重试一下吧");
  GameLogic::AddBBS("another");
  const auto shown = NoticeCards();
  ASSERT_EQ(shown.size(), 2u);
  for (const gui::Rect& card : shown) {
    for (const gui::Rect& text : texts) EXPECT_TRUE(card.Intersection(text).IsEmpty()) << card.y;
  }

  // A page whose texts leave no room between them: the cards keep clear of its title alone.
  root.Find("tabs")->Remove();
  std::vector<gui::Rect> rows{title};
  for (double y = 100; y < 720; y += 30) rows.push_back({300, y, 680, 28});
  root.Add<Tabs>(rows, gui::Control::Kind::Text)->Place(gui::Anchor::Fill, {});
  for (const gui::Rect& card : NoticeCards()) {
    EXPECT_TRUE(card.Intersection(title).IsEmpty()) << card.y;
    EXPECT_LE(card.Bottom(), 720);
  }

  // Room below the texts for the first card but not for the second: neither is pushed off the
  // screen; both keep clear of the title.
  root.Find("tabs")->Remove();
  std::vector<gui::Rect> upper{title};
  for (double y = 100; y < 640; y += 30) upper.push_back({300, y, 680, 28});
  root.Add<Tabs>(upper, gui::Control::Kind::Text)->Place(gui::Anchor::Fill, {});
  const auto tight = NoticeCards();
  ASSERT_EQ(tight.size(), 2u);
  EXPECT_GT(tight[1].y, tight[0].Bottom());
  for (const gui::Rect& card : tight) {
    EXPECT_TRUE(card.Intersection(title).IsEmpty()) << card.y;
    EXPECT_LE(card.Bottom(), 720) << card.y;
  }

  // A popup in front of a page whose title shows above it, as a window of its own or as a card on
  // a canvas that shades the whole screen: the cards keep clear of that title too, and of the
  // popup's texts.
  const gui::Rect under{520, 56, 240, 30};
  const gui::Rect popup{390, 220, 500, 300};
  const gui::Rect popupTitle{560, 230, 160, 30};
  const gui::Rect popupLine{470, 400, 340, 30};
  for (const bool canvas : {false, true}) {
    for (const auto& window : std::vector(root.Children())) {
      if (window->Name() == "tabs") window->Remove();
    }
    root.Add<Tabs>(std::vector{under}, gui::Control::Kind::Text)->Place(gui::Anchor::Fill, {});
    if (canvas) {
      root.Add<Tabs>(std::vector{popupTitle, popupLine}, gui::Control::Kind::Text)
          ->Place(gui::Anchor::Fill, {});
    } else {
      root.Add<Tabs>(std::vector{gui::Rect{170, 10, 160, 30}, gui::Rect{80, 180, 340, 30}},
                     gui::Control::Kind::Text)
          ->Place(popup);
    }
    const auto behind = NoticeCards();
    ASSERT_EQ(behind.size(), 2u);
    for (const gui::Rect& card : behind) {
      for (const gui::Rect& text : {under, popupTitle, popupLine}) {
        EXPECT_TRUE(card.Intersection(text).IsEmpty()) << canvas << " " << card.y;
      }
    }
  }

  // Where the page under the popup leaves no room, the cards keep clear of the popup's texts alone.
  for (const auto& window : std::vector(root.Children())) {
    if (window->Name() == "tabs") window->Remove();
  }
  std::vector<gui::Rect> lines;
  for (double y = 0; y < 720; y += 30) lines.push_back({300, y, 680, 28});
  root.Add<Tabs>(lines, gui::Control::Kind::Text)->Place(gui::Anchor::Fill, {});
  root.Add<Tabs>(std::vector{gui::Rect{170, 10, 160, 30}}, gui::Control::Kind::Text)->Place(popup);
  const auto crowded = NoticeCards();
  ASSERT_EQ(crowded.size(), 2u);
  for (const gui::Rect& card : crowded) {
    EXPECT_TRUE(card.Intersection(popupTitle).IsEmpty()) << card.y;
    EXPECT_LE(card.Bottom(), 720);
  }
}

TEST_F(HostTest, NoticesBeginBelowAButtonThatHangsFromTheTopOfTheMiddle) {
  StartHost();
  gui::Container& root = Use<gui::Screen>().Root();
  // A lesson's unfold button at the top, taller than the menus, and a panel in front further down.
  const gui::Rect unfold{540, 0, 200, 70};
  root.Add<gui::Container>("unfold")->Place(unfold);
  root.Add<gui::Container>("panel")->Place({340, 400, 600, 200});
  GameLogic::AddBBS("someone came in");
  const auto cards = NoticeCards();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_TRUE(cards.front().Intersection(unfold).IsEmpty()) << cards.front().y;
  EXPECT_LT(cards.front().Bottom(), 400);

  // On a 4:3 screen the button hangs from the canvas, below the band.
  root.Find("unfold")->Place({540, 96, 200, 40});
  const auto below = NoticeCards();
  ASSERT_EQ(below.size(), 1u);
  EXPECT_GE(below.front().y, 136) << below.front().y;
}

TEST_F(HostTest, PagesToggleAndShareTheirRefreshes) {
  const PageParams params{.url = "a.html", .name = "a", .ifOpen = IfOpen::Toggle};
  const auto page = ShowPage(params);
  int fills = 0;
  page->OnRefresh([&] { ++fills; });
  for (const auto delay : {500ms, 10ms, 20ms}) page->Refresh(delay);
  Advance(1s);
  EXPECT_EQ(fills, 2);

  const auto inner = page->ShowSubPage("body", "b.html");
  page->Refresh();
  EXPECT_EQ(ShowPage(params), nullptr);
  Advance(1s);
  EXPECT_EQ(fills, 2);
  EXPECT_FALSE(inner->IsOpen());
}

TEST_F(HostTest, AMessageBoxAnswersOnceHoweverItCloses) {
  std::vector<DialogResult> results;
  const MessageBox box{.buttons = MessageBoxButtons::YesNo,
                       .callback = [&](DialogResult result) { results.push_back(result); }};
  const auto first = ShowMessageBox(box);
  const auto second = ShowMessageBox(box);
  first->Invoke("choose", {first->GetValue("buttons").At(0)["result"]});
  second->Invoke("close");
  first->CloseWindow();
  Settle();
  EXPECT_THAT(results, ElementsAre(DialogResult::Yes, DialogResult::Cancel));
}

}  // namespace
}  // namespace tovimar::host
