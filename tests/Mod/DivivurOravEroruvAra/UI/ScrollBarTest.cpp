/*
 * Checks how a scroll bar is placed, moved, hidden and styled, with each test run once
 * horizontally and once vertically. The fixture shows an overflowing owner, and the tests drive
 * its bar by offset, mouse and wheel, then compare boxes, pixels and the thumb. Positions are
 * given as along and across the scroll direction, and axis_ turns them into x and y, so one set of
 * numbers serves both runs.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {
namespace {

using gui::Rect;

/// An owner of 100 pixels with a content box of 80 and 200 of content, so that the thumb is 40 long
/// and a pixel of its travel is two of the content. Run for both directions.
class ScrollBarTest : public test::UiTest, public testing::WithParamInterface<bool> {
 protected:
  ScrollBarTest() { ShowOwner(""); }

  void ShowOwner(std::string_view sheet) {
    // The empty body provides window_, whose style manager must hold the sheet before the second
    // Show builds the owner.
    ShowBody("");
    window_->GetStyleManager().AddStyleSheetByString(sheet);
    const auto content = axis_.Make<gui::Size>(200, 20);
    window_->Show({.tpl = fmt::format(R"x(<html>
      <div id="owner" style="width: 100px; height: 100px; padding: 10px; overflow-{}: auto"
           onscroll="scrolled = true"><div id="content" style="width: {}px; height: {}px"/></div>
      </html>)x",
                                      axis_.Along('x', 'y'), content.width, content.height)});
  }
  // The bar learns of the new length through the layout, so the style change alone is not enough.
  void SetContentLength(double length) {
    ById("content").SetStyleValue(GetParam() ? "width" : "height", length);
    ById("content").UpdateLayout();
  }

  ScrollBar& Bar() {
    const Element& owner = ById("owner");
    return *axis_.Along(owner.GetHorizontalScrollBar(), owner.GetVerticalScrollBar());
  }
  gui::Point At(double along, double across) const { return axis_.Make<gui::Point>(along, across); }
  Rect Box(double along, double across, double length, double thickness) const {
    return Rect::At(At(along, across), axis_.Make<gui::Size>(length, thickness));
  }
  gui::Color ColorAt(double along, double across) const {
    return PixelAt(static_cast<int>(At(along, across).x), static_cast<int>(At(along, across).y));
  }

  ScrollAxis axis_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(, ScrollBarTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Horizontal" : "Vertical"; });

// The range is 200 - 80 = 120 and the thumb's travel 100 - 40 = 60. An offset of 60 thus puts the
// thumb at 30 and the content at 10 - 60 = -50, and 999 is held to 120.
TEST_P(ScrollBarTest, LiesAlongTheEdgeAndFollowsTheOffset) {
  EXPECT_EQ(Bar().GetGeometry(), Box(0, 90, 100, 10));
  Bar().ScrollTo(60);
  EXPECT_EQ(Bar().GetThumb()->GetGeometry(), Box(30, 1, 40, 8));
  EXPECT_EQ(BoxOf("content").Position(), At(-50, 10));
  EXPECT_EQ(ColorAt(29, 95), gui::Color::Rgb(0xf1f1f1));
  EXPECT_EQ(ColorAt(30, 95), gui::Color::Rgb(0xa8a8a8));
  EXPECT_EQ(Eval("scrolled"), true);

  Bar().ScrollTo(999);
  window_->UpdateLayout(true);
  EXPECT_EQ(Bar().GetScrollOffset(), 120);
  EXPECT_EQ(Bar().GetThumb()->GetGeometry(), Box(60, 1, 40, 8));
}

TEST_P(ScrollBarTest, KeepsTheOffsetAsContentGrowsAndGoesWhenItFits) {
  Bar().ScrollTo(60);
  // The thumb shrinks to 100 * 80 / 320 = 25 while the offset stays.
  SetContentLength(320);
  EXPECT_EQ(Bar().GetThumb()->GetLength(), 25);
  EXPECT_DOUBLE_EQ(Bar().GetScrollOffset(), 60);

  Bar().SetScrollWidthHeight({100, 100}, {-1, -1}, {70, 70});
  EXPECT_DOUBLE_EQ(Bar().GetScrollOffset(), 60);

  // A content of 70 fits the box of 80, so the offset returns to 0 and the hidden bar no longer
  // takes the pointer from its owner.
  SetContentLength(70);
  EXPECT_EQ(Bar().GetScrollOffset(), 0);
  EXPECT_FALSE(Bar().IsVisible());
  GetScreen().MoveMouse(At(50, 95));
  EXPECT_EQ(window_->GetHoverElement().get(), &ById("owner"));
}

// Half the thumb is 20, so a press at 70 puts its start at 50. A press at 95 would give 75, which
// is held to the end of the travel at 60.
TEST_P(ScrollBarTest, APressOnTheTrackCentresTheThumb) {
  GetScreen().Click(At(70, 95));
  EXPECT_EQ(Bar().GetThumb()->GetOffset(), 50);
  GetScreen().Click(At(95, 95));
  EXPECT_EQ(Bar().GetThumb()->GetOffset(), 60);
}

// The drag of 25 pixels scrolls by 50. The pointer may stray across the bar as far as 125; at 126
// the drag is over, and coming back to 55 moves nothing.
TEST_P(ScrollBarTest, TheThumbIsDraggedUntilThePointerStrays) {
  Drag(At(20, 95), At(45, 100));
  EXPECT_EQ(Bar().GetScrollOffset(), 50);
  EXPECT_EQ(window_->GetScreenPosition().Position(), gui::Point{});

  GetScreen().MoveMouse(At(45, 95));
  GetScreen().PressMouse();
  GetScreen().MoveMouse(At(45, 125));
  EXPECT_TRUE(Bar().GetThumb()->IsMouseCaptured());
  GetScreen().MoveMouse(At(45, 126));
  GetScreen().MoveMouse(At(55, 95));
  EXPECT_EQ(Bar().GetScrollOffset(), 50);
}

// A tenth of the 40 pixel thumb is 4. Over the owner the wheel moves only a vertical bar; over the
// bar itself it moves either one.
TEST_P(ScrollBarTest, TheWheelMovesATenthOfTheThumb) {
  const bool horizontal = GetParam();
  Wheel("owner", -1);
  EXPECT_EQ(Bar().GetThumb()->GetOffset(), horizontal ? 0 : 4);

  // Over a vertical bar, the step reaches it a second time through its owner.
  GetScreen().MoveMouse(At(80, 95));
  GetScreen().TurnWheel(-1);
  EXPECT_EQ(Bar().GetThumb()->GetOffset(), horizontal ? 4 : 12);
  // Nine steps back are at least 36 pixels, more than the 12 at most covered so far, so the offset
  // stops at 0.
  GetScreen().TurnWheel(9);
  EXPECT_EQ(Bar().GetScrollOffset(), 0);
}

// A bar 6 thick starts at 100 - 6 = 94, and its thumb keeps a pixel free on both sides, which
// leaves 4.
TEST_P(ScrollBarTest, IsStyledThroughItsOwner) {
  ShowOwner(
      fmt::format("#owner::scrollbar {{ {}: 6px; }}"
                  "#owner::scrollbar-thumb {{ background-color: #ff0000; }}",
                  GetParam() ? "height" : "width"));
  EXPECT_EQ(Bar().GetGeometry(), Box(0, 94, 100, 6));
  EXPECT_EQ(Bar().GetThumb()->GetGeometry(), Box(0, 1, 40, 4));
  EXPECT_EQ(ColorAt(5, 97), gui::Color::Rgb(0xff0000));
}

}  // namespace
}  // namespace tovimar::ruz::ui
