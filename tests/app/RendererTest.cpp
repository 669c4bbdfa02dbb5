/*
 * Opens small pages written as markup and checks what reaches the screen, what the page's values
 * become, and which handlers run. Most tests share one shape: a page is shown, its values are set
 * from the controller's side, a driver types, clicks or presses keys as a user would, and then
 * text, control rectangles or pixels are compared. Pixel and layout checks pause the driver
 * between a change and the look at its result. The last test turns from invented markup to the
 * templates in the asset folder and opens them one after another with no values set.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "app/console/Driver.h"
#include "app/renderer/PageRenderer.h"
#include "app/renderer/PageTemplate.h"
#include "app/renderer/PageWindow.h"
#include "engine/fs/Files.h"
#include "engine/gui/Screen.h"
#include "engine/gui/Theme.h"
#include "host/ui/ButtonLook.h"
#include "host/ui/KeyBindings.h"
#include "host/ui/PageManager.h"
#include "tests/support/app/PageChecks.h"
#include "tests/support/host/HostTest.h"

namespace tovimar::app {
namespace {

using host::PageParams;
using testing::HasSubstr;
using testing::Not;

// Fixture for tests that need a renderer from the start. A test whose settings must be in place
// before the renderer exists cannot use it, since the members are built before the test body runs.
class RendererTest : public test::HostTest {
 protected:
  // Wraps the content in a template element and overwrites any markup already in the parameters.
  // Content that needs a style block beside the template has to go to ShowPage directly. The
  // parameters are taken by value, so a caller's copy stays as it was.
  std::shared_ptr<host::Page> Show(std::string_view content, PageParams params = {}) {
    params.markup = fmt::format("<template>{}</template>", content);
    return host::ShowPage(std::move(params));
  }

  // Members are built in this order and destroyed in reverse: the driver goes first, then the
  // renderer, and the error check outlives both.
  test::PageErrorsFail pageErrors_;
  PageRenderer renderer_;
  Driver driver_{2s};
};

TEST_F(RendererTest, ValuesFlowBothWaysAndDataIsNeverMarkup) {
  const auto page = Show(R"(<input name="who"/><check name="agree">ok</check><p>[{{who}}]</p>
                            <button name="send" onclick="send">send</button>)");
  // Declared before the handler, which captures it by reference and fills it when the button is
  // pressed.
  List sent;
  // The value looks like both markup and an expression. It has to appear letter for letter, so
  // neither the tag is parsed nor 1+1 worked out.
  page->SetValue("who", "<b>{{1+1}}</b>");
  page->SetDefaultButton("send");
  page->On("send", [&] { sent = {page->GetValue("who"), page->GetValue("agree")}; });
  EXPECT_THAT(driver_.Text(), HasSubstr("[<b>{{1+1}}</b>]"));

  // Typing replaces the earlier value. Tab then moves from the input to the check box, Space ticks
  // it, and Enter presses the default button although the focus is not on it.
  ASSERT_TRUE(driver_.Type("who", "小明"));
  ASSERT_TRUE(driver_.Key("tab"));
  ASSERT_TRUE(driver_.Key("space"));
  ASSERT_TRUE(driver_.Key("enter"));
  EXPECT_EQ(Value(sent), Value(List{"小明", true}));
  EXPECT_THAT(driver_.Text(), HasSubstr("[小明]"));
}

// A controller that fills the page again sets what is gone to nothing, and the page shows nothing
// there: not the text, the count, the rows or the box's text of before.
TEST_F(RendererTest, AValueSetToNothingAmongOthersIsClearedOnScreen) {
  const auto page = Show(R"html(<p>tip[{{tip}}]</p><p v-if="count">count[{{count}}]</p>
      <input name="who"/><list v-bind:rows="rows" empty="no rows">
        <div v-for="row in rows">{{row}}</div></list>)html");
  // Gives all four names a value first, so that the checks after the clearing cannot pass merely
  // because nothing was ever shown.
  page->SetValues({{"tip", "正在获取..."}, {"count", 3}, {"who", "小明"}, {"rows", List{"甲行"}}});
  EXPECT_THAT(driver_.Text(), HasSubstr("tip[正在获取...]"));
  EXPECT_THAT(driver_.Text(), HasSubstr("count[3]"));
  EXPECT_THAT(driver_.Text(), HasSubstr("甲行"));

  // An empty optional must count as nothing just as an empty Value does, so one of the four names
  // is cleared this way.
  const std::optional<std::string> none;
  page->SetValues({{"tip", Value()}, {"count", none}, {"who", Value()}, {"rows", Value()}});
  for (const char* name : {"tip", "count", "who", "rows"})
    EXPECT_TRUE(page->GetValue(name).IsNil());
  EXPECT_THAT(driver_.Text(), HasSubstr("tip[]"));
  // The two paragraphs differ when cleared: the tip keeps its brackets around empty text, while
  // v-if takes the whole count paragraph away, brackets included.
  EXPECT_THAT(driver_.Text(), Not(HasSubstr("count[")));
  EXPECT_THAT(driver_.Text(), Not(HasSubstr("甲行")));
  EXPECT_THAT(driver_.Text(), HasSubstr("no rows"));
  EXPECT_THAT(driver_.Text(), Not(HasSubstr("小明")));

  // A record holds no member without a value, so it sets only what it holds.
  Record some;
  some.Set("count", 4);
  some.Set("tip", Value());
  // Gives the tip a text again before the record is applied. Had setting it to nothing in the
  // record left a trace there, this text would be wiped; instead it stays and only the count
  // changes to 4.
  page->SetValue("tip", "又一条");
  page->SetValues(some);
  EXPECT_THAT(driver_.Text(), HasSubstr("tip[又一条]"));
  EXPECT_THAT(driver_.Text(), HasSubstr("count[4]"));
}

TEST_F(RendererTest, ButtonsTakeTheBackgroundThatTheHostGivesThem) {
  Use<host::ButtonLook>().SetDefaultBackground("#ff0000", "#00ff00");
  Show(
      R"(<button name="go">go</button><button name="own" style="background-color: #0000ff">own</button>
          <button name="main" class="primary">main</button>)");
  // Reads one pixel of a button, 4 in from its left edge and halfway down, rather than at its
  // centre where the caption may lie.
  const auto colourIn = [&](std::string_view name) {
    driver_.Pause();
    const gui::Rect rect = driver_.Find(name).value().rect;
    return Use<gui::Screen>().Frame().At(static_cast<int>(rect.x) + 4,
                                         static_cast<int>(rect.y + rect.height / 2));
  };
  EXPECT_EQ(colourIn("go"), gui::Color::Rgb(0xff0000));
  EXPECT_EQ(colourIn("own"), gui::Color::Rgb(0x0000ff)) << "a page's own colour holds";
  EXPECT_NE(colourIn("main"), gui::Color::Rgb(0xff0000)) << "and so does a class's";
}

TEST_F(RendererTest, ACheckBoxGrowsWithItsTextAndItsLabelKeepsClear) {
  const auto page = Show(R"(<check name="small">ok</check>
                            <check name="large" style="font-size: 32px">ok</check>)");
  page->SetValues({{"small", true}, {"large", true}});
  driver_.Pause();
  // Tells whether the pixel at the given distance from the control's left edge, 6 above its
  // middle, has the accent colour of a ticked box. For the small one, 12 lies inside the box and
  // 20 beyond it; for the large one, 32 is still inside a box of 37.
  const auto filled = [&](std::string_view name, double across) {
    const gui::Rect rect = driver_.Find(name).value().rect;
    const double middle = rect.y + rect.height / 2;
    return Use<gui::Screen>().Frame().At(static_cast<int>(rect.x + across),
                                         static_cast<int>(middle - 6)) == gui::theme::kAccent;
  };
  EXPECT_TRUE(filled("small", 12));
  EXPECT_FALSE(filled("small", 20));
  // A box of 37 pixels beside the larger text, which its label and height make room for.
  EXPECT_TRUE(filled("large", 32));
  const gui::Rect large = driver_.Find("large").value().rect;
  EXPECT_GE(large.height, 37);
  // The box was set to true above, so one click has to bring it to false.
  EXPECT_TRUE(driver_.Click("large"));
  EXPECT_EQ(page->GetValue("large"), Value(false));
}

TEST_F(RendererTest, TheControllerOverridesWhatIsShownAndEnabled) {
  const auto page =
      Show(R"(<p name="note" hidden>secret</p><button name="go" onclick="go">go</button>)");
  int presses = 0;
  page->On("go", [&] { ++presses; });
  EXPECT_THAT(driver_.Text(), Not(HasSubstr("secret")));
  // Kept as a point so that the press on the disabled button can go straight to the screen,
  // without the driver looking the button up by name.
  const gui::Point button = driver_.Find("go").value().rect.Center();

  page->SetEnabled("go", false);
  driver_.Pause();
  Use<gui::Screen>().Click(button);
  EXPECT_EQ(presses, 0);

  // The markup hides the note, and the controller's word wins over that attribute. Enabling the
  // button again shows that the handler survived the time it was disabled.
  page->SetVisible("note", true);
  page->SetEnabled("go", true);
  EXPECT_THAT(driver_.Text(), HasSubstr("secret"));
  ASSERT_TRUE(driver_.Click("go"));
  EXPECT_EQ(presses, 1);
}

TEST_F(RendererTest, AClickOnAButtonLeavesTheKeysToTheWorldWhileTabStillReachesIt) {
  const auto page = Show(R"(<input name="who"/><button name="go" onclick="go">go</button>)");
  int presses = 0;
  page->On("go", [&] { ++presses; });
  // Puts the focus in the input, so that the click that follows has a focus to take away.
  ASSERT_TRUE(driver_.Type("who", "x"));
  ASSERT_TRUE(driver_.Click("go"));
  ASSERT_TRUE(driver_.Key("space"));
  ASSERT_TRUE(driver_.Key("enter"));
  EXPECT_EQ(presses, 1) << "Space and Return after a click do not press the button again";
  EXPECT_EQ(page->GetText("who"), "x") << "nor do they go into the box that had the focus";

  // The page has two controls that take the focus, the input first, so two Tabs end on the button
  // and Space presses it for the second time.
  ASSERT_TRUE(driver_.Key("tab"));
  ASSERT_TRUE(driver_.Key("tab"));
  ASSERT_TRUE(driver_.Key("space"));
  EXPECT_EQ(presses, 2);
}

TEST_F(RendererTest, ListsScrollPageAndHandTheirRowsToTheController) {
  const auto page = Show(R"html(
      <div style="height: 200px"><list v-bind:rows="rows" empty="nothing">
        <div v-for="row in rows" class="item" onclick="pick(row)">{{row.title}}</div></list></div>
      <pager current="1" count="2" onturn="turn"/>)html");
  List calls;
  // Both handlers record just their first argument: the row itself for a pick, and the page turned
  // to for the pager.
  for (const char* name : {"pick", "turn"})
    page->On(name, [&](Args all) { calls.push_back(all[0]); });
  EXPECT_THAT(driver_.Text(), HasSubstr("nothing"));

  List rows;
  // Twenty rows with numbers of two digits, so that no title is the beginning of another, as "row
  // 1" would be of "row 10".
  for (int i = 10; i < 30; ++i) rows.emplace_back(Record{{"title", fmt::format("row {}", i)}});
  page->SetValue("rows", rows);
  EXPECT_THAT(driver_.Text(), Not(HasSubstr("nothing")));
  // The list is held to 200 pixels, so a later row is clicked before the first one, which asks for
  // scrolling down and back up.
  ASSERT_TRUE(driver_.Click("row 19"));
  ASSERT_TRUE(driver_.Click("row 10"));
  ASSERT_TRUE(driver_.Click("next_page"));
  // The pager's current page is fixed at 1 in the markup and the handler does not change it, so
  // there is still no page before it.
  EXPECT_FALSE(driver_.Find("previous_page"));
  // Titles start at 10, so "row 19" is rows[9] and "row 10" is rows[0]. The pager hands over 2,
  // the page after the current 1.
  EXPECT_EQ(Value(calls), Value(List{rows[9], rows[0], 2}));
}

TEST_F(RendererTest, AnIncludeCanNameTheControlsOfWhatItIncludes) {
  // The attribute on the template is the default for ${code}, and an include that names its own
  // code overrides it. The label passes through a second include, so it must be filled in with the
  // outer file's code before the inner file uses it.
  ASSERT_TRUE(fs::WriteFile("parts/Code.html", R"(<template code="captcha">
      <include src="parts/Row.html" label="[${code}]"/><input name="${code}"/></template>)"));
  ASSERT_TRUE(fs::WriteFile("parts/Row.html", "<template><p>${label} ${unknown}</p></template>"));
  const auto page = Show(
      R"(<include src="parts/Code.html"/><include src="parts/Code.html" code="emailcaptcha"/>)");
  ASSERT_TRUE(driver_.Type("captcha", "12"));
  ASSERT_TRUE(driver_.Type("emailcaptcha", "34"));
  // Different digits in each box show that the two includes made separate controls. Had they
  // shared a name, the text would not join to 1234.
  EXPECT_EQ(page->GetText("captcha") + page->GetText("emailcaptcha"), "1234");
  // A name that nobody supplies stays on the page as it was written.
  EXPECT_THAT(driver_.Text(), HasSubstr("[captcha] ${unknown}"));
  EXPECT_THAT(driver_.Text(), HasSubstr("[emailcaptcha] ${unknown}"));
}

TEST_F(RendererTest, GroupsHandTheirChoicesToThePage) {
  const auto page = Show(R"(
      <checkboxgroup name="tags"><checkbox id="a" value="a"/><label for="a">A</label>
        <checkbox id="b" value="b"/><label for="b">B</label></checkboxgroup>
      <radiogroup name="level"><radio id="x" value="x"/><label for="x">X</label>
        <radio id="y" value="y"/><label for="y">Y</label></radiogroup>
      <p>[{{#tags}} {{level}}]</p>)");
  // With one tag chosen {{#tags}} gives the count 1, and the level gives its value, hence "[1 x]".
  page->SetValue("tags", List{"b"});
  page->SetValue("level", "x");
  EXPECT_THAT(driver_.Text(), HasSubstr("[1 x]"));

  // Clicks land on the labels, which act for the boxes they name. The tags go from b to a and b,
  // then to a alone as the second click unticks b. The radio group replaces x with y.
  ASSERT_TRUE(driver_.Click("A"));
  ASSERT_TRUE(driver_.Click("B"));
  ASSERT_TRUE(driver_.Click("Y"));
  EXPECT_EQ(page->GetValue("tags"), Value(List{"a"}));
  EXPECT_EQ(page->GetValue("level"), Value("y"));
  EXPECT_THAT(driver_.Text(), HasSubstr("[1 y]"));

  // Setting the value from the page must also reach the group's own state: one click on A now
  // unticks it and leaves b, where a group still holding the old choice of a alone would end up
  // empty.
  page->SetValue("tags", List{"a", "b"});
  ASSERT_TRUE(driver_.Click("A"));
  EXPECT_EQ(page->GetValue("tags"), Value(List{"b"}));
}

TEST_F(RendererTest, TagsThatAModAddsWorkInPages) {
  // The tag's script reads the count attribute into n, with 0 when it is absent, and the template
  // repeats the star n times.
  test::WriteFile(data_ / "stars.html", R"(<template><p>{{string.rep("*", n)}}</p></template>
      <script>n = GetAttrNumberValue("count", 0)</script>)");
  ruz::ui::Vue::Register("stars", "stars.html");
  Show(R"(<stars count="3"/><field label="f"><stars count="2"/></field>)");
  // Compares the whole text, so nothing else may be drawn: three stars, then the field's label,
  // then the two stars inside the field, each on its own line.
  EXPECT_EQ(driver_.Text(), "***\nf\n**\n");
}

TEST_F(RendererTest, AnInputsInlineColourWinsOverItsClassAndFollowsItsBinding) {
  // Goes to ShowPage directly because the style block has to stand beside the template, not within
  // it. With no tint set, the bound style falls back to #ffffff.
  const auto page = host::ShowPage({.markup = R"html(<template>
      <input name="bound" class="blue" v-bind:style="'color: ' .. (tint or '#ffffff')"/>
      <input name="literal" class="blue" style="color: #00ff00"/><input name="plain" class="blue"/>
      </template><style>.blue { color: #0000ff } .red { color: #ff0000 }</style>)html"});
  driver_.Pause();
  // Asks the control itself for its colour instead of sampling pixels, where the text's edges
  // could blend with what lies behind.
  const auto colour = [&](std::string_view name) {
    return renderer_.Windows().front()->GetElementsByName(name).front()->GetColor();
  };
  EXPECT_EQ(colour("bound"), gui::kWhite);
  EXPECT_EQ(colour("literal"), gui::Color::Rgb(0x00ff00));
  EXPECT_EQ(colour("plain"), gui::Color::Rgb(0x0000ff));

  page->SetValue("tint", "#ff9600");
  driver_.Pause();
  EXPECT_EQ(colour("bound"), gui::Color::Rgb(0xff9600));
  // Changes the class on the live control, past the page's values, to show that the colour is
  // worked out again from the new class.
  renderer_.Windows().front()->GetElementsByName("plain").front()->SetAttrValue("class", "red");
  driver_.Pause();
  EXPECT_EQ(colour("plain"), gui::Color::Rgb(0xff0000));
}

TEST_F(RendererTest, AModalPageBlocksThoseBelowUntilEscClosesIt) {
  Show(R"(<button name="below" onclick="close">below</button>)");
  driver_.Pause();
  // Remembers the corner before the dialog opens, as the measure for both the dimming and its
  // removal.
  const gui::Color corner = Use<gui::Screen>().Frame().At(2, 2);
  PageParams params = PageParams::Centered("", "dialog", 300, 200);
  params.isTopLevel = params.enableEscKey = true;
  const auto dialog = Show("<frame title='t'/>", params);
  driver_.Pause();
  EXPECT_FALSE(driver_.Find("below"));
  // Below a modal dialog the whole screen is dimmed.
  EXPECT_NE(Use<gui::Screen>().Frame().At(2, 2), corner);

  // After Esc the corner must look as before and the lower button take clicks again. That button's
  // own close then removes the last page, which leaves the screen's root with no children.
  ASSERT_TRUE(driver_.Key("esc"));
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(Use<gui::Screen>().Frame().At(2, 2), corner);
  ASSERT_TRUE(driver_.Click("below"));
  EXPECT_TRUE(Use<gui::Screen>().Root().Children().empty());
}

// Esc that no control takes closes the topmost window that it leaves, whether a host page or a
// window of the UI framework's own, however old each is.
TEST_F(RendererTest, EscClosesTheTopmostWindowThatItLeaves) {
  const auto below = Show("<p>below</p>", {.zOrder = 5, .enableEscKey = true});
  driver_.Pause();
  // Opened second but placed at 10, between the pages at 20 and 8. Opening order and stacking
  // order differ on purpose, so that closing by age would give other results than closing by
  // height.
  const auto framework = ruz::ui::Window::Open({.enableEscKey = true, .zorder = 10});
  const auto above = Show("<p>above</p>", {.zOrder = 20, .enableEscKey = true});
  const auto higher = Show("<p>higher</p>", {.zOrder = 8, .enableEscKey = true});
  driver_.Pause();
  // Hands the key straight to the host's key bindings, which stands for an Esc that no control has
  // taken.
  const auto escape = [] {
    gui::KeyEvent event{.key = gui::Key::Escape};
    host::HandleKeyBinding(event);
  };
  // The windows have to close from the top down: 20, then the framework's at 10, then 8, then 5,
  // one for each Esc.
  escape();
  EXPECT_FALSE(above->IsOpen());
  EXPECT_TRUE(framework->GetNativeWindow());
  escape();
  EXPECT_FALSE(framework->GetNativeWindow());
  EXPECT_TRUE(higher->IsOpen()) << "the newest page lies below the framework's window";
  escape();
  EXPECT_FALSE(higher->IsOpen());
  EXPECT_TRUE(below->IsOpen());
  escape();
  EXPECT_FALSE(below->IsOpen());

  // A dialog that holds the presses below it holds Esc too: what its shade covers stays open.
  const auto covered = Show("<p>covered</p>", {.zOrder = 5, .enableEscKey = true});
  // The dialog does not ask for Esc itself, yet its shade keeps the key from the page below, so
  // both stay open.
  const auto dialog = Show("<p>dialog</p>", {.zOrder = 10, .shade = gui::Color::Rgb(0, 0x80)});
  driver_.Pause();
  escape();
  EXPECT_TRUE(covered->IsOpen());
  EXPECT_TRUE(dialog->IsOpen());
}

TEST_F(RendererTest, ADialogThatFillsTheScreenDimsItOnceWhetherItsTemplateShadesOrNot) {
  Show(R"(<button name="below">below</button>)");
  // Samples 5 pixels in from the bottom right corner, away from the card of 200 by 100 that some
  // cases show.
  const auto pixel = [&] {
    driver_.Pause();
    const gui::Size screen = Use<gui::Screen>().GetSize();
    return Use<gui::Screen>().Frame().At(static_cast<int>(screen.width) - 5,
                                         static_cast<int>(screen.height) - 5);
  };
  const gui::Color bright = pixel();
  constexpr char kShaded[] =
      R"(<div style="width: 100%; height: 100%; background-color: #20408080"><p>x</p></div>)";
  constexpr char kCard[] = R"(<div style="width: 200px; height: 100px; background-color: #fff"/>)";
  // The template's own shade, on a page that waits for nothing.
  const auto plain = Show(kShaded);
  // The colour after exactly one layer of shade. If the host laid its own shade under a template
  // that already has one, the pixel would differ from this.
  const gui::Color once = pixel();
  plain->CloseWindow();
  ASSERT_NE(once, bright);

  struct Case {
    const char* content;
    PageParams params;
    // The exact colour expected at the sampled pixel, or empty where it is enough that the pixel
    // is no longer as bright as before.
    std::optional<gui::Color> shown;
  };
  for (const Case& shown : {
           // A question over the screen with a card in its middle: what it holds looks so.
           Case{kCard, {.isTopLevel = true}, std::nullopt},
           Case{kCard, {.shade = gui::Color::Rgb(0x204080, 0x80)}, std::nullopt},
           // A template that shades the screen itself is left to do it.
           Case{kShaded, {.isTopLevel = true}, once},
           Case{kShaded, {.shade = gui::Color::Rgb(0x204080, 0x80)}, once},
           Case{kShaded, {.isTopLevel = true, .designSize = gui::Size{1920, 1080}}, once},
       }) {
    const auto dialog = Show(shown.content, shown.params);
    if (shown.shown) {
      EXPECT_EQ(pixel(), *shown.shown) << shown.content;
    } else {
      EXPECT_NE(pixel(), bright) << shown.content;
    }
    EXPECT_FALSE(driver_.Find("below")) << shown.content;
    // Closing within the loop keeps the shades from piling up, and the check that follows proves
    // that each case starts from the undimmed screen.
    dialog->CloseWindow();
    EXPECT_EQ(pixel(), bright);
  }
}

TEST_F(RendererTest, ADesignSizeScalesThePageAndItsSubPage) {
  test::WriteFile(data_ / "inner.html", R"(<template><button name="inner" onclick="close"
      style="width: 100px; height: 40px">{{word}}</button></template>)");
  const auto page = Show(R"(<subpage name="body" class="fill" style="left: 200px; top: 100px"/>)",
                         {.designSize = gui::Size{2560, 1440}});
  // The query becomes the sub-page's values after percent decoding: a%26b arrives as a&b, and the
  // encoded ampersand does not start a second parameter.
  const auto inner = page->ShowSubPage("body", "inner.html?word=a%26b");
  EXPECT_EQ(driver_.Text(), "a&b\n");
  // The design of 2560 by 1440 is shown at half size. The slot at 200, 100 lands at 100, 50, and
  // the button of 100 by 40 becomes 50 by 20, so the scale reaches the sub-page too.
  EXPECT_EQ(driver_.Find("inner").value().rect, (gui::Rect{100, 50, 50, 20}));

  // The handler belongs to the sub-page, so close ends that alone and leaves the page around it
  // open.
  ASSERT_TRUE(driver_.Click("inner"));
  EXPECT_FALSE(inner->IsOpen());
  EXPECT_TRUE(page->IsOpen());
}

TEST_F(RendererTest, AShadeThatCoversTheDesignCanvasCoversTheWholeScreen) {
  // At 4:3 both axes follow the width, so the 16:9 canvas leaves bands above and below.
  Use<gui::Screen>().Resize({1024, 768});
  // On a width of 1024 the scale is 1024 / 1920, about 0.533, so 1080 becomes 576 and 192 of the
  // 768 rows are left over, 96 in each band when the canvas is centred.
  const auto scaling = [](gui::Size screen) {
    return gui::Size{screen.width / 1920, screen.width / 1920};
  };
  const auto pixel = [&](int x, int y) {
    driver_.Pause();
    return Use<gui::Screen>().Frame().At(x, y);
  };
  const gui::Color bright = pixel(10, 40);
  // States the canvas size as the page's rectangle, whereas the other parameters further down
  // leave the rectangle out and let the page fill its canvas.
  const PageParams canvas{
      .rect = {0, 0, 1920, 1080}, .designSize = gui::Size{1920, 1080}, .scaling = scaling};
  const auto card = Show(R"(<div style="width: 100%; height: 100%">
      <div style="width: 200px; height: 100px; background-color: #00ff00"/></div>)",
                         canvas);
  EXPECT_EQ(pixel(10, 40), bright) << "a page without a shade leaves the bands alone";
  card->CloseWindow();

  // As large as the canvas, or filling it.
  const PageParams filling{.designSize = gui::Size{1920, 1080}, .scaling = scaling};
  for (const PageParams& params : {canvas, filling}) {
    const auto shaded = Show(R"(<div style="width: 100%; height: 100%; background-color: #204080">
        <p>shaded</p></div>)",
                             params);
    // One point in the upper band, one in the lower and one in the middle of the canvas. The
    // colour is opaque, so it must match exactly at all three.
    for (const auto& [x, y] : {std::pair(10, 40), std::pair(1000, 740), std::pair(512, 384)}) {
      EXPECT_EQ(pixel(x, y), gui::Color::Rgb(0x204080)) << x << ", " << y;
    }
    shaded->CloseWindow();
    EXPECT_EQ(pixel(10, 40), bright);
  }
}

TEST_F(RendererTest, AFaultyTemplateIsReportedAndLeavesNoWindowBehind) {
  // Both faults here are provoked on purpose, so the fixture's check on page errors is told to let
  // them pass.
  pageErrors_.Allow();
  const auto missing = host::ShowPage({.url = "missing.html", .isTopLevel = true});
  Show(R"(<button onclick="nobody">x</button>)");
  // The missing file and the handler that no controller registered are looked for in the log only
  // after this pause.
  driver_.Pause();
  EXPECT_FALSE(missing->IsOpen());
  EXPECT_THAT(log_.Text(), HasSubstr("missing.html cannot be shown"));
  EXPECT_THAT(log_.Text(), HasSubstr("unknown handler \"nobody\""));
}

using EnglishRendererTest = test::HostTest;

TEST_F(EnglishRendererTest, EnglishFilesReplaceTheirPagesAndIncludesWhereThereAreAny) {
  // The language is set and the host restarted before the renderer and driver are made, which is
  // why they are locals here and not members of a fixture.
  environment_.settings["lang"] = "enUS";
  Restart();
  const test::PageErrorsFail pageErrors;
  PageRenderer renderer;
  Driver driver{2s};
  // The first page and its row have English files; the other page and its include have none. That
  // covers replacement and fallback, both for a page and for what it includes.
  for (const auto& [name, content] : {std::pair{"p.html", "中文<include src='row.html'/>"},
                                      {"p.en.html", "English<include src='row.html'/>"},
                                      {"row.html", "行"},
                                      {"row.en.html", "Row"},
                                      {"top.html", "上"},
                                      {"other.html", "<include src='top.html'/>"}}) {
    test::WriteFile(data_ / name, fmt::format("<template><p>{}</p></template>", content));
  }

  host::ShowPage({.url = "p.html"});
  EXPECT_EQ(driver.Text(), "English\nRow\n");
  // The driver's text is compared whole, so the first page must be gone before the second is read.
  Use<host::PageManager>().CloseAll();
  host::ShowPage({.url = "other.html"});
  EXPECT_EQ(driver.Text(), "上\n");
}

TEST_F(RendererTest, ASubPageFollowsItsSlotAsItShowsHidesAndMoves) {
  test::WriteFile(data_ / "inner.html", R"(<template><button name="inner" onclick="close"
      style="width: 100px; height: 40px">in</button></template>)");
  // Neither value is set at first: the gap counts as 0, and v-if leaves the slot out altogether.
  const auto page = Show(R"(<div v-bind:style="'height: ' .. (gap or 0) .. 'px'"/>
      <div v-if="open"><subpage name="body" style="width: 200px; height: 100px"/></div>)");
  // The sub-page is opened while its slot is not there. It must wait unseen, so its button cannot
  // be found yet.
  const auto inner = page->ShowSubPage("body", "inner.html");
  driver_.Pause();
  EXPECT_FALSE(driver_.Find("inner"));

  page->SetValue("open", true);
  driver_.Pause();
  EXPECT_EQ(driver_.Find("inner").value().rect, (gui::Rect{0, 0, 100, 40}));
  // The spacer above grows to 50, which pushes the slot down, and the sub-page's button must
  // follow from y 0 to y 50.
  page->SetValue("gap", 50);
  driver_.Pause();
  EXPECT_EQ(driver_.Find("inner").value().rect, (gui::Rect{0, 50, 100, 40}));
  page->SetValue("open", false);
  driver_.Pause();
  EXPECT_FALSE(driver_.Find("inner"));

  // Hiding the slot does not close the sub-page: once the slot is back its button works, and only
  // that click closes it.
  page->SetValue("open", true);
  ASSERT_TRUE(driver_.Click("inner"));
  EXPECT_FALSE(inner->IsOpen());
}

/// The templates of pages. The theme's tags and the framework's own component files are not.
std::vector<std::string> PageTemplates() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DefaultAssetFolder())) {
    const std::string path = entry.path().lexically_relative(DefaultAssetFolder());
    // The prefixes are compared with paths relative to the asset folder, so they must be written
    // without that folder's name.
    if (path.ends_with(".html") && !path.starts_with("theme/") &&
        !path.starts_with("Mod/DivivurOravEroruvAra/")) {
      paths.push_back(path);
    }
  }
  return paths;
}

// Joins the files under the source folder into one string, in no particular order, which is enough
// for looking up whether a quoted name occurs anywhere.
std::string AllSourceCode() {
  std::string code;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(test::SourceFolder() / "src")) {
    if (entry.is_regular_file()) code += test::ReadFile(entry.path());
  }
  return code;
}

TEST_F(RendererTest, EveryTemplateOpensOnAnEmptyModel) {
  // Read once before the loop, since the whole text is searched again for the handlers of each
  // template.
  const std::string code = AllSourceCode();
  const std::vector<std::string> paths = PageTemplates();
  // With no templates found the loop would not run and the test would pass without checking
  // anything.
  ASSERT_FALSE(paths.empty());
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    host::PageParams params{.url = path};
    // The education client lays its pages out on its design canvas.
    if (path.starts_with("Mod/Lumiko/")) params.designSize = gui::Size{1920, 1080};
    const auto page = host::ShowPage(std::move(params));
    // Loads the template from the page to learn which handlers its markup names. A failed load
    // ends the test here, as there would be no list to go through.
    const auto source = PageTemplate::Load(*page);
    ASSERT_TRUE(source) << source.Message();
    // That its own controller gives the handler is checked wherever a journey opens the page.
    for (const std::string& handler : source->handlers) {
      // Searches for the name with its quotes, so that "go" is not taken as present because "gone"
      // is.
      EXPECT_TRUE(text::Contains(code, '"' + handler + '"')) << "no controller has " << handler;
      // An empty handler stands in for the controller's. It is registered before the pause, as a
      // name without one would be reported as an unknown handler.
      page->On(handler, [] {});
    }
    driver_.Pause();
    // Exactly one window means that the page opened and that the one before it is gone, so the
    // front window checked next belongs to this template.
    ASSERT_EQ(renderer_.Windows().size(), 1u);
    test::ExpectControlsInside(*renderer_.Windows().front());
    page->CloseWindow();
  }
}

}  // namespace
}  // namespace tovimar::app
