/*
 * Checks how page components compile templates, run their script and keep text, attributes and
 * lists in step with data. Most tests write component files or an inline page, change data through
 * `Exec` or `model_`, and compare the visible texts joined by `Shown`. Changes are gathered and
 * applied when the page settles: `Exec` does that itself, whereas a direct change to `model_`
 * needs a `Settle` before its result is read. Several tests count calls of a function placed in a
 * template to see how often its binding ran. The last ones cover windows: reuse by address, the
 * built-in pages and what closed pages leave in memory.
 */
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Component.h"
#include "engine/fs/Files.h"
#include "engine/script/Binding.h"
#include "engine/script/Interpreter.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class ComponentTest : public test::UiTest {
 protected:
  /// A page over `model_`.
  void ShowPage(std::string_view body, std::string_view code = {}) {
    // `model_` becomes the page's `GlobalScope`, so templates read what a test sets there by its
    // bare name.
    Show<Vue>(fmt::format("<template>{}</template><script>{}</script>", body, code),
              {.G = Record{{"GlobalScope", model_}}});
  }
  /// Runs code in the page's root component and lets the bindings follow.
  void Exec(std::string_view code) {
    // The root component is found from two levels below the window. The test of batches also calls
    // this after closing the window, so the elements must still be reachable then.
    NearestComponent(window_->GetChildElementList()[0]->GetChildElementList()[0].get())
        ->ExecCode(code);
    Settle();
  }
  static void Write(const std::string& name, std::string_view text) {
    // A failed assertion leaves this helper but not the calling test, which would go on without
    // the file.
    ASSERT_TRUE(fs::WriteFile(name, text, {.durable = false}));
  }
  static std::string Shown() { return text::Join(ShownTexts(), "|"); }

  ScopePtr model_ = Scope::New();
};

TEST_F(ComponentTest, TextFollowsItsDataOncePerBatch) {
  int evaluations = 0;
  model_->Set("Count", MakeFunction([&] { ++evaluations; }));
  // The unset `a` and the empty result of `Count` show as nothing, while `false` is written out.
  // `b * 1.5` gives 3.
  ShowPage(R"(<div>"{{a}}%" {{b * 1.5}}{{Count()}} {{flag}}</div>)", "b = 2 flag = false");
  EXPECT_EQ(Shown(), R"("%" 3 false)");

  for (int i = 1; i <= 5; ++i) model_->Set("a", i);
  // Five changes have been made but nothing has settled, so the count is still 1. The `Exec` that
  // follows applies them together with its own change in a single run, which makes 2.
  EXPECT_EQ(evaluations, 1);
  Exec("b = 3");
  EXPECT_EQ(Shown(), R"("5%" 4.5 false)");
  EXPECT_EQ(evaluations, 2);

  window_->CloseWindow();
  // A change after closing must not run the binding again.
  Exec("b = 4");
  EXPECT_EQ(evaluations, 2);
}

TEST_F(ComponentTest, FailingCodeIsLoggedAndCostsOnlyItsOwnBinding) {
  // The `<` in the script must not be read as markup. `n` is set before the script fails and keeps
  // its value, which is why the click handler is later reported with 1.
  Write("bad.html", R"(<!-- two
lines --><template><p>{{user.name}}</p><p v-show="+">{{n}}</p><p onclick="n"/></template>
<script>
n = 1 < 2 and 1
error("broken")
</script>)");
  window_ = Page::Show({}, {.url = "bad.html"});
  Exec("user = {name = 'late'} n = 2");

  // The binding on `user.name` failed at first and does not return once `user` exists. The broken
  // `v-show` leaves the text beside it working.
  EXPECT_EQ(Shown(), "2");
  // The line number counts from the `<script>` tag: the tag's own line is 1, the assignment 2 and
  // the failing call 3.
  for (const char* line : {"bad.html:3: broken", "执行代码出错", "Exec Code Error: bad.html",
                           "invalid function listen, realKey = click, realVal = 1"}) {
    EXPECT_THAT(log_.Text(), HasSubstr(line));
  }
}

TEST_F(ComponentTest, ConditionsAndBindingsLayOutAgain) {
  // Two attributes are bound to the same expression, and both must follow it.
  ShowPage(R"(<div v-if="open" style="height: 50px">{{size}}</div>
              <div id="b" v-bind:style="{height = size}" v-bind:a="size" v-bind:b="size"/>)",
           "size = 10");
  const double closedTop = BoxOf("b").y;
  EXPECT_EQ(Shown(), "");

  Exec("open = true size = 20");
  EXPECT_EQ(Shown(), "20");
  // The opened block is 50 pixels high and comes before `b`, so the layout must move `b` down.
  EXPECT_GT(BoxOf("b").y, closedTop);
  EXPECT_EQ(BoxOf("b").height, 20);
  EXPECT_EQ(ById("b").GetAttrValue("a"), 20);
  EXPECT_EQ(ById("b").GetAttrValue("b"), 20);
}

TEST_F(ComponentTest, ListsKeepTheirPlacesAmongSiblings) {
  ShowPage(R"(<p v-for="(item, i) in first">{{i}}{{item.name}}</p><p>-</p>
              <p v-for="n in count"><span v-for="m in n">{{n}}{{index}}</span></p>)",
           "first = {{name = 'a'}, {name = 'b'}} count = 1");
  // Each step works on the result of the one before. A number repeats from 1 up to itself, so `n =
  // 2` gives `21|22` through the inner list's own `index`. Changing a field shows at once, but
  // putting another record in a place of an equally long list does not, which keeps `A` on screen.
  // The next step removes that unseen record, so `A` moves up to the first place.
  const std::pair<const char*, const char*> steps[] = {
      {"", "1a|2b|-|11"},
      {"table.insert(first, 1, {name = 'z'}) count = 2", "1z|2a|3b|-|11|21|22"},
      {"first[2].name = 'A'", "1z|2A|3b|-|11|21|22"},
      {"first[1] = {name = 'unseen'}", "1z|2A|3b|-|11|21|22"},
      {"table.remove(first, 1) table.insert(first, {name = 'c'})", "1A|2b|3c|-|11|21|22"},
      {"first = {} count = 1", "-|11"},
      {"count = 2", "-|11|21|22"}};
  for (const auto& [code, shown] : steps) {
    Exec(code);
    EXPECT_EQ(Shown(), shown) << code;
  }
}

TEST_F(ComponentTest, CloneMayReplaceThePageThatIsMakingIt) {
  Write("row.html", R"(<template/><script>function OnReady()
    if count then GetWindow():Show({tpl = "&lt;template>next&lt;/template>"}) end end</script>)");
  ShowPage(R"(<div><component v-for="i in count" src="row.html" ref="row"/></div>)");
  // A row's `OnReady` replaces the content of the window while the list is still making its three
  // rows. The list must cope with losing the page it works on.
  Exec("count = 3");
  EXPECT_EQ(Shown(), "next");
}

TEST_F(ComponentTest, ControllerDrivesAPageWithPlainData) {
  List picked;
  model_->Set("Pick", MakeFunction([&](Args arguments) { picked = arguments.ToList(); }));
  model_->Set("form", Record{{"name", "old"}});
  ShowPage(R"html(<button v-for="row in rows" v-on:click="Pick(row, index)">{{row.title}}</button>
                  <div id="field" v-model="form.name"/>)html");

  model_->Update("rows", List{Record{{"title", "one"}}, Record{{"title", "two"}}});
  Settle();
  Click("two");
  // The handler receives the record as plain data together with its position, counted from 1.
  EXPECT_THAT(picked, ElementsAre(Value(Record{{"title", "two"}}), Value(2)));

  EXPECT_EQ(ById("field").GetAttrValue("value"), "old");
  // Input travels the other way through `v-model`, into the field of the record held by the model.
  ById("field").OnChange("typed");
  EXPECT_EQ(model_->GetData("form")["name"], "typed");
}

TEST_F(ComponentTest, APushedModelRunsOnlyWhatReadsAChangedFieldAndHandsTheRestOn) {
  int evaluations = 0;
  model_->Set("Count", MakeFunction([&] {
                ++evaluations;
                return "";
              }));
  // Takes the record whole by copying it, so this binding has to run again when a field inside
  // changes. Without a name it answers `-!`.
  model_->Set("Describe", MakeFunction([](Args arguments) {
                return script::Copy(arguments[0])["name"].TextOr("-") + "!";
              }));
  Write("card.html", R"(<template><p>{{seen}}</p></template>
    <script>function OnAttrValueChange(name, value) seen = value.name end</script>)");
  ShowPage(R"(<p v-for="row in rows">{{row.name}}{{Count()}}<span v-model="row.name"
                 v-bind:id="'edit' .. index"/></p>
              <i v-for="tag in tags">{{tag}}</i>
              <component src="card.html" v-bind:user="user"/><b>{{Describe(user)}}</b>)");
  const auto row = [](int id, const char* name) { return Record{{"id", id}, {"name", name}}; };
  // Hands over complete new values each time, as a controller would, and leaves it to the model to
  // find out what differs.
  const auto push = [&](const Value& rows, const Value& tags, const Value& user) {
    model_->Update("rows", rows);
    model_->Update("tags", tags);
    model_->Update("user", user);
    Settle();
  };

  push(List{row(1, "a"), row(2, "b"), row(3, "c")}, List{"x", "y"}, Record{{"name", "u"}});
  EXPECT_EQ(Shown(), "a|b|c|x|y|u|u!");
  // One run for each of the three rows; the next push changes a single row and may add just one.
  EXPECT_EQ(evaluations, 3);

  // One field of one row, a tag replaced in a list as long as before, and a field of a record
  // that a component and a function take whole.
  push(List{row(1, "a"), row(2, "B"), row(3, "c")}, List{"x", "z"}, Record{{"name", "v"}});
  EXPECT_EQ(Shown(), "a|B|c|x|z|v|v!");
  EXPECT_EQ(evaluations, 4);

  // What the page writes lands in the controller's rows.
  ById("edit2").OnChange("typed");
  Settle();
  EXPECT_EQ(model_->GetData("rows").Items().at(1)["name"], "typed");
  EXPECT_EQ(Shown(), "a|typed|c|x|z|v|v!");

  push(List{row(1, "a")}, List{"x", "z", "w"}, Record{});
  // The empty record clears the card's text and makes the function fall back to its dash. Both
  // lists change length in the same push.
  EXPECT_EQ(Shown(), "a|x|z|w|-!");
}

TEST_F(ComponentTest, ARowThatMovesKeepsItsElementAndItsBindingsDoNotRunAgain) {
  int evaluations = 0;
  model_->Set("Count", MakeFunction([&] {
                ++evaluations;
                return "";
              }));
  ShowPage(R"(<p v-for="row in rows" v-bind:id="row.name">{{row.name}}{{Count()}}</p>)");
  // Builds new records on every call, so rows can be matched by their content but not by identity.
  const auto rows = [](std::initializer_list<const char*> names) {
    List list;
    for (const char* name : names) list.emplace_back(Record{{"name", name}});
    return Value(std::move(list));
  };
  model_->Update("rows", rows({"a", "b", "c"}));
  Settle();
  // The address is compared after each step, so `b` has to be present in all of them.
  const Element* kept = &ById("b");

  struct Step {
    Value rows;
    const char* shown;
    int evaluations;
  };
  // The counts are running totals that start from the 3 of the first push. A new `z` makes 4,
  // removing and swapping add nothing, `x` makes 5, and its change to `y` makes 6.
  const Step steps[] = {
      // A new row on top and the oldest gone, as a log shows its lines.
      {rows({"z", "a", "b"}), "z|a|b", 4},
      {rows({"a", "b"}), "a|b", 4},
      {rows({"b", "a"}), "b|a", 4},
      {rows({"b", "x", "a"}), "b|x|a", 5},
      // A row that only changed takes the change in its place.
      {rows({"b", "y", "a"}), "b|y|a", 6},
  };
  for (const Step& step : steps) {
    model_->Update("rows", step.rows);
    Settle();
    EXPECT_EQ(Shown(), step.shown) << step.shown;
    EXPECT_EQ(evaluations, step.evaluations) << step.shown;
    EXPECT_EQ(&ById("b"), kept) << step.shown;
  }
}

TEST_F(ComponentTest, AClickOnARowActsOnItsRecordWhateverTheRowsDidInOnePush) {
  List picked;
  model_->Set("Pick", MakeFunction([&](Args arguments) { picked = arguments.ToList(); }));
  ShowPage(R"html(<div v-for="row in rows"><button v-bind:id="'b' .. row.name"
                    v-on:click="Pick(row.name, index)">{{row.name}}{{index}}</button>
                  <i v-if="row.open">{{row.name}}+</i><s v-for="m in index">{{m}}</s></div>)html");
  // A trailing `+` marks a row as open: `a+` gives the name `a` with `open` set, and `a` gives the
  // same name without it.
  const auto rows = [](std::initializer_list<const char*> names) {
    List list;
    for (const char* name : names) {
      const std::string_view text = name;
      list.emplace_back(
          Record{{"name", std::string(text.substr(0, 1))}, {"open", text.ends_with("+")}});
    }
    return Value(std::move(list));
  };
  struct Step {
    Value rows;
    const char* shown;
  };
  // A row shows its name and place, its name with `+` if open, and then the numbers up to its
  // place. An open `a` in second place therefore reads `a2|a+|1|2`.
  const Step steps[] = {
      {rows({"a", "b", "c"}), "a1|1|b2|1|2|c3|1|2|3"},
      // Shrinks, grows and turns round at once: a row's own list follows its new place.
      {rows({"d", "c", "a"}), "d1|1|c2|1|2|a3|1|2|3"},
      // Two equal records, then one of them gone.
      {rows({"a", "a", "b"}), "a1|1|a2|1|2|b3|1|2|3"},
      {rows({"b", "a"}), "b1|1|a2|1|2"},
      // A row opens its condition while the rows move.
      {rows({"a+", "b"}), "a1|a+|1|b2|1|2"},
      {rows({"b", "a+"}), "b1|1|a2|a+|1|2"},
  };
  for (const Step& step : steps) {
    model_->Update("rows", step.rows);
    Settle();
    EXPECT_EQ(Shown(), step.shown) << step.shown;
    const List held = model_->GetData("rows").Items();
    for (std::size_t index = 0; index < held.size(); ++index) {
      const std::string name = held[index]["name"].TextOr("");
      // The button's text is its name and place, so it is unique even where two records are equal.
      // A handler left with an old row or position would pick the wrong pair.
      Click(fmt::format("{}{}", name, index + 1));
      EXPECT_THAT(picked, ElementsAre(Value(name), Value(index + 1))) << step.shown;
    }
  }
}

TEST_F(ComponentTest, NestedComponentsTakeSlotsAttributesAndScopedStyles) {
  Write("card.html", R"(<template class="card" style="width: 50px" tone="plain" size="1">
  <p id="inside" class="x">{{own}}</p><slot name="Head"/><slot name="none"/><frame><slot/></frame>
</template>
<script>
RegisterComponent({"Frame"}, {template = "<template><p>[</p><slot/></template>",
                              OnAfterCompile = function(frame) Note(frame:GetTagName()) end})
own = outer .. "!"
function OnReady() Note("card " .. GetAttrValue("size")) end
function OnAttrValueChange(name, value) if name == "size" then own = value end end
</script>
<style scoped=true>.x { height: 11px; }</style>)");
  // The slot name differs in case from the one in the card, and so do the tags from their
  // registered names; both must still match.
  Write("page.html", R"(<template>
  <Card id="card" class="wide" style="height: 300px" v-bind:size="size">
    <template slot="HEAD"><p>head {{outer}}</p></template><p>body</p>
  </Card>
  <p id="outside" class="x" ref="last"/>
</template>
<script>
RegisterComponent("card", "card.html")
outer, size = "o", 2
function OnReady() Note("page " .. GetRef("last"):GetAttrValue("id")) end
</script>
<style scoped="true">.x { width: 22px; }</style>
<style>.x { margin-left: 3px; }</style>)");
  List notes;
  window_ = Page::Show(Record{{"Note", MakeFunction([&](Args note) { notes.push_back(note[0]); })}},
                       {.url = "page.html"});
  // `OnAttrValueChange` puts the new size into `own`, which replaces the text made from `outer`.
  Exec("size = 7");

  EXPECT_EQ(Shown(), "7|head o|[|body");
  // The inner components report before the page that contains them. The card already sees the size
  // 2 bound by the page, not the 1 of its own template.
  EXPECT_EQ(notes, (List{"frame", "card 2", "page outside"}));
  EXPECT_EQ(ById("card").GetAttrValue("class"), "card wide");
  EXPECT_EQ(ById("card").GetAttrValue("tone"), "plain");
  // The width of 50 comes from the card's template and the height of 300 from the place where it
  // is used, so the two styles are merged.
  EXPECT_EQ(BoxOf("card").GetSize(), (gui::Size{50, 300}));
  // The unscoped style reaches into the card and shifts the text by 3. The scoped rules for the
  // same class stay apart: height 11 inside the card, width 22 outside.
  EXPECT_EQ(BoxOf("inside").x - BoxOf("card").x, 3);
  EXPECT_EQ(BoxOf("inside").height, 11);
  EXPECT_NE(BoxOf("inside").width, 22);
  EXPECT_EQ(BoxOf("outside").GetSize(), (gui::Size{22, 0}));
}

TEST_F(ComponentTest, SlotsPassedIntoAnotherComponentShowTheirAuthorsContent) {
  Write("frame.html", "<template><p>[</p><slot/><p>]</p></template>");
  // The dialog hands its own slots on to two frames. The content must keep the scope of the page
  // that wrote it, or `who` would be empty.
  Write("dialog.html", R"(<template>
  <Frame><slot name="head"/></Frame><Frame><div><slot/></div></Frame>
</template>
<script>RegisterComponent("Frame", "frame.html")</script>)");
  Write("page.html", R"(<template><Dialog><p slot="head">{{who}}</p><p>body</p></Dialog></template>
<script>RegisterComponent("Dialog", "dialog.html") who = "head"</script>)");
  window_ = Page::Show({}, {.url = "page.html"});
  EXPECT_EQ(Shown(), "[|head|]|[|body|]");
}

TEST_F(ComponentTest, ChangingSrcReloadsAndKeepsBoundAttributes) {
  Write("a.html", "<template>a{{n}}</template><script src='a.zem'/>");
  Write("a.zem", "n = GetAttrValue('n', 0)");
  Write("b.html", "<template>b{{n}}</template>");
  ShowPage(R"(<component src="a.html" v-bind:n="5" v-bind:src="file"/>)", "file = 'a.html'");
  // The script runs before the bound `n` has arrived, so it takes the default 0. By the time the
  // file is loaded again, the element holds 5 and the script finds it.
  EXPECT_EQ(Shown(), "a0");
  Exec("file = 'b.html'");
  EXPECT_EQ(Shown(), "b");
  Exec("file = 'a.html'");
  EXPECT_EQ(Shown(), "a5");
}

TEST_F(ComponentTest, BrokenFilesGiveEmptyComponents) {
  Write("loop.html", R"(<template>x<component src="loop.html"/></template>)");
  Write("torn.html", "<template><p></template>");
  const test::TempFolder outside;
  const std::string secret = outside.Path() / "secret.html";
  Write(secret, "<template>secret</template>");

  ShowPage(fmt::format(R"(<component src="loop.html"/><component src="torn.html"/>
                          <component src="none.html"/><component src="{}"/>)",
                       secret));
  // The file that includes itself shows its text twice before the loop is cut. The torn file, the
  // missing one and the absolute path add no text.
  EXPECT_EQ(Shown(), "x|x");
  for (const char* line : {"loop.html: the component includes itself",
                           "torn.html: ", "ERROR: read file failed: none.html "}) {
    EXPECT_THAT(log_.Text(), HasSubstr(line));
  }

  Vue::SetPathAlias("Mine", outside.Path());
  // An alias is matched without regard to case, and an unknown one drops out of the path. The
  // first page stays open, so its texts come before the new one.
  ShowPage(R"(<component src="%MINE%//%unknown%secret.html"/>)");
  EXPECT_EQ(Shown(), "x|x|secret");
}

TEST_F(ComponentTest, PagesKeepOneWindowForEachAddressAndCloseTheirChildren) {
  Write("child.html", "<template>{{name}}</template>");
  Write("parent.html", R"(<template><WindowTitleBar>parent</WindowTitleBar></template>
    <script>ShowWindow({name = "first"}, {url = "child.html", width = 50, height = 50})
            ShowWindow({name = "second"}, {url = "child.html", width = "10%", height = 50, y = 200})</script>)");
  int closes = 0;
  const Record globals{{"OnClose", MakeFunction([&] { ++closes; })}};
  // Without an address there is no page to show, and the result is null.
  EXPECT_EQ(Page::Show(globals, {}), nullptr);

  const auto first = Page::Show(globals, {.url = "parent.html"});
  // The last argument asks for a separate window, which later calls for the same address do not
  // reuse.
  const auto own = Page::Show(Record{{"name", "own"}}, {.url = "child.html", .width = 50}, true);
  EXPECT_NE(own, Page::Show({}, {.url = "child.html", .width = 1}));
  EXPECT_EQ(Page::Show(globals, {.url = "parent.html", .width = 300}), first);
  EXPECT_EQ(closes, 1);
  // Showing the parent again keeps its window but runs its close handler once. Its two calls for
  // `child.html` share a window, so `second` has replaced `first`.
  EXPECT_EQ(Shown(), "own|parent|×|second");

  Click("close");
  EXPECT_EQ(closes, 2);
  // Closing the parent takes the child it opened along, while the separate window stays.
  EXPECT_EQ(Shown(), "own");
}

TEST_F(ComponentTest, FixedPagesWork) {
  window_ = Page::ShowVueTestPage();
  Click("Add");
  Click("Add");
  Settle();
  Screenshot("vue_test");
  Click("Remove");
  Settle();
  EXPECT_EQ(Shown(), "Test|×|Add|1. Item 1|Remove");
  Click("close");

  window_ = Page::ShowDebugInfoPage(Record{{"text", "a {\n    b = <1>\n}"}}, {.width = 400});
  Settle();
  Screenshot("debug_info");
  // Each line of the text becomes a text of its own, and `<1>` must appear literally instead of
  // being read as a tag.
  EXPECT_EQ(Shown(), "调试信息|×|a {|b = <1>|}");
  EXPECT_GT(FindControl("b = <1>").rect.height, 10);
  const auto show = Page::ForScript()["ShowDebugInfoPage"];
  // A second call from script returns the same window with new text; its width of 700 is not
  // applied, and the size stays 400 by 500.
  EXPECT_EQ(show.Call({Record{{"text", "new"}}, Record{{"width", 700}}}), Value(window_));
  EXPECT_EQ(window_->GetScreenPosition().GetSize(), (gui::Size{400, 500}));
  EXPECT_THAT(Shown(), HasSubstr("new"));
  Click("close");

  bool confirmed = false;
  window_ = Page::ShowMessageBoxPage(
      Record{{"text", "Sure?"}, {"confirm", MakeFunction([&] { confirmed = true; })}});
  Settle();
  Screenshot("message_box");
  Click("确定");
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(Shown(), "");
  EXPECT_THAT(log_.Text(), Not(HasSubstr("ERROR")));
}

TEST_F(ComponentTest, ClosedPagesLeaveNothingBehind) {
  // Builds the kinds of reference that could keep a page alive: rows that contain themselves, a
  // handler that holds its own element and window, a promise that waits for itself, and a running
  // timer.
  Write("cycles.html", R"html(<template ref="root">
  <WindowTitleBar/><p v-for="row in rows" onclick="Use(row)" v-model="row.n">{{row.n}}</p>
</template>
<script>
rows = {{n = 1, marker = marker}}
rows[1].all = rows
local root, window = GetRef("root"), GetWindow()
root:SetAttrValue("onclick", function() return root, window, self end)
waiting = Promise:new():Init(function(resolve) keep = resolve end)
waiting:Then(function() return waiting end)
SetInterval(function() return rows end, 1000)
</script>)html");
  // The page's data holds the marker, and the caller gets a weak pointer, which expires once that
  // data is released.
  const auto cycle = [&] {
    const auto marker = std::make_shared<Object>();
    Page::Show(Record{{"marker", marker}}, {.url = "cycles.html"}, true)->CloseWindow();
    Settle();
    return std::weak_ptr(marker);
  };
  auto& interpreter = Use<script::Interpreter>();
  // The first rounds fill whatever is created once and kept, so that it counts towards the
  // starting figure and not as growth.
  for (int i = 0; i < 10; ++i) cycle();
  interpreter.Collect();
  const std::size_t before = interpreter.MemoryBytes();

  const auto firstMarker = cycle();
  for (int i = 0; i < 300; ++i) cycle();
  // Checked before the explicit collection, so the first page must already have been released in
  // the course of the later rounds.
  EXPECT_TRUE(firstMarker.expired());
  interpreter.Collect();
  // The allowance of 200,000 bytes over 301 pages is less than 700 bytes a page, so keeping a
  // little of each one would show.
  EXPECT_LT(interpreter.MemoryBytes(), before + 200'000);
  EXPECT_THAT(log_.Text(), Not(HasSubstr("ERROR")));
}

}  // namespace
}  // namespace tovimar::ruz::ui
