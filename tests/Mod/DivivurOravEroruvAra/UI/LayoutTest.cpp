/*
 * Opens small trees of styled elements and compares the boxes they get with expected numbers. The
 * tables of cases go through Check, which writes a parent and its children as markup, opens it and
 * compares each box. Later tests change a tree that is already open and check that the update
 * reaches the elements it should, in one case against a freshly opened tree. The numbers rest on a
 * window 400 wide and 300 high, and GetGeometry counts positions from the parent's outer corner.
 */
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Channels.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Text.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/LayoutBatch.h"
#include "tests/Mod/DivivurOravEroruvAra/UI/TreeTest.h"

namespace tovimar::ruz::ui {
namespace {

/// A parent's style, its children's, and where they all end up.
struct Case {
  const char* what;
  const char* parent;
  std::vector<const char*> children;
  gui::Size parentSize;
  // Entry i belongs to the child with id i. A list shorter than children leaves the remaining
  // boxes unchecked.
  std::vector<gui::Rect> rects;
};

class LayoutTest : public TreeTest {
 protected:
  void ExpectRect(std::string_view id, const gui::Rect& expected) {
    const gui::Rect actual = ById(id).GetGeometry();
    // The extra parentheses keep the commas within the braces from splitting the macro's argument.
    // The tolerance allows thirds to be written with two decimals, such as 66.67.
    EXPECT_THAT((std::vector{actual.x, actual.y, actual.width, actual.height}),
                testing::Pointwise(testing::DoubleNear(0.01),
                                   {expected.x, expected.y, expected.width, expected.height}))
        << "element " << id;
  }

  void Check(std::string_view css, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::string body = fmt::format("<div id='parent' style='{}'>", c.parent);
      for (std::size_t i = 0; i < c.children.size(); ++i) {
        body += fmt::format("<p id='{}' style='{}'/>", i, c.children[i]);
      }
      Open(body + "</div>", css);
      ExpectRect("parent", gui::Rect::At({}, c.parentSize));
      for (std::size_t i = 0; i < c.rects.size(); ++i) ExpectRect(std::to_string(i), c.rects[i]);
    }
  }
};

TEST_F(LayoutTest, Blocks) {
  // In the first case the content is 312 - 2 * 6 = 300 wide, and a left margin of 10 shifts the
  // child without narrowing it. Margins add up instead of collapsing: 8 + 10 + 3 + 4 = 25. In the
  // second, 50% of 301 rounds down to 150 and -10% to -31, while a height of 50% gives 0 because
  // the parent's height is not settled. With content-box the width is 100 + 20 + 2 = 122, but the
  // box without a width stays at its plain 50 height.
  Check("p { height: 10px }",
        {{"a block takes the content width, whatever its margins",
          "width: 312px; padding: 5px; border: 1px",
          {"margin: 2px 0 3px 10px", "margin-top: 4px"},
          {312, 41},
          {{16, 8, 300, 10}, {6, 25, 300, 10}}},
         {"percentages round down and need a settled side",
          "width: 301px",
          {"width: 50%; height: 50%; margin: 10% 0 0 -10%"},
          {301, 30},
          {{-31, 30, 150, 0}}},
         {"auto is the content's width",
          "",
          {"width: auto; padding: 3px"},
          {400, 10},
          {{0, 0, 6, 10}}},
         {"the minimum beats the maximum",
          "max-height: 4px",
          {"min-width: 100px; max-width: 50px"},
          {400, 4},
          {{0, 0, 100, 10}}},
         {"content-box needs a width",
          "",
          {"box-sizing: content-box; width: 100px; padding: 10px; border: 1px",
           "box-sizing: content-box; height: 50px; padding: 10px"},
          {400, 82},
          {{0, 0, 122, 32}, {0, 32, 400, 50}}},
         {"hidden takes room, none does not, relative does not move",
          "",
          {"visibility: hidden", "display: none", "position: relative; left: 20px"},
          {400, 20},
          {{0, 0, 400, 10}, {0, 0, 0, 0}, {0, 10, 400, 10}}}});
}

TEST_F(LayoutTest, LinesAndFloats) {
  // The first line holds 80 + 90 + 30 = 200, the full border box, so its last child ends at 210,
  // past the padding. One more pixel wraps, below the tallest child: 10 + 15 = 25. Right floats
  // start at 300 - 5 - 50 = 245, and the third wraps because 50 + 60 + 200 exceeds 300.
  Check("p { display: inline; height: 10px }",
        {{"a line is as wide as the border box",
          "width: 200px; padding: 10px",
          {"width: 80px", "width: 90px; height: 15px", "width: 30px", "width: 1px"},
          {200, 45},
          {{10, 10, 80, 10}, {90, 10, 90, 15}, {180, 10, 30, 10}, {10, 25, 1, 10}}},
         {"right floats stack leftwards and wrap",
          "width: 300px; padding-right: 5px",
          {"float: right; width: 50px", "float: right; width: 60px", "float: right; width: 200px"},
          {300, 20},
          {{245, 0, 50, 10}, {185, 0, 60, 10}, {95, 10, 200, 10}}},
         {"a float comes after its siblings",
          "width: 300px",
          {"float: right; display: block; width: 50px", "display: block"},
          {300, 20},
          {{250, 10, 50, 10}, {0, 0, 300, 10}}},
         {"without a width, floats lie against the content's end",
          "display: inline",
          {"width: 100px", "float: right; width: 50px"},
          {150, 10},
          {{0, 0, 100, 10}, {100, 0, 50, 10}}}});
}

TEST_F(LayoutTest, PositionedBoxes) {
  // The second box is 300 - 10 - 10 = 280 wide and, from 50% down to 10 above the bottom, 90 high.
  // Offsets that cross, 200 from both sides of 300, give a width of 0, not -100. The fixed box
  // takes 50% of its parent's 100 but is placed in the window, at 400 - 50 = 350.
  Check("p { position: absolute }",
        {{"offsets count from the border box",
          "width: 300px; height: 200px; padding: 7px",
          {"right: 0px; bottom: 0px; width: 50px; height: 20px",
           "left: 10px; right: 10px; top: 50%; bottom: 10px", "left: 200px; right: 200px"},
          {300, 200},
          {{250, 180, 50, 20}, {10, 100, 280, 90}, {200, 0, 0, 0}}},
         {"an unsettled height counts as 0",
          "",
          {"bottom: 0px; height: 20px"},
          {400, 0},
          {{0, -20, 0, 20}}},
         {"fixed lies against the window, with percentages of the parent",
          "width: 100px; height: 100px",
          {"position: fixed; right: 0px; bottom: 0px; width: 50%; height: 10px"},
          {100, 100},
          {{350, 290, 50, 10}}}});

  Open(R"(<p style='height: 50px'><p id='a' style='position: absolute; left: 10px; right: 10px'>
            <p id='in'/></p><p id='b' style='position: fixed; z-index: -3'/></p>)");
  // The offsets make the absolute box 400 - 20 = 380 wide, and its child must see that as a
  // settled width.
  EXPECT_EQ(ById("in").GetWidth(), 380);
  EXPECT_EQ(ById("in").GetZIndex(), "000000");
  EXPECT_EQ(ById("a").GetZIndex(), "000001");
  EXPECT_EQ(ById("b").GetZIndex(), "-00003");
}

TEST_F(LayoutTest, FlexRows) {
  // In the first row 10 + 90 + 50 are taken, and the free 150 is split 1 to 2, so the children
  // become 140 and 150 wide. A child with a set width does not grow, and its share goes to nobody:
  // 50 of 150 stays empty. For space-around the free 200 is cut into three equal gaps of 66.67. In
  // the align-items case the line is 40 high and starts at 30, so a 20 high child sits at 40 when
  // centred and at 50 at the end.
  Check(
      "div { display: flex; width: 300px } p { min-width: 50px; height: 30px }",
      {{"growth shares the free room",
        "justify-content: center",
        {"min-width: 90px; margin-left: 10px; flex-grow: 1", "flex: 2"},
        {300, 30},
        {{10, 0, 140, 30}, {150, 0, 150, 30}}},
       {"a settled child's share is lost",
        "",
        {"width: 100px; flex-grow: 1", "flex-grow: 2"},
        {300, 30},
        {{0, 0, 100, 30}, {100, 0, 150, 30}}},
       {"center",
        "justify-content: center",
        {"", ""},
        {300, 30},
        {{100, 0, 50, 30}, {150, 0, 50, 30}}},
       {"flex-end", "justify-content: flex-end; padding: 5px", {""}, {300, 40}, {{245, 5, 50, 30}}},
       {"space-between, and reverse is the same order",
        "justify-content: space-between; flex-direction: row-reverse",
        {"", "position: absolute", ""},
        {300, 30},
        {{0, 0, 50, 30}, {0, 0, 50, 30}, {250, 0, 50, 30}}},
       {"space-around",
        "justify-content: space-around",
        {"", ""},
        {300, 30},
        {{66.67, 0, 50, 30}, {183.33, 0, 50, 30}}},
       {"align-items moves the line, align-self a child within it",
        "height: 100px; align-items: center",
        {"height: 40px", "height: 20px; align-self: center", "height: 20px; align-self: flex-end"},
        {300, 100},
        {{0, 30, 50, 40}, {50, 40, 50, 20}, {100, 50, 50, 20}}},
       {"lines wrap and are spread",
        "height: 100px; align-items: space-between",
        {"width: 200px", "width: 200px"},
        {300, 100},
        {{0, 0, 200, 30}, {0, 70, 200, 30}}},
       {"too wide a child follows an empty line, and shrinks",
        "height: 100px; align-items: space-between",
        {"min-width: 350px; flex-grow: 1"},
        {300, 100},
        {{0, 70, 300, 30}}},
       {"without a width there is one plain line",
        "display: inline-flex; width: auto; justify-content: center; padding: 1px",
        {"flex-grow: 1", "min-width: 500px"},
        {552, 32},
        {{1, 1, 50, 30}, {51, 1, 500, 30}}},
       {"a min width wider than the content still centres it",
        "display: inline-flex; width: auto; min-width: 240px; justify-content: center",
        {""},
        {240, 30},
        {{95, 0, 50, 30}}}});
}

TEST_F(LayoutTest, FlexColumns) {
  // The growing child takes 100 - 30 = 70 of height. In the second case two children of 40 fill a
  // line, and a third would need 120, so it starts a new line at x = 40, the width of the first.
  // Each line is centred by itself: (100 - 80) / 2 = 10 and (100 - 40) / 2 = 30.
  Check("div { display: flex; flex-direction: column; width: 100px } p { width: 20px }",
        {{"growth heightens",
          "height: 100px; align-items: flex-end",
          {"height: 30px", "flex-grow: 1"},
          {100, 100},
          {{80, 0, 20, 30}, {80, 30, 20, 70}}},
         {"lines stack to the right",
          "height: 100px; justify-content: center",
          {"height: 40px; width: 40px", "height: 40px; align-self: center", "height: 40px"},
          {100, 100},
          {{0, 10, 40, 40}, {10, 50, 20, 40}, {40, 30, 20, 40}}}});
}

TEST_F(LayoutTest, RoundingOfSharesNeverWrapsALineThatIsPlacedAgain) {
  for (int count = 3; count <= 13; ++count) {
    std::string items;
    for (int i = 0; i < count; ++i) items += "<p style='flex-grow: 1; height: 10px'/>";
    Open("<div id='row' style='display: flex; width: 100px'>" + items + "</div>");
    // The second pass places children whose widths already hold rounded shares of 100. If those
    // added up to slightly more than 100, the last child would wrap and the row would be 20 high.
    ById("row").GetLayout().Update(true);
    EXPECT_EQ(ById("row").GetHeight(), 10) << count;
  }
}

TEST_F(LayoutTest, AChangeClimbsToTheFirstSettledAncestor) {
  Open(R"(<div id='box' style='height: 100px; overflow-y: auto'>
            <div id='grows'><p id='a' style='height: 10px'/></div>
            <div id='next'><p id='inner' style='height: 10px'/></div>
          </div><div id='after'/>)");
  EXPECT_FALSE(ById("box").GetVerticalScrollBar()->IsExist());

  // The growth moves next from 10 to 150 but stops at box, whose height is set, so after stays at
  // 100. The content is now 160 high in a box of 100, which brings up the scroll bar.
  ById("a").SetAttrValue("style", "height: 150px");
  ExpectRect("grows", {0, 0, 400, 150});
  ExpectRect("next", {0, 150, 400, 10});
  ExpectRect("after", {0, 100, 400, 0});
  EXPECT_TRUE(ById("box").GetVerticalScrollBar()->IsExist());
  // The pointer finds elements by these.
  EXPECT_EQ(ById("inner").GetWindowPos().y, 150);
  EXPECT_EQ(ById("grows").GetWindowSize().height, 150);
}

TEST_F(LayoutTest, ABatchOfChangedTextsEndsAsAFreshLayoutDoes) {
  // Rows of settled size, whose texts are laid out each on its own, and rows that grow with their
  // text and move those after them.
  const auto markup = [](const std::vector<std::string>& texts, int growing) {
    std::string rows;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // With growing 15, rows 0 and 15 have no set height; with 1, no row has one.
      const bool grows = i % static_cast<std::size_t>(growing) == 0;
      rows += fmt::format(
          "<div id='r{0}' style='display: flex; width: 200px{1}'><p id='t{0}'>{2}</p>"
          "<p id='s{0}' style='width: 10px; height: 10px'/></div>",
          i, grows ? "" : "; height: 30px", texts[i]);
    }
    return "<div style='width: 300px; height: 280px; overflow-y: auto'>" + rows + "</div>";
  };
  // Window positions are used so that a row moved by the growth of an earlier one shows up in its
  // texts as well.
  const auto boxes = [&](std::size_t count) {
    std::vector<gui::Rect> all;
    for (std::size_t i = 0; i < count; ++i) {
      for (const char* kind : {"r", "t", "s"}) {
        all.push_back(gui::Rect::At(ById(fmt::format("{}{}", kind, i)).GetWindowPos(),
                                    ById(fmt::format("{}{}", kind, i)).GetSize()));
      }
    }
    return all;
  };

  for (const int growing : {15, 1}) {
    SCOPED_TRACE(growing);
    const std::vector<std::string> before(30, "a");
    std::vector<std::string> after;
    for (std::size_t i = 0; i < before.size(); ++i) after.push_back(std::string(5 + i * 7, 'w'));
    Open(markup(before, growing));
    LayoutBatch::Run([&] {
      for (std::size_t i = 0; i < after.size(); ++i) {
        auto& text = dynamic_cast<Text&>(*ById(fmt::format("t{}", i)).GetChildElementList()[0]);
        text.SetText(after[i]);
      }
    });
    // The boxes must be read before the next Open, which replaces the tree they come from.
    const std::vector<gui::Rect> batched = boxes(after.size());
    Open(markup(after, growing));
    EXPECT_EQ(batched, boxes(after.size()));
  }
}

TEST_F(LayoutTest, OnlyTheElementCalledDebugReportsItsLayout) {
  // The channel has to be on before Open, because the layout to be reported happens there.
  Use<Channels>().layout.Enable();
  Open("<p id='debug'><button/></p><label/>");
  EXPECT_THAT(log_.Text(), testing::HasSubstr("Update p-Div"));
  EXPECT_THAT(log_.Text(), testing::HasSubstr("Flow Button: 80 x 32 at 0, 0"));
  EXPECT_THAT(log_.Text(), Not(testing::HasSubstr("Label")));
}

}  // namespace
}  // namespace tovimar::ruz::ui
