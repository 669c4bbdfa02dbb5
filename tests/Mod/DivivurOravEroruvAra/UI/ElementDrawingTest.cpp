/*
 * Checks by single pixels how elements are painted: boxes, corners, visibility, rotation,
 * stacking, clipping and scrolling. `Draw` opens a page on a screen of fixed size with three
 * classes of coloured squares, and the tests then read colours with `PixelAt` and places with
 * `BoxOf`. The page background is white, so white at a point means that nothing was painted over
 * it. The coordinates follow from squares of 20 pixels stacked from the top left corner.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "engine/gui/Textures.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {
namespace {

constexpr auto kRed = gui::Color::Rgb(0xff0000);
constexpr auto kGreen = gui::Color::Rgb(0x00ff00);
constexpr auto kBlue = gui::Color::Rgb(0x0000ff);
using gui::kWhite;

class ElementDrawingTest : public test::UiTest {
 protected:
  /// A white window at the screen's corner; `.r`, `.g` and `.b` are squares of 20 pixels.
  void Draw(std::string_view body) {
    if (window_) window_->CloseWindow();
    GetScreen().Resize({200, 200});
    // The empty body is shown first because the style sheet needs an existing window; the real
    // page follows once the classes are known.
    ShowBody("");
    window_->GetStyleManager().AddStyleSheetByString(R"(
      html { width: 100%; height: 100%; background-color: #ffffff; }
      .r { width: 20px; height: 20px; background-color: #ff0000; }
      .g { width: 20px; height: 20px; background-color: #00ff00; }
      .b { width: 20px; height: 20px; background-color: #0000ff; })");
    window_->Show({.tpl = fmt::format("<html>{}</html>", body)});
  }
};

TEST_F(ElementDrawingTest, TheBorderLiesInsideAndTheOutlineOutside) {
  Draw(R"(<div class="r" style="margin: 10px; border-width: 2px; border-color: #00ff00;
                                outline-width: 2px; outline-color: #0000ff"/>)");
  // The margin puts the square at 10 to 29. The outline takes 8, 9 and 30, 31 around it, and the
  // border takes 10, 11 and 28, 29 from its inside, leaving 12 to 27 red.
  const std::pair<int, gui::Color> row[] = {{7, kWhite},  {8, kBlue},  {10, kGreen}, {12, kRed},
                                            {29, kGreen}, {31, kBlue}, {32, kWhite}};
  for (const auto& [x, color] : row) EXPECT_EQ(PixelAt(x, 20), color) << x;
}

TEST_F(ElementDrawingTest, OnlyAPlainBackgroundIsRounded) {
  Use<gui::Textures>().Put("white.png", gui::Image(2, 2, kWhite));
  Draw(R"x(<div class="r" style="border-radius: 8px"/>
           <div class="b" style="border-radius: 8px; background: url(white.png)"/>)x");
  // The plain square loses its corner but is full at x 10, past the radius of 8. The one with an
  // image keeps its corner, and the white image comes out blue.
  EXPECT_EQ(PixelAt(0, 0), kWhite);
  EXPECT_EQ(PixelAt(10, 0), kRed);
  EXPECT_EQ(PixelAt(0, 20), kBlue);
}

TEST_F(ElementDrawingTest, HiddenElementsHideTheirSubtree) {
  Draw(R"(<div class="r" style="display: none"/>
          <div class="r" style="visibility: hidden"><div class="r" style="position: absolute"/></div>
          <div id="last" class="g"/>)");
  EXPECT_EQ(PixelAt(5, 5), kWhite);
  // `display: none` takes no room while `visibility: hidden` keeps its 20 pixels, so the green
  // square starts at 20 and not at 0 or 40.
  EXPECT_EQ(PixelAt(5, 25), kGreen);
  ById("last").SetVisible(false);
  EXPECT_EQ(PixelAt(5, 25), kWhite);
}

TEST_F(ElementDrawingTest, RotationHoldsForTheSubtreeOnly) {
  Draw(R"x(<div style="width: 40px; height: 40px; transform: rotate(90)"><div class="r"/></div>
           <div class="g"/>)x");
  // A quarter turn about the middle of the 40 pixel box carries the child from the upper left to
  // the upper right, from (10, 10) to (30, 10). The sibling below stays unturned.
  EXPECT_EQ(PixelAt(30, 10), kRed);
  EXPECT_EQ(PixelAt(10, 10), kWhite);
  EXPECT_EQ(PixelAt(10, 50), kGreen);
}

TEST_F(ElementDrawingTest, FixedLiesAboveAbsoluteAboveStatic) {
  Draw(R"(<div><div class="b" style="position: fixed; left: 10px; top: 0px"/></div>
          <div><div class="g" style="position: absolute; left: 5px; top: 0px; z-index: -1"/></div>
          <div class="r" style="z-index: 9"/>)");
  // The wrappers have no height, so the three squares share the rows 0 to 19 and start at 0, 5 and
  // 10. Kind of position goes before `z-index`: static with 9 stays below absolute with -1.
  EXPECT_EQ(PixelAt(2, 5), kRed);
  EXPECT_EQ(PixelAt(7, 5), kGreen);
  EXPECT_EQ(PixelAt(12, 5), kBlue);
}

TEST_F(ElementDrawingTest, HiddenOverflowClipsOnlyTheFlow) {
  Draw(R"(<div style="width: 10px; height: 10px; overflow: hidden">
            <div class="r"/><div class="g" style="position: absolute; left: 50px"/></div>)");
  // The red square is cut after 10 pixels, while the absolute one shows up to its far corner at
  // (69, 19), well outside the box.
  EXPECT_EQ(PixelAt(9, 9), kRed);
  EXPECT_EQ(PixelAt(10, 9), kWhite);
  EXPECT_EQ(PixelAt(69, 19), kGreen);
}

TEST_F(ElementDrawingTest, ScrollingMovesAndClipsAllButDirectPositionedChildren) {
  Draw(R"(<div id="box" style="margin-top: 50px; width: 100px; height: 50px; overflow-y: auto">
            <div style="height: 30px"/>
            <div id="flow" class="r"><div class="b" style="position: absolute; left: 30px"/></div>
            <div id="direct" class="g" style="position: absolute; left: 60px"/>
            <div style="height: 50px"/></div>)");
  // The box starts at 50 and `flow` 30 below that, so scrolling by 40 puts it at 40 to 59, of
  // which the part from 50 on shows. Its positioned child moves and is cut with it, but `direct`
  // stays at 50.
  ById("box").GetVerticalScrollBar()->ScrollTo(40);
  EXPECT_EQ(BoxOf("flow").y, 40);
  EXPECT_EQ(BoxOf("direct").y, 50);
  EXPECT_EQ(PixelAt(5, 59), kRed);
  EXPECT_EQ(PixelAt(5, 49), kWhite);
  EXPECT_EQ(PixelAt(35, 59), kBlue);
  EXPECT_EQ(PixelAt(35, 49), kWhite);
  EXPECT_EQ(PixelAt(65, 69), kGreen);
}

TEST_F(ElementDrawingTest, WhatLiesOutsideAScrolledViewIsLeftOutUnlessItReachesIn) {
  Draw(R"(<div id="box" style="margin-top: 50px; width: 100px; height: 50px; overflow-y: auto">
            <div style="height: 20px"><div class="g" style="height: 60px"/></div>
            <div style="height: 100px"/>
            <div style="height: 20px">
              <div class="b" style="position: absolute; left: 40px; top: -100px"/></div>
            <div id="far" class="r"/>
            <div style="height: 200px"/></div>)");
  ScrollBar& bar = *ById("box").GetVerticalScrollBar();
  // The first row moves to 20 to 39, but its content is 60 high and reaches to 79, so 55 is green
  // and 85 is white. The badge's row lies at 140, below the view that ends at 99, and its `top` of
  // -100 lifts it to 40.
  bar.ScrollTo(30);
  // A row above the view whose content hangs into it, and one below whose badge reaches up.
  EXPECT_EQ(PixelAt(5, 55), kGreen);
  EXPECT_EQ(PixelAt(45, 55), kBlue);
  EXPECT_EQ(PixelAt(5, 85), kWhite);

  // A row that changed while out of view shows the change once it is scrolled in.
  ById("far").SetAttrValue("class", "g");
  // `far` starts at 190 and comes to 65 to 84, while the badge leaves the view.
  bar.ScrollTo(125);
  EXPECT_EQ(PixelAt(5, 70), kGreen);
  EXPECT_EQ(PixelAt(45, 55), kWhite);
}

TEST_F(ElementDrawingTest, FixedInsideAbsoluteIsDrawnWhereItIsHit) {
  Draw(R"(<div style="margin: 30px; width: 50px; height: 50px; overflow-y: auto"><div>
            <div style="position: absolute; left: 10px">
              <div id="fixed" class="r" style="position: fixed; left: 5px; top: 5px"/>
            </div></div></div>)");
  // The fixed box counts from the window: neither the margin of 30 nor the `left: 10px` around it
  // shifts it, and the scrolling box does not cut it.
  EXPECT_EQ(BoxOf("fixed"), (gui::Rect{5, 5, 20, 20}));
  EXPECT_EQ(PixelAt(5, 5), kRed);
  EXPECT_EQ(PixelAt(40, 40), kWhite);
}

TEST_F(ElementDrawingTest, AMoveThatChangesNothingPaintsNothing) {
  Draw(R"(<div class="r"/>)");
  GetScreen().MoveMouse({5, 5});
  GetScreen().Frame();
  // Both points lie in the same element, so after the first frame the hover stays as it was and no
  // repaint is due.
  GetScreen().MoveMouse({6, 6});
  EXPECT_FALSE(GetScreen().IsDirty());
}

}  // namespace
}  // namespace tovimar::ruz::ui
