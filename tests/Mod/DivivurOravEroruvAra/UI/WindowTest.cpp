/*
 * Checks a window from its parameters to its end: where it is placed, which template it takes, how
 * it runs scripts, and when it is closed and released. Most tests show a window on the test
 * screen, act on it through the mouse or its methods, and look at the screen, the log or the
 * listed controls. A shown window is kept alive without the test's own pointer, which several
 * tests rely on.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/G.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {
namespace {

using gui::Rect;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using WindowTest = test::UiTest;

// Every part is rounded down by itself. For 80% the width is 1092 and x is (1366 - 1092) / 2 =
// 137; for _rb, x is 1366 - 100 + 10 = 1276 and y is 768 - 51 + 7 = 724, with 1% as 7. The width
// of 1367 gives -0.5 and so -1.
TEST_F(WindowTest, IsPlacedByItsParameters) {
  GetScreen().Resize({1366, 768});
  const auto box = [](const char* alignment) {
    return Record{{"width", 100}, {"height", 51}, {"x", 10}, {"y", "1%"}, {"alignment", alignment}};
  };
  const std::pair<Record, Rect> cases[] = {
      {{}, {0, 0, 1366, 768}},
      {{{"width", "80%"}, {"height", "90%"}}, {137, 38, 1092, 691}},
      {{{"width", 1367}}, {-1, 0, 1367, 768}},
      {box("_lt"), {10, 7, 100, 51}},
      {box("_rb"), {1276, 724, 100, 51}},
      {box("_mb"), {643, 724, 100, 51}},
      {box("_ctr"), {1276, 365, 100, 51}},
      {box("_fi"), {643, 365, 100, 51}},
  };
  for (const auto& [record, expected] : cases) {
    const auto window = Window::Open(*WindowParams::FromValue(record));
    EXPECT_EQ(window->GetScreenPosition(), expected) << Value(record);
    EXPECT_EQ(window->GetGeometry(), Rect::At({}, expected.GetSize()));
  }
  // As text, only a whole percentage that is not negative is taken, and the message has to repeat
  // the refused text.
  for (const char* bad : {"-5%", "12.5%", "%", "12px", "12"}) {
    EXPECT_THAT(WindowParams::FromValue(Record{{"y", bad}}).Message(), HasSubstr(bad));
  }
}

// The first html element counts in document order at any depth, so the nested one wins. A given
// tpl goes before the url, and a shared node is used even without an html element.
TEST_F(WindowTest, TakesTheFirstHtmlElementOfItsTemplate) {
  test::WriteFile(data_ / "page.xml", "<a><b><html>file</html></b><html>second</html></a>");
  const auto window = Window::Open({.url = (data_ / "page.xml").string()});
  EXPECT_THAT(ShownTexts(), ElementsAre("file"));

  window->Show({.tpl = "<html>text</html>", .url = "page.xml"});
  EXPECT_THAT(ShownTexts(), ElementsAre("text"));

  window->Show({.url = ShareNode({.name = "div", .children = {xml::Node::Text("node")}})});
  EXPECT_THAT(ShownTexts(), ElementsAre("node"));
}

TEST_F(WindowTest, ShowsEmptyAndLogsWhenTheTemplateIsBad) {
  test::WriteFile(data_ / "broken.html", "<html><div></html>");
  test::WriteFile(data_ / "other.html", "<div/>");
  const test::TempFolder outside;
  // This template is well formed, so the only reason to refuse it is that it lies outside the data
  // folder.
  const std::string foreign = outside / "foreign.html";
  test::WriteFile(foreign, "<html/>");
  for (const char* url : {"missing.html", "broken.html", "other.html", foreign.c_str()}) {
    const auto window = Window::Open({.url = url});
    EXPECT_TRUE(window->IsValid());
    EXPECT_EQ(window->GetChildElementCount(), 0u);
    EXPECT_THAT(log_.Text(), HasSubstr(url));
  }
  EXPECT_THAT(log_.Text(), HasSubstr("ERROR: read file failed: missing.html "));
}

TEST_F(WindowTest, KeepsItsPlaceUntilItIsClosed) {
  int closed = 0;
  const Record globals{{"OnClose", MakeFunction([&] { ++closed; })}};
  Window& window = Show("<html/>", {.width = 100, .is3DUI = true});
  // A second Show on an open window takes over the new globals, OnClose among them, but not the
  // new width. Only after closing is the window placed afresh.
  window.Show({.G = globals, .width = 200});
  EXPECT_EQ(window.GetWidth(), 100);
  EXPECT_TRUE(window.Is3DUI());

  window.CloseWindow();
  // Closing twice must call OnClose once.
  window.CloseWindow();
  EXPECT_EQ(closed, 1);
  EXPECT_THAT(GetScreen().Root().Children(), IsEmpty());

  window.Show({.width = 200});
  EXPECT_EQ(window.GetWidth(), 200);
}

TEST_F(WindowTest, LivesWhileShownAndEndsAfterTheHandlerThatClosesIt) {
  ShowBody(R"x(<div id="close" style="height: 20px" onclick="CloseWindow()"/>)x");
  // The position is read first, because window_ is empty after the exchange.
  const gui::Point button = BoxOf("close").Center();
  // The test gives up its own pointer, so from here on only the screen side keeps the window
  // alive.
  const std::weak_ptr<Window> watched = std::exchange(window_, nullptr);
  Settle();
  ASSERT_FALSE(watched.expired());

  GetScreen().Click(button);
  Settle();
  EXPECT_TRUE(watched.expired());
}

TEST_F(WindowTest, AHandlerMayShowItsWindowAnew) {
  // The lambda reads window_ when it is called, so it acts on the window of the current round.
  const Value again = MakeFunction([&] { window_->Show({.tpl = "<html>new</html>"}); });
  for (const char* handler : {"onmouseenter", "onmouseover", "onmousedown", "onfocus", "onclick"}) {
    // The pointer leaves first, so that every round starts with a fresh entry for onmouseenter and
    // onmouseover.
    GetScreen().MoveMouse({500, 500});
    // The handler still sets a global after its own element has been replaced, which must not
    // fail.
    ShowBody(fmt::format(R"x(<div><div id="a" {}="Again(); after = 1">old</div></div>)x", handler),
             {.G = Record{{"Again", again}}});
    Click("a");
    Settle();
    EXPECT_THAT(ShownTexts(), ElementsAre("new")) << handler;
    window_->CloseWindow();
  }
  EXPECT_THAT(log_.Text(), testing::Not(HasSubstr("failed")));
}

// Only the first returned value comes back. Code that cannot be compiled is logged and gives an
// empty result, whereas an error while running is thrown to the caller.
TEST_F(WindowTest, RunsCodeInItsGlobals) {
  Window& window = Show("<html/>", {.G = Record{{"base", 40}}});
  EXPECT_EQ(*window.ExecCode("sum = base + 2; return sum, 1"), 42);
  EXPECT_EQ(window.GetG()->Get("sum"), 42);

  EXPECT_FALSE(window.ExecCode("return +"));
  EXPECT_THAT(log_.Text(), HasSubstr("Window ExecCode Error: "));
  EXPECT_THROW(std::ignore = window.ExecCode("error('x')"), std::runtime_error);
}

// The window with the higher order is shown first, so the order of showing cannot be what puts it
// on top.
TEST_F(WindowTest, HigherZOrderLiesAbove) {
  const auto high = ShowBody("", {.zorder = 2}).GetNativeWindow();
  ShowBody("");
  EXPECT_EQ(GetScreen().ContainerAt({5, 5}), high);
}

TEST_F(WindowTest, ListsWhatItShows) {
  ShowBody(R"(标题<div style="display: none">hidden</div>
    <div id="list" style="height: 30px; overflow-y: auto">
      <div name="first" style="height: 40px" onclick="x = 1"><span>一</span><span>二</span></div>
      <div onclick="x = 2">三</div>
    </div>)",
           {.width = 100, .height = 100, .x = 10, .alignment = "_lt"});
  EXPECT_THAT(ShownTexts(), ElementsAre("标题", "一", "二", "三"));
  EXPECT_EQ(FindControl("first").kind, gui::Control::Kind::Button);
  // The element is 40 high, but its control is cut to the 30 that the list shows. The next one
  // starts below that and keeps only an empty box, though its text is still listed.
  EXPECT_EQ(FindControl("first").rect, BoxOf("list"));
  EXPECT_TRUE(FindControl("三").rect.IsEmpty());
}

// At scale 2 the 200 pixels hold 100 units, so the button starts at 90 and appears at 100 + 90 * 2
// = 280, twice its size.
TEST_F(WindowTest, AScaledWindowIsHitWhereItIsDrawn) {
  struct Doubled : Window {
    gui::Size InitWindowPosition(gui::Container& native) override {
      native.Place({100, 100, 200, 200});
      native.SetScale(2);
      return native.LocalSize();
    }
  };
  Show<Doubled>(R"(<html style="width: 100%; height: 100%"><div name="go" onclick="hit = true"
    style="position: absolute; right: 0px; top: 0px; width: 10px; height: 10px"/></html>)");
  EXPECT_EQ(FindControl("go").rect, (Rect{280, 100, 20, 20}));
  Click("go");
  EXPECT_EQ(Eval("hit"), true);
}

TEST_F(WindowTest, AWindowWhoseScriptFailsDoesNotStayOnTheScreen) {
  EXPECT_THROW(ShowBody("<script>error('x')</script>"), std::runtime_error);
  EXPECT_EQ(GetScreen().ContainerAt({5, 5}), nullptr);
}

}  // namespace
}  // namespace tovimar::ruz::ui
