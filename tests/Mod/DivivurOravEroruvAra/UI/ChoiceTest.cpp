/*
 * Checks the choice elements of a page: check boxes, radios and drop-down selects, alone, in
 * groups and bound to a model. Tests show a small page, click its controls by their text or value,
 * and compare the handler calls, the chosen values and the place of the open list. `ShowNoting`
 * gives the page a `Note` function that fills `notes_`, so the order of events can be compared as
 * one list. `Checked` reads the state from the elements themselves, independently of those events.
 */
#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Scope.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Vue.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Choice.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Option.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Select.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {
namespace {

using testing::ElementsAre;

class ChoiceTest : public test::UiTest {
 protected:
  /// `Note(...)` writes down its texts, numbers and lists.
  void ShowNoting(std::string_view body) {
    ShowBody(body, {.G = Record{{"Note", MakeFunction([this](Args arguments) {
                                   for (const Value& each : arguments) {
                                     // Handlers may pass objects along with their values; these
                                     // are left out so that the expected lists hold plain data.
                                     if (!each.IsObject()) notes_.push_back(each);
                                   }
                                 })}}});
  }
  std::string Checked() const {
    std::string values;
    // Values are joined in the order of the walk, not of checking. The tests use values of one
    // letter, so the joined text stays unambiguous.
    ForEachChoice(*window_, [&](const Choice& choice) {
      if (choice.IsChecked()) values += choice.GetValue().ToString();
    });
    return values;
  }

  List notes_;
};

TEST_F(ChoiceTest, CheckBoxGroupListsValuesInTheOrderOfChecking) {
  ShowNoting(R"x(<checkboxgroup id="g" value="b" onchange="Note(...)">
    <checkbox value="a"/><div><checkbox value="b"/></div><checkbox value="c"/><checkbox value="1"/>
  </checkboxgroup>)x");
  EXPECT_EQ(Checked(), "b");
  for (const char* box : {"c", "a", "b"}) Click(box);
  // Three clicks leave four notes, because the starting value is reported too, as a list of one. A
  // newly checked value goes to the end, and the last click takes `b` out from the front.
  EXPECT_THAT(notes_, ElementsAre(List{"b"}, List{"b", "c"}, List{"b", "c", "a"}, List{"c", "a"}));

  // The number 1 does not check the box whose value is the text `1`, so `b` alone is checked.
  ById("g").SetAttrValue("value", List{1, "b"});
  ById("g").SetAttrValue("disabled", true);
  Click("a");
  EXPECT_EQ(Checked(), "b");
}

TEST_F(ChoiceTest, RepeatedBoxesChangeTheBoundListInPlace) {
  const ScopePtr model = Scope::New(Record{{"all", List{"a", "b"}}, {"picked", List{"b", "c"}}});
  Show<Vue>(R"(<template><checkboxgroup v-model="picked">
                 <checkbox v-for="each in all" v-bind:value="each"/>
               </checkboxgroup><p>{{table.concat(picked)}}</p></template>)",
            {.G = Record{{"GlobalScope", model}}});
  // `c` was picked before it had a box. It must survive in the list until its box appears, which
  // then shows as checked.
  model->Update("all", List{"a", "b", "c"});
  Settle();
  EXPECT_EQ(Checked(), "bc");
  Click("a");
  Click("b");
  Settle();
  // From `b, c`, checking `a` appends it and unchecking `b` removes the front entry, which leaves
  // `c, a`.
  EXPECT_EQ(model->GetData("picked"), Value(List{"c", "a"}));
  EXPECT_EQ(ShownTexts().back(), "ca");
}

TEST_F(ChoiceTest, RadiosExcludeEachOtherByGroupOrByName) {
  ShowNoting(R"x(<radiogroup value="none" onchange="Note('group', ...)">
      <radio name="in" value="a" checked="true"/><radio name="in" value="b" onchange="Note(...)"/>
    </radiogroup>
    <radio name="n" value="x" checked="true"/><radio name="n" value="y"/>
    <radio name="m" value="z" checked="true"/>)x");
  // The group's value `none` matches neither of its radios and overrides the `checked` attribute
  // of `a`.
  EXPECT_EQ(Checked(), "xz");
  for (const char* radio : {"a", "b", "b", "y"}) Click(radio);
  EXPECT_EQ(Checked(), "byz");
  // The group's handler runs before the radio's own. The second click on `b` reaches the radio's
  // handler again but not the group's, as the group's value is unchanged.
  EXPECT_THAT(notes_, ElementsAre("group", "none", "group", "a", "group", "b", "b", "b"));
}

TEST_F(ChoiceTest, SelectOpensChoosesAndKeepsTheReleaseToItself) {
  ShowNoting(R"x(<select id="s" placeholder="Pick" onfocus="Note('open')" onblur="Note('close')"
                   onselect="Note(...)" onchange="Note('changed')">
      <option value="1">One</option><option value="2" label="Two">ignored</option>
    </select><div style="height: 200px" onclick="Note('beneath')"/>)x");
  EXPECT_THAT(ShownTexts(), testing::Not(testing::Contains("Two")));
  Click("Pick");
  EXPECT_EQ(FindControl("Two").rect, (gui::Rect{2, 54, 116, 19}));
  Click("Two");
  // The list closes before the choice is reported, and `onselect` gets value and label ahead of
  // `onchange`. No `beneath` appears, although the list lies over that element.
  EXPECT_THAT(notes_, ElementsAre("open", "close", "2", "Two", "changed"));
  EXPECT_EQ(FindControl("s").value, "Two");

  ById("s").SetAttrValue("disabled", true);
  Click("s");
  EXPECT_FALSE(ById<Select>("s").GetListBoxElement()->GetVisible());
}

// A list opens below its box, or above it where the screen has no room below and room above.
TEST_F(ChoiceTest, SelectListOpensUpwardOnlyWhereThereIsNoRoomBelow) {
  struct Case {
    const char* what;
    int above;
    const char* alignment;
    bool upward;
  };
  // The 220 pixels of filler push the box towards the bottom of a 300 pixel window. With `_lb`
  // that is also the bottom of the screen, while `_lt` leaves screen below the window.
  for (const Case& each :
       {Case{"room below", 0, "_lb", false}, Case{"at the screen's bottom edge", 220, "_lb", true},
        Case{"past its window but on the screen", 220, "_lt", false}}) {
    SCOPED_TRACE(each.what);
    ShowBody(fmt::format(R"x(<div style="height: {}px"/><select id="s" placeholder="Pick">
        <option value="One">One</option><option value="Two">Two</option>
        <option value="Three">Three</option></select>)x",
                         each.above),
             {.width = 300, .height = 300, .alignment = each.alignment});
    Click("Pick");
    const gui::Rect box = FindControl("s").rect;
    const gui::Rect one = FindControl("One").rect;
    const gui::Rect three = FindControl("Three").rect;
    if (each.upward) {
      EXPECT_LT(three.Bottom(), box.y);
      EXPECT_GE(one.y, 0);
    } else {
      EXPECT_GT(one.y, box.Bottom());
    }
    // Filtered while open, the shorter list still stands against the box.
    ById<Select>("s").FilterOptions("Three");
    const gui::Rect left = FindControl("Three").rect;
    // The single option left must sit where the list touched the box: at the old last entry when
    // it opened upward, at the old first entry otherwise.
    EXPECT_EQ(each.upward ? left.Bottom() : left.y, each.upward ? three.Bottom() : one.y);
  }
}

// A window no taller than its box draws the open list beyond its edge, and a click there chooses.
TEST_F(ChoiceTest, SelectListBeyondItsWindowTakesTheClick) {
  ShowBody(R"x(<select id="s" placeholder="Pick">
      <option value="One">One</option><option value="Two">Two</option>
      <option value="Three">Three</option></select>)x",
           {.width = 300, .height = 40, .alignment = "_lt"});
  Click("Pick");
  const gui::Rect three = FindControl("Three").rect;
  EXPECT_FALSE(three.IsEmpty()) << "listed where it is drawn";
  Click("Three");
  EXPECT_EQ(ById<Select>("s").GetValue(), Value("Three"));
  EXPECT_FALSE(ById<Select>("s").GetListBoxElement()->GetVisible());
  // Closed, the list takes nothing there any more.
  EXPECT_EQ(GetScreen().ContainerAt(three.Center()), nullptr);
}

TEST_F(ChoiceTest, SelectReadsEveryFormOfOptionAndFiltersByValue) {
  ShowBody(R"(<select id="s" value="pear"/>)");
  auto& select = ById<Select>("s");
  // A text is both label and value, a list gives label then value, and a record names them. The
  // bare number 7 yields no option, and setting something that is not a list keeps the earlier
  // options.
  select.SetAttrValue("options", List{"apple", 7, List{"Pepper", 1}, List{"solo"},
                                      Record{{"label", "Pear"}, {"value", "pear"}}});
  select.SetAttrValue("options", "no list");
  EXPECT_EQ(select.GetSelectedOptionElement()->GetLabel(), "Pear");
  EXPECT_EQ(select.GetLabelByValue("1"), "Pepper");
  // The text `1` finds the option, but the number 1 does not and comes back unchanged.
  EXPECT_EQ(select.GetLabelByValue(1), 1);

  select.OnFocusIn();
  EXPECT_THAT(ShownTexts(), ElementsAre("apple", "Pepper", "solo", "Pear"));
  // `Pepper` contains `pp` as well, but its value is 1, so it is filtered out.
  select.FilterOptions("pp");
  EXPECT_THAT(ShownTexts(), ElementsAre("apple"));
  select.FilterOptions(MakeFunction([](Args value) { return value[0] == "solo"; }));
  Click("solo");
  EXPECT_EQ(select.GetValue(), "solo");
  EXPECT_FALSE(select.GetListBoxElement()->GetVisible());
}

TEST_F(ChoiceTest, LongListScrollsByItsBarAndAHandlerMayReplaceIt) {
  ShowBody(R"x(<select id="s" onselect="GetWindow():GetElementById('s'):SetAttrValue('options', {})
                                        CloseWindow()"/>)x");
  // The handler empties the options and closes the window in the middle of the choice, so the test
  // holds a share of the select to read its value afterwards.
  const auto select = std::static_pointer_cast<Select>(ById("s").shared_from_this());
  List options;
  for (int i = 1; i <= 20; ++i) options.push_back(std::to_string(i));
  select->SetAttrValue("options", options);
  Click("s");
  // An entry scrolled out of view has an empty rectangle, so `20` can be clicked only after the
  // bar has been used.
  EXPECT_TRUE(FindControl("8").rect.IsEmpty());

  const auto bar = select->GetListBoxElement()->GetVerticalScrollBar();
  GetScreen().Click(bar->GetScreenPos() + gui::Point{5, 128});
  Click("20");
  Settle();
  EXPECT_EQ(select->GetValue(), "20");
  EXPECT_FALSE(window_->GetNativeWindow());
}

}  // namespace
}  // namespace tovimar::ruz::ui
