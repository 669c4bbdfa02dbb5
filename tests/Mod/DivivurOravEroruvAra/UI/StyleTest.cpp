/*
 * Checks the way from style text to the values an element ends up with. Declarations are first
 * parsed into records on their own; then whole pages are opened to see which rules match, in what
 * order they overwrite each other, and what is inherited. Several results differ from those of a
 * browser, so the expected values here, and not CSS habits, are the reference when the parser or
 * the matching changes.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/StyleValue.h"
#include "tests/Mod/DivivurOravEroruvAra/UI/TreeTest.h"

namespace tovimar::ruz::ui {
namespace {

using testing::HasSubstr;

constexpr gui::Color kRed = gui::Color::Rgb(0xff0000);

using StyleTest = TreeTest;

TEST_F(StyleTest, DeclarationsAreConvertedByTheirKind) {
  // Whole pixels become numbers, while 50% and 10.5px stay text. A value that cannot be read
  // leaves the earlier one in place, as with z-index: abc after 4. Only a semicolon ends a
  // declaration, so a line break becomes part of the value.
  const struct {
    const char* text;
    const char* name;
    Value stored;
  } cases[] = {
      {"width: -3px", "width", -3},
      {"width: 50%", "width", "50%"},
      {"width: 10.5px", "width", "10.5px"},
      {"z-index: 4; z-index: abc", "z-index", 4},
      {"font-size: 0.5", "font-size", 0},
      {"?? COLOR :  #ff0000  ;", "color", "#ff0000ff"},
      {"color: #ff0000; color: nonsense", "color", "#ff0000ff"},
      {"display: flex\n float: left", "display", "flex\n float: left"},
      {"padding: 10px 20px", "padding", "10px 20px"},
      {"padding: 10px 20px", "padding-left", 20},
      {"margin: 1px 2px 3px", "margin-bottom", 3},
      {"margin: 1px 2px 3px", "margin-left", 2},
      {"border: 2px dashed #ff0000", "border-left-width", 2},
      {"border: 2px dashed #ff0000", "border-color", "#ff0000ff"},
      {"border:", "border-width", 0},
      {"border: solid 1px", "border-width", "solid"},
      {"border: solid 1px", "border-top-width", {}},
      {"overflow: auto", "overflow-y", "auto"},
      {"overflow: ;", "overflow-y", "hidden"},
      {"flex: 2", "flex-grow", 2},
      {"flex: 2", "flex-basis", "auto"},
      {"background: url(a(1).png#0 0 8 8:2 2 2 2)", "background", "a(1).png;0 0 8 8:2 2 2 2"},
      {"transform: rotate(-45deg)", "transform",
       List{Record{{"action", "rotate"}, {"from", 0}, {"to", -45}}}},
      {"transform: rotate() scale(2)", "transform", List{}},
      {"transform-origin: -5px", "transform-origin", List{-5, 0}},
      {"transform-origin: center", "transform-origin", {}},
  };
  // Shorthands fill their sides too: three margins give the left side the second value, 2. A
  // border is split by position, so solid 1px stores solid as the width and sets no side. Unlike
  // in CSS, flex: 2 leaves the basis at auto.
  for (const auto& c : cases) {
    EXPECT_EQ(StyleRecord::ParseString(c.text)[c.name], c.stored) << c.text << " / " << c.name;
  }
}

// An @ name is looked up and replaced by its full path, with the part after the semicolon kept. If
// the file is missing, the declaration is dropped and logged, so a.png stays; a name without the @
// is not checked.
TEST_F(StyleTest, ImagesNamedWithAnAtMustBeFound) {
  test::WriteFile(data_ / "pic.png", "x");
  EXPECT_THAT(FilterImage("@pic.png;0 0 8 8").value(), testing::EndsWith("/pic.png;0 0 8 8"));
  EXPECT_EQ(StyleRecord::ParseString("background: a.png; background: @b.png")["background"],
            "a.png");
  EXPECT_THAT(log_.Text(), HasSubstr("Style: image file not exist b.png"));
}

// A repeated name keeps its first place and only takes the new value. In the third case
// padding-left becomes 5 in first place, and the padding of 10 after it still wins.
TEST_F(StyleTest, ShorthandsAndLonghandsWinInTheOrderOfTheirFirstMention) {
  const std::pair<const char*, double> cases[] = {
      {"padding: 10px; padding-left: 0", 0},
      {"padding-left: 0; padding: 10px", 10},
      {"padding-left: 0; padding: 10px; padding-left: 5px", 10},
  };
  for (const auto& [text, left] : cases) {
    Open(fmt::format("<div id='a' style='{}'/>", text));
    EXPECT_EQ(ById("a").GetLayout().GetPadding().left, left) << text;
    EXPECT_EQ(ById("a").GetStyle().GetValue("padding-left").ToNumber(), left) << text;
  }
}

TEST_F(StyleTest, ChangingACopyOfARecordLeavesTheOriginal) {
  const StyleRecord original = StyleRecord::ParseString("width: 1px");
  StyleRecord copy = original;
  copy.AddStyleItem("width", 2);
  // Copying a record onto itself must not lose what it holds.
  copy.CopyStyle(copy);
  EXPECT_EQ(original["width"], 1);
  EXPECT_EQ(copy["width"], 2);
}

// The values pass through a middle div without any style of its own. The scale is 16 / 8 = 2 and,
// like the background, stays with the element that sets it.
TEST_F(StyleTest, OnlyTextPropertiesAreInherited) {
  Open(R"(<div id='top' style='font-size: 16px; base-font-size: 8px; color: #ff0000;
                               background-color: #ff0000'>
            <div><div id='a' style='font-weight: bold'/></div></div>)");
  const Style& style = ById("a").GetStyle();
  EXPECT_EQ(ById("html").GetFont().ToString(), "System;14;norm");
  EXPECT_EQ(style.GetFont().ToString(), "System;16;bold");
  EXPECT_EQ(style.GetColor(), kRed);
  EXPECT_EQ(style.GetValue("color"), "#ff0000ff");
  EXPECT_EQ(style.GetValue("background-color", "none"), "none");
  EXPECT_EQ(ById("top").GetStyle().GetScale(), 2);
  EXPECT_EQ(style.GetScale(), std::nullopt);

  // The reference taken before still shows the ancestor's new size.
  ById("top").SetStyleValue("font-size", 20);
  EXPECT_EQ(style.GetFontSize(), 20);
}

// The factor 1.5 is applied to the child's own 20 pixels and gives 30, not to the parent's font.
// 150% and x2 are not understood and fall back to 28.
TEST_F(StyleTest, LineHeightIsPixelsOrAFactorOfTheElementsOwnFont) {
  const std::pair<const char*, double> cases[] = {
      {"1.5", 30}, {"24px", 24}, {"150%", 28}, {"x2", 28}};
  for (const auto& [text, height] : cases) {
    Open(fmt::format("<p style='line-height: {}'><p id='a' style='font-size: 20px'/></p>", text));
    EXPECT_EQ(ById("a").GetLineHeight(), height) << text;
  }
  EXPECT_EQ(ById("html").GetLineHeight(), 19);
}

// The hover rule stands before the focus rule and wins all the same. Each Select starts afresh, so
// the rotation that only hover sets is gone afterwards, and the active rule is not used at all.
TEST_F(StyleTest, HoverWinsOverFocusAndLeavesNothingBehind) {
  Open("<div id='a'/>",
       "#a:hover { z-index: 3; transform: rotate(45deg) } #a:focus { z-index: 2 }"
       "#a { z-index: 1 } #a:active { z-index: 9 }");
  Style& style = ById("a").GetStyle();
  style.Select({.focus = true, .hover = true});
  EXPECT_EQ(style->zIndex, 3);
  EXPECT_EQ(style->rotation, 45);
  style.Select({.focus = true});
  EXPECT_EQ(style->zIndex, 2);
  style.Select({});
  EXPECT_EQ(style->zIndex, 1);
  EXPECT_EQ(style->rotation, std::nullopt);
}

// Each sheet gives the z-index 1 when it works as it should.
TEST_F(StyleTest, TheOrderOfApplicationAloneDecides) {
  // Rules are applied by kind: tag, class, id, then combinators, each overwriting the one before,
  // with no weighing of specificity. Classes follow the order of the attribute, here b and then a.
  // A second .a block replaces the first as a whole, so its z-index of 2 is lost. Names in
  // selectors are case-sensitive, and div.a does not match.
  for (const char* css : {
           "div { z-index: 1 } * { z-index: 2 }",
           ".a { z-index: 1 } .b { z-index: 2 } div { z-index: 3 }",
           "#x { z-index: 1 } .a { z-index: 2 }",
           "html div { z-index: 1 } #x { z-index: 2 }",
           "html > #x { z-index: 2 } html div { z-index: 1 }",
           "div { z-index: 1 } .a { z-index: 2 } .a { width: 5px }",
           "p,\n div { z-index: /* 2 */ 1 } /* div { z-index: 3 } */ div {}",
           "@media { div { z-index: 1 } } Div { z-index: 2 } div.a { z-index: 3 } .A { z-index: 4 "
           "}",
       }) {
    Open("<DIV id='x' class=' b  a '/>", css);
    EXPECT_EQ(ById("x").GetStyle()->zIndex, 1) << css;
  }
}

// Matching takes the nearest fitting ancestor and does not go back to try another. For html > ul
// li, the nearest ul of f is the inner one, whose parent is a li, so f is left out. The hidden c
// does not count as a sibling, so #b+li reaches d.
TEST_F(StyleTest, CombinatorsTakeTheNearestElementThatFits) {
  const std::pair<const char*, const char*> cases[] = {
      {"ul li", "abdef"},  {"ul>li", "abdf"}, {"ul >li", "abdf"}, {"#a + li", "b"},
      {"#b+li", "d"},      {"#a ~ li", "bd"}, {"#c ~ li", ""},    {"html > ul li", "abde"},
      {"li * > li", "ef"}, {"ul >> li", ""},  {"> li", ""},       {"ul li:focus", ""},
  };
  for (const auto& [selector, expected] : cases) {
    Open(R"(<ul><li id='a'/><li id='b'/><li id='c' style='display: none'/>
              <li id='d'><p><li id='e'/></p><ul><li id='f'/></ul></li></ul>)",
         fmt::format("{} {{ flex-grow: 1 }}", selector));
    std::string matched;
    for (const char* id : {"a", "b", "d", "e", "f"}) {
      if (ById(id).GetStyle()->flexGrow == 1) matched += id;
    }
    EXPECT_EQ(matched, expected) << selector;
  }
}

// The pointer enters the row, and the restyling has to reach the descendant that the rule names,
// both on entering and on leaving.
TEST_F(StyleTest, ACombinatorRuleFollowsAnAncestorsHover) {
  Open("<div class='row' style='height: 50px'><div id='a'/></div>",
       ".row:hover div { color: #ff0000 }");
  EXPECT_EQ(ById("a").GetStyle()->color, std::nullopt);
  GetScreen().MoveMouse({10, 40});
  EXPECT_EQ(ById("a").GetStyle()->color, kRed);
  GetScreen().MoveMouse({10, 200});
  EXPECT_EQ(ById("a").GetStyle()->color, std::nullopt);
}

TEST_F(StyleTest, WindowThenAncestorThenScopedSheetsThenTheInlineStyle) {
  struct Scoping : Element {
    Scoping() { SetStyleSheet(StyleManager::GetStyleSheetByString(".x { top: 2px; left: 2px }")); }
    const StyleSheet* GetElementScopedStyleSheet(const Element&) const override {
      return scoped.get();
    }
    // The element owns the sheet, because the getter above hands out only a plain pointer.
    std::shared_ptr<StyleSheet> scoped =
        StyleManager::GetStyleSheetByString(".x { left: 3px; right: 3px }");
  };
  // The tag must be registered before the page is opened, or no Scoping element would be built for
  // it.
  Use<ElementManager>().RegisterByTagName("scoping", ElementClass::Of<Scoping>());
  Open("<scoping><p><p id='in' class='x' style='right: 4px'/></p></scoping><p id='out' class='x'/>",
       ".x { bottom: 1px; top: 1px; left: 1px; right: 1px }");
  // The sides are top, right, bottom and left. Each layer overwrites part of the one before: the
  // window leaves 1 at the bottom, the ancestor 2 at the top, the scoped sheet 3 on the left and
  // the inline style 4 on the right.
  EXPECT_EQ(ById("in").GetLayout().GetPosition(), (Sides<Extent>{2, 4, 1, 3}));
  EXPECT_EQ(ById("out").GetLayout().GetPosition(), (Sides<Extent>{1, 1, 1, 1}));
}

// The later combinator rule with 9 does not reach the bar, though it would win on the element
// itself. A change of class has to empty the records again.
TEST_F(StyleTest, ScrollBarRulesFillTheirOwnRecords) {
  Open("<p id='a' class='list'/>",
       ".list::scrollbar { width: 6px } .list::scrollbar-thumb { width: 2px }"
       "html p::scrollbar { width: 9px }");
  EXPECT_EQ(ById("a").GetScrollBarStyle().scrollbar["width"], 6);
  EXPECT_EQ(ById("a").GetScrollBarStyle().thumb["width"], 2);
  ById("a").SetAttrValue("class", "other");
  EXPECT_TRUE(ById("a").GetScrollBarStyle().scrollbar.IsEmpty());
}

TEST_F(StyleTest, SheetsCanLeaveTheWindowAgain) {
  Open("<p id='a' class='center'/>");
  StyleManager& manager = window_->GetStyleManager();
  // A forced layout comes first, so that the style is worked out again from the sheets of the
  // moment.
  const auto displayNow = [this] {
    window_->UpdateLayout(true);
    return ById("a").GetStyle()->display;
  };
  const auto sheet = manager.AddStyleSheetByString("p { display: inline }");
  EXPECT_EQ(displayNow(), Display::Inline);
  manager.RemoveStyleSheet(sheet);
  EXPECT_EQ(displayNow(), Display::Flex);
  // The test adds no rule for the class center, so Flex comes from sheets the window already has,
  // and Clear takes these away as well.
  manager.Clear();
  EXPECT_EQ(displayNow(), Display::Block);
}

}  // namespace
}  // namespace tovimar::ruz::ui
