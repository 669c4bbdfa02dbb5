/*
 * Checks how mouse and keyboard input finds its element and in which order handlers run. The
 * `probe` elements and the handlers made by `Listen` write into one `journal_`, and `Take` hands
 * it over and empties it, so an expectation covers just what happened since the last one. The
 * tests cover the capture and bubble phases, hover, stacking, scrolled views, dragging, mouse
 * capture and focus. Mouse positions are screen positions, equal to window positions except where
 * a test moves the window.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementManager.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {
namespace {

using gui::Point;
using testing::ElementsAre;
using testing::IsEmpty;
using Journal = std::vector<std::string>;

/// The tag `probe`: notes the calls that no attribute shows, and accepts a press in the phase that
/// its attribute `accept` names.
class Probe : public Element {
 public:
  // Without this a probe could not take the focus that the click and key tests rely on.
  explicit Probe(Journal& journal) : journal_(journal) { SetCanFocus(true); }

  void OnMouseDownCapture(MouseEvent& event) override { NotePress("capture", event); }
  void OnMouseDown(MouseEvent& event) override { NotePress("bubble", event); }
  void OnContextMenu(MouseEvent&) override { Note("menu"); }
  void OnKeyDown(KeyEvent& event) override { Note("down " + gui::KeyName(event.GetKey())); }
  void OnKeyUp(KeyEvent&) override { Note("up"); }
  void OnKey(KeyEvent& event) override { Note(event.GetCommitString()); }

 private:
  // The id is read without a check, so a probe must have one.
  void Note(const std::string& what) { journal_.push_back(*GetAttrStringValue("id") + " " + what); }
  void NotePress(const std::string& phase, MouseEvent& event) {
    Note(phase);
    if (GetAttrStringValue("accept") == phase) event.Accept();
  }

  // Borrowed from the fixture, which has to outlive the probes.
  Journal& journal_;
};

class ElementInputTest : public test::UiTest {
 protected:
  // Registered before a page is shown, so that the tag is known when its elements are built.
  ElementInputTest() {
    Use<ElementManager>().RegisterByTagName("probe", std::make_shared<ElementClass>([this] {
                                              return std::make_shared<Probe>(journal_);
                                            }));
  }

  /// Makes handlers that note "id handler".
  void Listen(const std::string& id, std::initializer_list<std::string> handlers) {
    for (const std::string& handler : handlers) {
      // `id` and `handler` are copied because the function outlives this loop.
      ById(id).SetAttrValue(handler, MakeFunction([this, id, handler](Args arguments) {
                              // A boolean first argument, as `onhover` passes, is added to the
                              // note: "c onhover true". Other handlers leave just their name.
                              const std::string flag =
                                  arguments[0].IsBool() ? " " + arguments[0].ToString() : "";
                              journal_.push_back(id + " " + handler + flag);
                            }));
    }
  }
  // Needs an element under the point, since the hover element is used without a check; one without
  // an id gives "".
  std::string HoveredAt(Point point) {
    GetScreen().MoveMouse(point);
    return window_->GetHoverElement()->GetAttrStringValue("id", "");
  }
  Journal Take() { return std::exchange(journal_, {}); }

  Journal journal_;
};

TEST_F(ElementInputTest, APressGoesInAndOutUntilItIsAccepted) {
  ShowBody(R"(<probe id="outer"><probe id="inner" style="height: 20px"/></probe>)");
  Click("inner");
  EXPECT_THAT(Take(),
              ElementsAre("outer capture", "inner capture", "inner bubble", "outer bubble"));

  ById("inner").SetAttrValue("accept", "bubble");
  // Takes away the focus that the first click gave, so the check below proves that an accepted
  // press still focuses.
  ById("inner").FocusOut();
  Click("inner");
  EXPECT_THAT(Take(), ElementsAre("outer capture", "inner capture", "inner bubble"));
  EXPECT_TRUE(ById("inner").IsFocus());

  ById("outer").SetAttrValue("accept", "capture");
  Click("inner");
  // Accepting in the capture phase ends that phase, so `inner` misses its capture call, but the
  // bubble phase still starts at `inner`, which accepts there and keeps it from `outer`.
  EXPECT_THAT(Take(), ElementsAre("outer capture", "inner bubble"));
}

TEST_F(ElementInputTest, AnElementOutsideItsParentGetsEventsAlone) {
  ShowBody(R"(<probe id="parent" style="width: 20px; height: 20px">
    <probe id="child" style="position: absolute; left: 50px; width: 20px; height: 20px"/></probe>)");
  Listen("child", {"onclick"});
  Click("child", gui::MouseButton::Right);
  // The child lies at 50, outside the 20 pixels of its parent, and the parent hears nothing. A
  // right click calls the menu hook, and `onclick` stays silent.
  EXPECT_THAT(Take(), ElementsAre("child capture", "child bubble", "child menu"));
  EXPECT_FALSE(ById("parent").IsHover());
}

TEST_F(ElementInputTest, HandlersGetTheEventAndTheElement) {
  ShowBody(R"(<div id="a" style="margin: 10px; height: 20px"/>)",
           {.width = 100, .height = 100, .x = 100, .alignment = "_lt"});
  List down, click;
  std::vector<bool> moved;
  ById("a").SetAttrValue("onmousedown", MakeFunction([&](Args a) { down = a.ToList(); }));
  ById("a").SetAttrValue("onclick", MakeFunction([&](Args a) { click = a.ToList(); }));
  // The window starts at x 100 and the margin is 10, so screen x 115 is 15 in the window and 5 in
  // the element.
  GetScreen().Click({115, 12});
  // Set after the click, so the moves counted are the two below.
  ById("a").SetAttrValue("onmousemove", MakeFunction([&](Args a) {
                           moved.push_back(a[1].AsObject<MouseEvent>()->IsMove());
                           EXPECT_EQ(a[1].AsObject<MouseEvent>()->GetElementPos().x, 5);
                         }));
  GetScreen().MoveMouse({115, 15});
  GetScreen().MoveMouse({115, 16});

  // The order of arguments differs: `onmousedown` gets the element first and `onclick` the event
  // first.
  EXPECT_EQ(down.at(0).AsObject<Element>().get(), &ById("a"));
  EXPECT_EQ(down.at(1).AsObject<MouseEvent>()->GetWindowPos(), (Point{15, 12}));
  EXPECT_EQ(click.at(0).AsObject<Event>()->GetTypeName(), "mouseReleaseEvent");
  EXPECT_EQ(click.at(1), down.at(0));
  EXPECT_THAT(moved, ElementsAre(false, true));
}

TEST_F(ElementInputTest, HoverTellsOnlyWhatChanged) {
  ShowBody(
      R"(<div id="p" style="height: 50px"><div id="c" style="width: 20px; height: 20px"/></div>)");
  for (const char* id : {"p", "c"}) {
    Listen(id, {"onhover", "onmouseenter", "onmouseleave", "onmouseover", "onmouseout"});
  }
  // The far edge still belongs to the child of 20 pixels: 20 hits `c`, 21 hits `p`.
  EXPECT_EQ(HoveredAt({21, 20}), "p");
  EXPECT_THAT(Take(), ElementsAre("p onhover true", "p onmouseenter", "p onmouseover"));
  EXPECT_EQ(HoveredAt({20, 20}), "c");
  // `p` gets `onmouseout` because it is no longer the target, but no `onmouseleave`, since the
  // mouse is still inside it.
  EXPECT_THAT(Take(),
              ElementsAre("c onhover true", "c onmouseenter", "p onmouseout", "c onmouseover"));
  GetScreen().MoveMouse({20, 99});
  // Leaving runs from the outer element to the inner one, and `onmouseout` goes to the last
  // target, `c`.
  EXPECT_THAT(Take(), ElementsAre("p onhover false", "p onmouseleave", "c onhover false",
                                  "c onmouseleave", "c onmouseout"));
}

TEST_F(ElementInputTest, TheGreatestZPathIsTheTarget) {
  const auto winner = [&](int first, int second, std::string_view inFirst = "") {
    ShowBody(fmt::format(R"(<div id="first" style="{0} z-index: {1}">{3}</div>
                            <div id="second" style="{0} z-index: {2}"/>)",
                         "position: absolute; width: 20px; height: 20px;", first, second, inFirst));
    return HoveredAt({5, 5});
  };
  EXPECT_EQ(winner(2, 1), "first");
  // With equal values the later sibling wins, unless the first has a child under the mouse: its
  // longer path then beats the tie.
  EXPECT_EQ(winner(1, 1), "second");
  EXPECT_EQ(winner(1, 1, R"(<div id="deep" style="height: 20px"/>)"), "deep");
  EXPECT_EQ(winner(999999, 1000000), "first");
}

TEST_F(ElementInputTest, WhatIsScrolledOutOfViewIsNotHovered) {
  ShowBody(R"(<div id="above" style="height: 50px"/>
    <div id="box" style="width: 100px; height: 50px; overflow-y: auto">
      <div id="row" style="height: 50px">
        <div id="badge" style="position: absolute; width: 20px; height: 20px"/></div>
      <div id="next" style="height: 50px"/></div>)");
  EXPECT_EQ(HoveredAt({5, 55}), "badge");
  // The row moves up by 50, which puts the badge over `above`. What the box cuts off must not
  // catch the mouse there.
  ById("box").GetVerticalScrollBar()->ScrollTo(50);
  EXPECT_EQ(HoveredAt({5, 55}), "next");
  EXPECT_FALSE(ById("badge").IsHover());
  EXPECT_EQ(HoveredAt({5, 5}), "above");
}

TEST_F(ElementInputTest, ADragStartsAfterThreePixelsAndLasts) {
  ShowBody(R"(<div id="a" draggable="true"
    style="position: absolute; left: 10px; top: 10px; width: 50px; height: 50px"/>)");
  Listen("a", {"onclick"});
  Element& dragged = ById("a");
  GetScreen().MoveMouse({20, 20});
  GetScreen().PressMouse();
  // Two pixels on both axes are not enough; three along one axis are. The move that starts the
  // drag leaves the element in its place.
  GetScreen().MoveMouse({22, 22});
  EXPECT_FALSE(dragged.IsMouseCaptured());
  GetScreen().MoveMouse({23, 20});
  EXPECT_TRUE(dragged.IsMouseCaptured());
  EXPECT_EQ(dragged.GetPosition(), (Point{10, 10}));
  GetScreen().MoveMouse({220, 120});
  GetScreen().ReleaseMouse();

  EXPECT_THAT(Take(), ElementsAre("a onclick"));
  EXPECT_FALSE(dragged.IsMouseCaptured());
  window_->UpdateLayout(true);
  // The offset counts from the press at (20, 20), not from where the drag began: 200 and 100 added
  // to (10, 10). The release still counts as a click, and the window itself does not move.
  EXPECT_EQ(BoxOf("a").Position(), (Point{210, 110}));
  EXPECT_EQ(window_->GetScreenPosition().Position(), Point{});
}

TEST_F(ElementInputTest, OnlyWhatIsDraggableAndUnclaimedMoves) {
  // The three cases are a relative position, a missing `draggable`, and a press handler that
  // claims the press by returning true. The window is not draggable either, so it cannot take the
  // movement instead.
  for (const char* attributes :
       {R"(draggable="true" style="position: relative; width: 50px; height: 50px")",
        R"(style="position: absolute; width: 50px; height: 50px")",
        R"(draggable="true" onmousedown="return true"
           style="position: absolute; width: 50px; height: 50px")"}) {
    ShowBody(fmt::format(R"(<div id="a" {}/>)", attributes), {.draggable = false});
    Drag({5, 5}, {25, 25});
    EXPECT_EQ(BoxOf("a").Position(), Point{}) << attributes;
  }
}

TEST_F(ElementInputTest, AFailingClickHandlerLeavesNoDragBehind) {
  ShowBody(R"x(<div id="a" draggable="true" onclick="error('broken')"
    style="position: absolute; width: 50px; height: 50px"/>)x",
           {.url = "page.html"});
  // The error comes up at the release. It must be logged with the page's name, and the capture has
  // to end all the same, or later mouse events would keep going to this element.
  Drag({5, 5}, {25, 25});
  EXPECT_THAT(log_.Text(), testing::ContainsRegex("page.html: .*broken"));
  EXPECT_EQ(window_->GetMouseCaptureElement(), nullptr);
}

TEST_F(ElementInputTest, ACaptorGetsEverythingAndNothingElseChanges) {
  ShowBody(R"(<probe id="a" style="height: 20px"/><probe id="b" style="height: 20px"/>)");
  ById("a").CaptureMouse();
  // `b` does not hold the capture, so releasing it there leaves the capture with `a`.
  ById("b").ReleaseMouseCapture();
  Click("b");
  EXPECT_THAT(Take(), ElementsAre("a capture", "a bubble"));
  EXPECT_FALSE(ById("b").IsHover());
  EXPECT_EQ(window_->GetFocusElement(), nullptr);
}

TEST_F(ElementInputTest, FocusMovesInBeforeOutAndTakesTheKeys) {
  ShowBody(R"(<probe id="a"/><probe id="b"/><div id="plain"/>)");
  for (const char* id : {"a", "b"}) Listen(id, {"onfocus", "onblur"});
  ById("a").FocusIn();
  // Focusing the element that already has the focus adds no second note.
  ById("a").FocusIn();
  ById("b").FocusIn();
  EXPECT_THAT(Take(), ElementsAre("a onfocus", "b onfocus", "a onblur"));

  Press("enter");
  Type("好");
  EXPECT_THAT(Take(), ElementsAre("b down DIK_RETURN", "b up", "b 好"));

  // A plain `div` cannot take the focus, yet `b` loses it, so the key pressed next reaches nobody.
  ById("plain").FocusIn();
  EXPECT_THAT(Take(), ElementsAre("b onblur"));
  Press("a");
  EXPECT_THAT(Take(), IsEmpty());
}

}  // namespace
}  // namespace tovimar::ruz::ui
