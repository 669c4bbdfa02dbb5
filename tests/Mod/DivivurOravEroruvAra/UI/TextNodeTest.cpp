/*
 * Checks how a text node cuts its value into runs, places them and draws them. ShowText builds a
 * paragraph with fixed font and line sizes and puts the text straight into its node; Runs then
 * turns the result into short strings such as "0,20 word". Since the widths are round numbers, the
 * expected positions can be worked out by hand.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Text.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

class TextNodeTest : public test::UiTest {
 protected:
  /// A Chinese character is 10 pixels wide here, and a line 20 high.
  Text& ShowText(std::string_view style, std::string value) {
    ShowBody(fmt::format(
        R"(<div id="p" style="font-size: 10px; line-height: 20px; {}">x</div><div id="next"/>)",
        style));
    // The x in the template is only there to make the parser create a text node. The reference
    // belongs to the tree just shown and should not be used after the next ShowText.
    auto& node = dynamic_cast<Text&>(*ById("p").GetChildElementList().at(0));
    node.SetText(std::move(value));
    return node;
  }

  static std::vector<std::string> Runs(const Text& node) {
    std::vector<std::string> runs;
    for (const auto& run : node.GetRuns()) {
      runs.push_back(fmt::format("{},{} {}", run.box.x, run.box.y, run.text));
    }
    return runs;
  }
};

TEST_F(TextNodeTest, BreaksAndAlignsItsRuns) {
  struct Case {
    const char* style;
    const char* value;
    std::vector<std::string> runs;
  };
  // A width of 25 holds two characters of 10, and right alignment shifts the rows by 25 - 20 = 5
  // and 25 - 10 = 15. A width of 5 holds none, and the text then stays in one row. A tab becomes
  // four spaces, &amp; is left as it is, and with pre an empty line takes no row. The ellipsis
  // appears only together with a hidden overflow, and only if the text is too long.
  const Case cases[] = {
      {"", " a&nbsp;&nbsp;b\tc\r\nd&amp;", {"0,0  a  b    c d&amp;"}},
      {"white-space: pre", "一\r\n\n二", {"0,0 一", "0,20 二"}},
      {"width: 25px", "一二三四五", {"0,0 一二", "0,20 三四", "0,40 五"}},
      // A comma goes down with the character before it.
      {"width: 25px", "一二，三", {"0,0 一", "0,20 二，", "0,40 三"}},
      {"width: 25px; text-align: right", "一二三", {"5,0 一二", "15,20 三"}},
      {"width: 50px; text-align: center", "一", {"20,0 一"}},
      {"display: inline-block; text-align: center", "一二三", {"0,0 一二三"}},
      {"width: 5px", "一二", {"0,0 一二"}},
      {"width: 5px; text-wrap: none; text-overflow: ellipsis", "一二", {"0,0 一二"}},
      {"width: 40px; text-wrap: none; text-overflow: ellipsis; overflow: hidden",
       "一二三四五",
       {"0,0 一二..."}},
      {"width: 60px; text-wrap: none; text-overflow: ellipsis; overflow: hidden",
       "一二三",
       {"0,0 一二三"}},
      {"width: 60px; text-wrap: none; text-overflow: ellipsis; overflow: hidden; "
       "text-align: center",
       "一二",
       {"20,0 一二"}},
      {"width: 60px; text-wrap: none; text-align: right", "一", {"50,0 一"}},
      // The flex box centres the node; its line must not move again within the box.
      {"display: flex; justify-content: center; width: 60px; text-align: center",
       "一二",
       {"0,0 一二"}},
      {"width: 65px", "一二三四五 word", {"0,0 一二三四五 ", "0,20 word"}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(Runs(ShowText(c.style, c.value)), ElementsAreArray(c.runs)) << c.style;
  }
}

// The control covers the letters and not the whole paragraph: one character centred in 50 begins
// at (50 - 10) / 2 = 20.
TEST_F(TextNodeTest, IsListedWhereItsLettersAreDrawn) {
  // Each row: the text and where its control begins and how wide it is, from its box.
  const struct {
    const char* style;
    double x;
    double width;
  } cases[] = {{"width: 50px", 0, 10},
               {"width: 50px; text-align: center", 20, 10},
               {"width: 50px; text-align: right", 40, 10}};
  for (const auto& each : cases) {
    ShowText(each.style, "一");
    const gui::Rect box = BoxOf("p");
    const gui::Control shown = FindControl("一");
    EXPECT_EQ(shown.rect.x - box.x, each.x) << each.style;
    EXPECT_EQ(shown.rect.width, each.width) << each.style;
  }
}

TEST_F(TextNodeTest, IsCutToItsOwnWidthWhenItMayNotWrap) {
  for (const auto& [overflow, expected] :
       {std::pair("ellipsis", "0,0 一二..."), std::pair("clip", "0,0 一二三四")}) {
    Text& node =
        ShowText(fmt::format("text-wrap: none; text-overflow: {}", overflow), "一二三四五");
    // Here the width is set on the node itself and not on its paragraph. Four characters fill 40
    // exactly, while the dots need the room of the last two.
    node.SetStyleValue("width", 40);
    node.UpdateLayout();
    EXPECT_THAT(Runs(node), ElementsAre(expected));
    EXPECT_EQ(node.GetWidth(), 40);
  }
}

TEST_F(TextNodeTest, NewTextResizesItsAncestorsAndIsCloned) {
  Text& node = ShowText("width: 25px", "一");
  EXPECT_EQ(ById("next").GetY(), 20);
  node.SetText("一二三");
  // The node is as wide as its longest row, 20, and not the 25 it was offered.
  EXPECT_EQ(node.GetSize(), (gui::Size{20, 40}));
  EXPECT_EQ(BoxOf("next").y, 40);
  EXPECT_EQ(std::dynamic_pointer_cast<Text>(node.Clone())->GetValue(), "一二三");
}

TEST_F(TextNodeTest, LaysItsLinesOutAgainWhenItsWidthFontOrAlignmentChanges) {
  Text& node = ShowText("width: 25px", "一二三");
  // Each change stays in force for the next call, so the font and alignment steps all work with a
  // width of 45.
  const auto relaid = [&](std::string_view style, const Value& value) {
    ById("p").SetStyleValue(style, value);
    ById("p").UpdateLayout(true);
    return Runs(node);
  };
  // Setting the same width again must leave the rows as they were.
  EXPECT_THAT(relaid("width", "25px"), ElementsAre("0,0 一二", "0,20 三"));
  EXPECT_THAT(relaid("width", "45px"), ElementsAre("0,0 一二三"));
  // Characters are now 20 wide and 45 holds two, so right alignment below gives 45 - 40 = 5 and 45
  // - 20 = 25.
  EXPECT_THAT(relaid("font-size", "20px"), ElementsAre("0,0 一二", "0,20 三"));
  EXPECT_THAT(relaid("text-align", "right"), ElementsAre("5,0 一二", "25,20 三"));
  EXPECT_THAT(relaid("text-align", "left"), ElementsAre("0,0 一二", "0,20 三"));
}

// A glyph of 20 in a line of 60 lies between 20 and 40, so the pixels at 18 and 42 just miss it.
TEST_F(TextNodeTest, IsDrawnInItsColourInTheMiddleOfItsLine) {
  ShowText("color: #ff0000; background-color: #ffffff; font-size: 20px; line-height: 60px", "■");
  EXPECT_EQ(PixelAt(6, 30), gui::Color::Rgb(0xff0000));
  EXPECT_EQ(PixelAt(6, 18), gui::kWhite);
  EXPECT_EQ(PixelAt(6, 42), gui::kWhite);
}

}  // namespace
}  // namespace tovimar::ruz::ui
