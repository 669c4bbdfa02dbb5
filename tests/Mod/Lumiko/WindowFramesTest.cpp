/*
 * Checks the window frames that create_modal, create_thin_mc and create_center draw, and the
 * CustomStyle call that picks among them by mode name. Each test builds a FrameArgs from a right
 * and a bottom bound plus attributes, calls a frame function and compares the returned drawing
 * field by field. CustomStyle hands back its drawing through the canvas it is given, so that test
 * reads the canvas and not a result.
 */
#include <gtest/gtest.h>

#include "Mod/Lumiko/cellar/Common/CaldraWindow/CaldraWindow.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko::kx_caldra_window {
namespace {

using gui::Rect;

class WindowFrames : public test::RuntimeTest {};

// Only right and bottom are set, so with left and top at their defaults these two numbers serve as
// the width and height offered to the frame.
FrameArgs Bounds(double right, double bottom, Record attr = {}) {
  return {.attr = std::move(attr), .right = right, .bottom = bottom};
}

TEST_F(WindowFrames, ModalKeepsItsOwnSizeAndItsPlainCloseButton) {
  const host::FrameDrawing modal = create_modal(Bounds(1000, 800, {{"onclose", "close"}}));
  // The 1000 by 800 on offer is ignored.
  EXPECT_EQ(modal.frame.rect, (Rect{0, 0, 579, 294}));
  EXPECT_EQ(modal.title.rect, (Rect{0, 0, 400, 43.5}));
  ASSERT_TRUE(modal.close);
  // The button is centred in the title bar: (43.5 - 37) / 2 = 3.25.
  EXPECT_EQ(modal.close->rect, (Rect{-55.5, 3.25, 37, 37}));
  EXPECT_TRUE(modal.close->takesPress);
  EXPECT_FALSE(modal.divider);
  EXPECT_FALSE(modal.availableHeight) << "a modal frame does not shrink";
  EXPECT_EQ(modal.title.color, "#F46D3D");
}

TEST_F(WindowFrames, ThinLetsALargerAreaTakeThePressUnderATallTitle) {
  const host::FrameDrawing tall = create_thin_mc(Bounds(600, 500, {{"onclose", "close"}}));
  ASSERT_TRUE(tall.close);
  EXPECT_NEAR(tall.close->rect.y, 12.09, 1e-9);
  EXPECT_NEAR(tall.close->rect.x, -39.6, 1e-9);
  EXPECT_FALSE(tall.close->takesPress);
  // The button itself takes no press here; this area, twice as wide as the 45 high title, does it
  // instead.
  EXPECT_EQ(tall.close->pressArea, (Rect{-90, 0, 90, 45}));
  EXPECT_EQ(tall.title.textOffset, (gui::Point{28, 3.5}));
  EXPECT_EQ(tall.title.font, "System;25.2;bold");
  // The line is inset by one on each side: 600 - 2 = 598.
  EXPECT_EQ(tall.divider->rect, (Rect{1, 45, 598, 1}));

  const host::FrameDrawing flat =
      create_thin_mc(Bounds(600, 500, {{"onclose", "close"}, {"title_height", 30}}));
  EXPECT_EQ(flat.title.font, "System;14;bold");
  EXPECT_EQ(flat.title.textOffset, (gui::Point{18, 3}));
  EXPECT_NEAR(flat.close->rect.y, 2.34, 1e-9);
  EXPECT_TRUE(flat.close->takesPress);
  EXPECT_FALSE(flat.close->pressArea);
  // An empty onclose counts as none, so there is no button.
  EXPECT_FALSE(create_thin_mc(Bounds(600, 500, {{"onclose", ""}})).close);
}

TEST_F(WindowFrames, ThinChoosesItsPictureByThePlaceItIsGiven) {
  EXPECT_EQ(create_thin_mc(Bounds(900, 380)).frame.image,
            "lumiko/image/textures/modal/bag_box_32bits.png#74 75 1444 640");
  EXPECT_EQ(create_thin_mc(Bounds(512, 600)).frame.image,
            "lumiko/image/textures/modal/bag_box_32bits.png#66 2735 854 854");
  EXPECT_EQ(create_thin_mc(Bounds(600, 500)).frame.image,
            "lumiko/image/textures/modal/common_32bits.png#11 1105 980 380");
}

TEST_F(WindowFrames, AFrameWithoutAHeightShrinksToItsChildren) {
  const host::FrameDrawing thin = create_thin_mc(Bounds(600, 500));
  EXPECT_EQ(thin.availableHeight, 459);
  // The frame adds 500 - 459 = 41 to its children: 200 + 41 = 241. For 600 the sum of 641 passes
  // the bound, so the height stays at 500.
  EXPECT_EQ(thin.HeightFor(200), 241);
  EXPECT_EQ(thin.HeightFor(600), 500);
  EXPECT_FALSE(create_thin_mc(Bounds(600, 500, {{"height", 500}})).availableHeight);
}

TEST_F(WindowFrames, CenterDrawsItsLineUnlessTheStyleSaysShowline) {
  const host::FrameDrawing center = create_center(Bounds(700, 400, {{"title_text", "设置"}}));
  EXPECT_EQ(center.divider->rect, (Rect{1, 45, 698, 1}));
  EXPECT_EQ(center.title.text, "设置");
  // The offset depends on the measured text, so only its range is checked: centred text in a width
  // of 700 must start left of 350.
  EXPECT_GT(center.title.textOffset.x, 0);
  EXPECT_LT(center.title.textOffset.x, 350) << "centred";
  FrameArgs noLine = Bounds(700, 400);
  noLine.style = Record{{"showline", false}};
  EXPECT_FALSE(create_center(noLine).divider);
}

TEST_F(WindowFrames, OnlyTheFourModesDrawAndEveryModeIsAnswered) {
  for (const std::string_view mode : {"center", "thin", "mc", "modal", "", "other"}) {
    // A fresh canvas for each mode, or a drawing left by the mode before would count for this one.
    host::FrameCanvas canvas;
    // True means answered, not drawn: the empty and the unknown mode return true as well and leave
    // the canvas without a drawing.
    EXPECT_TRUE(CustomStyle(canvas, Bounds(600, 500), mode)) << mode;
    const bool drawn = mode == "center" || mode == "thin" || mode == "mc" || mode == "modal";
    EXPECT_EQ(canvas.drawing.has_value(), drawn) << mode;
  }
}

TEST_F(WindowFrames, TheTitleIsLiteralElseTheEvaluatedBinding) {
  FrameArgs args = Bounds(600, 500, {{"title", "name"}});
  args.evaluate = [](const Value& bound) { return "我的" + bound.TextOr(); };
  EXPECT_EQ(create_thin_mc(args).title.text, "我的name");
  args.attr.Set("title_text", "背包");
  // title_text wins over title and skips evaluate, which would have put its prefix before it.
  EXPECT_EQ(create_thin_mc(args).title.text, "背包");
  EXPECT_EQ(create_thin_mc(Bounds(600, 500)).title.text, "");
}

}  // namespace
}  // namespace tovimar::lumiko::kx_caldra_window
