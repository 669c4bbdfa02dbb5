#include <gmock/gmock.h>

#include "app/console/Driver.h"
#include "app/renderer/PageRenderer.h"
#include "app/renderer/PageWindow.h"
#include "engine/gui/Screen.h"
#include "host/core/GameLogic.h"
#include "host/ui/NoticeBoard.h"
#include "host/ui/PageManager.h"
#include "tests/support/app/PageChecks.h"
#include "tests/support/host/HostTest.h"

// Each fault that the layout journeys look for, on a small page that has it, and its mended twin
// that must pass: a check that never fires would let every page through.

namespace tovimar::app {
namespace {

using host::PageParams;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

/// A window of 400 x 300 at the screen's top left, which shades nothing.
PageParams Panel(gui::Point at = {}) {
  return {.align = gui::Anchor::LeftTop, .rect = {at.x, at.y, 400, 300}};
}

/// A button at a place of its window.
std::string ButtonAt(std::string_view name, double left, double top, double width = 100) {
  return fmt::format(
      R"(<button name="{}" style="position: absolute; left: {}px; top: {}px; width: {}px; height: 40px">{}</button>)",
      name, left, top, width, name);
}

class LayoutFaultsTest : public test::HostTest {
 protected:
  std::shared_ptr<host::Page> Show(std::string_view content, PageParams params) {
    params.markup = fmt::format("<template>{}</template>", content);
    return host::ShowPage(std::move(params));
  }

  std::vector<std::string> Faults() {
    driver_.Pause();
    return test::LayoutFaults(renderer_.Windows());
  }

  std::vector<std::string> LostClicks() {
    driver_.Pause();
    return test::LostClicks();
  }

  test::PageErrorsFail pageErrors_;
  PageRenderer renderer_;
  Driver driver_{2s};
};

TEST_F(LayoutFaultsTest, ButtonsThatOverlapAreAFaultAndAButtonInACardIsNot) {
  Show(ButtonAt("first", 10, 10) + ButtonAt("second", 60, 30), Panel());
  // Where the label of the first lies under the second, the label takes the press.
  EXPECT_THAT(Faults(), ElementsAre(HasSubstr("first \"first\" (10,10 100x40) and second"),
                                    HasSubstr("second\" (60,30 100x40) is drawn on top")));
  Use<host::PageManager>().CloseAll();

  const auto card = Show(
      R"(<div name="card" onclick="open" style="position: absolute; width: 300px; height: 200px">
          <button name="inside" onclick="open">inside</button></div>)",
      Panel());
  card->On("open", [] {});
  EXPECT_THAT(Faults(), IsEmpty());
  Use<host::PageManager>().CloseAll();

  // A list that drops over a card of its page lies above it; the press there is the list's.
  Show(
      ButtonAt("card", 10, 10, 200) +
          R"(<div style="position: absolute; left: 150px; top: 30px; width: 120px; background-color: #ffffff">
                <button name="option">option</button></div>)",
      Panel());
  EXPECT_THAT(Faults(), IsEmpty());
}

TEST_F(LayoutFaultsTest, AButtonUnderAnotherPageIsAFaultUnlessThatPageShadesIt) {
  Show(ButtonAt("below", 10, 10), Panel());
  const auto cover = Show(ButtonAt("above", 250, 200), Panel());
  EXPECT_THAT(Faults(), ElementsAre(HasSubstr("below \"below\" (10,10 100x40) lies under")));
  cover->CloseWindow();

  // A panel that lets the clicks through still hides what it paints over.
  PageParams through = Panel({50, 0});
  through.clickThrough = true;
  through.markup = R"(<template style="background-color: #1d2b5a"><p>panel</p></template>)";
  const auto panel = host::ShowPage(std::move(through));
  EXPECT_THAT(Faults(), ElementsAre(HasSubstr("below \"below\" (10,10 100x40) lies under")));
  panel->CloseWindow();

  // A shade over the whole screen; one over the panel's own box only would not do.
  const std::string shaded =
      R"(<div style="width: 100%; height: 100%; background-color: #00000080">)" +
      ButtonAt("above", 250, 200) + "</div>";
  const auto small = Show(shaded, Panel());
  EXPECT_THAT(Faults(), ElementsAre(HasSubstr("lies under")));
  small->CloseWindow();
  Show(shaded, {});
  EXPECT_THAT(Faults(), IsEmpty());
}

TEST_F(LayoutFaultsTest, ADialogWithAShadeHoldsAllThatLiesBelowItBesideItToo) {
  const auto reached = [this](std::string_view name) {
    driver_.Pause();
    return driver_.Find(name).has_value();
  };
  Show(ButtonAt("below", 10, 10), Panel());
  PageParams dialog = Panel({500, 400});
  const auto plain = Show(ButtonAt("ok", 10, 10), dialog);
  EXPECT_TRUE(reached("below"));
  plain->CloseWindow();

  dialog.shade = gui::Color::Rgb(0x1d2b5a, 0x88);
  Show(ButtonAt("ok", 10, 10), dialog);
  EXPECT_FALSE(reached("below"));
  EXPECT_TRUE(reached("ok"));
  EXPECT_THAT(Faults(), IsEmpty());
}

TEST_F(LayoutFaultsTest, ANoticeOverAButtonIsAFault) {
  // The board of notices lets clicks through, and it paints its cards over what lies below.
  // A notice moves below the controls that it would hide while the screen has room; a list down
  // all the rest of its height leaves none.
  const auto board = Use<gui::Screen>().Root().Add<host::NoticeBoard>();
  const double height = Use<gui::Screen>().GetSize().height - 100;
  Show(ButtonAt("wallet", 440, 50, 400) +
           fmt::format(R"(<button name="list" style="position: absolute; left: 440px; )"
                       R"(top: 100px; width: 400px; height: {}px">list</button>)",
                       height),
       {});
  host::GameLogic::AddBBS("a notice");
  EXPECT_THAT(Faults(),
              ElementsAre(HasSubstr("wallet \"wallet\" (440,50 400x40) lies under NoticeBoard")));
  Use<host::PageManager>().CloseAll();
  Show(ButtonAt("wallet", 440, 150, 400), {});
  EXPECT_THAT(Faults(), IsEmpty());
  board->Remove();
}

TEST_F(LayoutFaultsTest, AnEmptyShadeUnderADialogThatShadesTooIsAFault) {
  // A backdrop that dims the screen under a dialog with a shade of its own.
  for (const auto& [backdrop, fault] :
       {std::pair("background-color: #1d2b5a88", true), std::pair("", false)}) {
    SCOPED_TRACE(backdrop);
    PageParams under{.name = "backdrop"};
    under.markup = fmt::format(
        R"(<template><div style="width: 100%; height: 100%; {}"/></template>)", backdrop);
    host::ShowPage(std::move(under));
    PageParams dialog = Panel({440, 200});
    dialog.shade = gui::Color::Rgb(0x1d2b5a, 0x88);
    Show(ButtonAt("ok", 10, 10), dialog);
    const auto faults = Faults();
    if (fault) {
      EXPECT_THAT(faults, Contains(HasSubstr("dims it again")));
    } else {
      EXPECT_THAT(faults, Not(Contains(HasSubstr("dims it again"))));
    }
    Use<host::PageManager>().CloseAll();
  }
}

TEST_F(LayoutFaultsTest, AButtonInTheBandsBesideAShadedCanvasTakesNoPressThroughTheShade) {
  // At 4:3 the 16:9 canvas leaves bands above and below, which its shade covers as well.
  Use<gui::Screen>().Resize({1024, 768});
  Show(ButtonAt("pad", 10, 700), {.align = gui::Anchor::LeftTop, .rect = {0, 0, 400, 768}});
  const auto scaling = [](gui::Size screen) {
    return gui::Size{screen.width / 1920, screen.width / 1920};
  };
  Show(R"(<div style="width: 100%; height: 100%; background-color: #00000080"><p>shade</p></div>)",
       {.designSize = gui::Size{1920, 1080}, .scaling = scaling});
  // The shaded page takes the presses of the bands as well.
  EXPECT_THAT(Faults(), IsEmpty());

  // A shade that let them through would be a fault.
  for (const auto& window : renderer_.Windows()) {
    if (const auto native = window->GetNativeWindow()) native->SetTakesPressesBeyond(false);
  }
  EXPECT_THAT(
      test::LayoutFaults(renderer_.Windows()),
      ElementsAre(HasSubstr("pad \"pad\" (10,700 100x40) takes presses through the shade")));
}

TEST_F(LayoutFaultsTest, APanelAtTheEdgeOverAShadeCutsNoButtonBelowIt) {
  // A column of buttons down the left edge, a shade over the screen, and over the shade a panel
  // along the same edge, as a chat window beside the HUD; or a dialog in the middle.
  struct Case {
    gui::Point panel;
    bool cut;
  };
  for (const Case& shown : {Case{{0, 320}, true}, Case{{0, 350}, false}, Case{{60, 320}, false},
                            Case{{5, 280}, false}}) {
    SCOPED_TRACE(fmt::format("{},{}", shown.panel.x, shown.panel.y));
    Show(ButtonAt("parent", 10, 300) + ButtonAt("task", 10, 400),
         {.align = gui::Anchor::LeftTop, .rect = {0, 0, 200, 600}});
    Show(R"(<div style="width: 100%; height: 100%; background-color: #00000080"/>)", {});
    PageParams panel = Panel(shown.panel);
    panel.markup = R"(<template style="background-color: #1f3243"><p>chat</p></template>)";
    host::ShowPage(std::move(panel));
    const auto faults = Faults();
    if (shown.cut) {
      EXPECT_THAT(faults, ElementsAre(HasSubstr("parent \"parent\" (10,300 100x40) lies in part")));
    } else {
      EXPECT_THAT(faults, IsEmpty());
    }
    Use<host::PageManager>().CloseAll();
  }
}

TEST_F(LayoutFaultsTest, WhileADialogWaitsForItsAnswerNothingAboveItTakesInput) {
  PageParams dialog = PageParams::Centered("", "dialog", 300, 200);
  dialog.isTopLevel = true;
  Show(ButtonAt("answer", 10, 10), dialog);
  EXPECT_THAT(Faults(), IsEmpty());

  Show(ButtonAt("later", 10, 10), Panel());
  EXPECT_THAT(Faults(), ElementsAre(HasSubstr("later \"later\" (10,10 100x40) takes input above")));
}

TEST_F(LayoutFaultsTest, AButtonBelowADialogThatHoldsItWithoutAShadeIsAFault) {
  Show(ButtonAt("below", 10, 10), Panel());
  driver_.Pause();
  // A window that waits for its answer and paints nothing over the rest of the screen.
  const auto question = Use<gui::Screen>().Root().Add<gui::Container>("question");
  question->Place(gui::Anchor::Center, {-100, -50, 200, 100});
  question->SetModal(true);
  EXPECT_THAT(Faults(),
              ElementsAre(HasSubstr(
                  "below \"below\" (10,10 100x40) lies under question without its shade")));
  question->Remove();

  // A page that waits for its answer over the whole screen, its card in the middle, dims it.
  Show(R"(<div style="width: 200px; height: 100px; background-color: #ffffff"/>)",
       {.isTopLevel = true});
  EXPECT_THAT(Faults(), IsEmpty());
}

/// A window of the screen's own that is one button, as a phone's on-screen key is.
class OnScreenKey : public gui::Container {
 public:
  using Container::Container;

 protected:
  void Describe(std::vector<gui::Control>& controls) const override {
    controls.push_back({.kind = gui::Control::Kind::Button, .name = Name(), .rect = ScreenRect()});
  }
};

TEST_F(LayoutFaultsTest, AnOnScreenKeyDrawnOverAShadeIsAFault) {
  const auto key = Use<gui::Screen>().Root().Add<OnScreenKey>("jump");
  key->Place(gui::Anchor::LeftTop, {1100, 500, 80, 80});
  key->SetZOrder(-10);
  Show(R"(<div style="width: 100%; height: 100%; background-color: #00000080"/>)", {});
  EXPECT_THAT(Faults(), IsEmpty());

  key->SetZOrder(10);
  EXPECT_THAT(Faults(), ElementsAre(HasSubstr("jump (1100,500 80x80) stands over the shade of")));
}

TEST_F(LayoutFaultsTest, AButtonBeyondTheScreenIsAFault) {
  const double right = Use<gui::Screen>().GetSize().width;
  Show(ButtonAt("edge", 290, 10), Panel({right - 400, 0}));
  EXPECT_THAT(Faults(), IsEmpty());
  Use<host::PageManager>().CloseAll();

  // Its label is cut by the window's edge as well.
  Show(ButtonAt("edge", 290, 10), Panel({right - 300, 0}));
  EXPECT_THAT(Faults(), Contains(HasSubstr("edge \"edge\" (1270,10 100x40) is beyond the screen")));
}

TEST_F(LayoutFaultsTest, ATextCutWithoutItsDotsIsAFault) {
  constexpr char kLong[] = "一段放不下的很长很长的文字";
  struct Case {
    std::string box;
    bool cut;
  };
  for (const Case& shown : {
           Case{"width: 80px; text-wrap: none; overflow: hidden", true},
           Case{"width: 80px; text-wrap: none; overflow: hidden; text-overflow: ellipsis", false},
           Case{"width: 80px; height: 30px; line-height: 24px; overflow: hidden", true},
           Case{"width: 80px; line-height: 24px; overflow: hidden", false},
       }) {
    SCOPED_TRACE(shown.box);
    Show(fmt::format(R"(<div style="{}">{}</div>)", shown.box, kLong), Panel());
    const auto faults = Faults();
    if (shown.cut) {
      EXPECT_THAT(faults, ElementsAre(HasSubstr(fmt::format("the text \"{}\"", kLong))));
    } else {
      EXPECT_THAT(faults, IsEmpty());
    }
    Use<host::PageManager>().CloseAll();
  }
}

TEST_F(LayoutFaultsTest, ATextThatSticksOutOfItsCardIsAFault) {
  // The inner box is wider than the card that holds it, as a width that forgets the card's
  // padding makes it.
  for (const auto& [inner, fault] : {std::pair(240, true), std::pair(100, false)}) {
    SCOPED_TRACE(inner);
    Show(fmt::format(R"(<div style="width: 120px; padding: 10px; background-color: #fff1d6">
                        <div style="width: {}px">小明同学的名字特别长</div></div>)",
                     inner),
         Panel());
    const auto faults = Faults();
    if (fault) {
      EXPECT_THAT(faults, ElementsAre(HasSubstr("sticks out of its card (0,0 120x")));
    } else {
      EXPECT_THAT(faults, IsEmpty());
    }
    Use<host::PageManager>().CloseAll();
  }
}

TEST_F(LayoutFaultsTest, ATextOverAnotherIsAFaultANoticesToo) {
  // A loading card laid over a line, as a page that waits for its answer shows it.
  const auto text = [](std::string_view words, double top) {
    return fmt::format(
        R"(<div style="position: absolute; left: 20px; top: {}px; width: 300px">{}</div>)", top,
        words);
  };
  for (const auto& [top, fault] : {std::pair(12, true), std::pair(60, false)}) {
    SCOPED_TRACE(top);
    Show(text("等级暂时获取不到", 10) + text("正在加载……", top), Panel());
    const auto faults = Faults();
    if (fault) {
      EXPECT_THAT(faults, ElementsAre(HasSubstr("\"等级暂时获取不到\" (20,10 ")));
    } else {
      EXPECT_THAT(faults, IsEmpty());
    }
    Use<host::PageManager>().CloseAll();
  }

  // A notice over a page whose lines leave it no room.
  const auto board = Use<gui::Screen>().Root().Add<host::NoticeBoard>();
  std::string lines;
  for (int row = 0; row < 40; ++row) {
    lines += fmt::format(
        R"(<div style="position: absolute; left: 0px; top: {}px; width: 100%; text-align: center">一行又一行</div>)",
        row * 20);
  }
  Show(lines, {});
  host::GameLogic::AddBBS("网络开小差了，重试一下吧");
  EXPECT_THAT(Faults(), Contains(HasSubstr("\"网络开小差了，重试一下吧\"")));
  board->Remove();
}

TEST_F(LayoutFaultsTest, TheTextsOfASubPageAreLookedAtToo) {
  test::WriteFile(data_ / "inner.html",
                  R"(<template><div style="width: 80px; text-wrap: none; overflow: hidden">
                     一段放不下的很长很长的文字</div></template>)");
  const auto page = Show(R"(<subpage name="body" style="width: 200px; height: 100px"/>)", Panel());
  page->ShowSubPage("body", "inner.html");
  EXPECT_THAT(Faults(), ElementsAre(HasSubstr("inner.html: the text")));
}

// A list drawn over the cards of its page, as every positioned box is drawn after the flow, while
// the press goes to the element whose chain of z-indexes is greatest as text: a deeper one of an
// earlier card beats a shallower row of the list, unless the list stands above the cards.
TEST_F(LayoutFaultsTest, AControlDrawnOnTopWhosePressGoesToWhatLiesBeneathIsAFault) {
  const auto page = [](std::string_view listStyle) {
    return fmt::format(
        R"(<div style="position: absolute; left: 0px; top: 0px; width: 400px; height: 300px">
             <div name="card" onclick="open" style="position: relative; width: 200px; height: 200px; background-color: #eeeeee">
               <div><div style="height: 100px; background-color: #dddddd">figure</div></div></div></div>
           <div style="position: absolute; left: 20px; top: 20px; width: 160px; background-color: #ffffff; {}">
             <button name="option" onclick="open" style="width: 160px; height: 40px">option</button></div>)",
        listStyle);
  };
  // A page laid out for a larger screen is scaled down to this one, and its elements are measured
  // from the window's corner in its own units.
  const PageParams scaled{
      .align = gui::Anchor::LeftTop, .rect = {0, 0, 800, 600}, .designSize = gui::Size{1920, 1080}};
  Use<gui::Screen>().Resize({1024, 768});
  for (const PageParams& params : {Panel(), scaled}) {
    for (const auto& [listStyle, faults] :
         std::vector<std::pair<std::string_view, testing::Matcher<std::vector<std::string>>>>{
             {"", ElementsAre(AllOf(HasSubstr("<button> name=\"option\""),
                                    HasSubstr("a press there goes to <div> \"figure\"")))},
             {"z-index: 2", IsEmpty()},
         }) {
      const auto shown = Show(page(listStyle), params);
      shown->On("open", [] {});
      EXPECT_THAT(LostClicks(), faults) << listStyle << (params.designSize ? " scaled" : "");
      shown->CloseWindow();
    }
  }

  // What another box of the page hides is not drawn on top there.
  const auto covered = Show(
      ButtonAt("below", 10, 10) +
          R"(<div style="position: absolute; left: 0px; top: 0px; width: 200px; height: 100px; background-color: #ffffff"></div>)",
      Panel());
  EXPECT_THAT(LostClicks(), IsEmpty());
}

}  // namespace
}  // namespace tovimar::app
