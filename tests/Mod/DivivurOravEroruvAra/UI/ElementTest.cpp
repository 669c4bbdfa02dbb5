/*
 * Covers the element tree: stacking order of children, lifecycle hooks, the tag registry, changes
 * to child lists, lookups, typed attributes, styles and layout passes. Pages are opened through
 * `TreeTest`, and where hooks matter, `Probe` elements write "id:hook" into one string that
 * `TakeJournal` returns and empties. Orders of elements are compared as joined ids, such as "abc".
 * Several tests hold on to elements after removal, because validity, parent and window change
 * separately.
 */
#include <numeric>
#include <stdexcept>

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Button.h"
#include "engine/runtime/Random.h"
#include "engine/script/Script.h"
#include "tests/Mod/DivivurOravEroruvAra/UI/TreeTest.h"

namespace tovimar::ruz::ui {
namespace {

// Notes its hooks in the shared journal, as "id:hook".
class Probe : public Element {
 public:
  explicit Probe(std::string& journal) : journal_(journal) {}

  // Returning null refuses the element. The presence of `refuse` counts, so an empty value is
  // enough.
  Element* Init(const XmlNodePtr& node, Window* window, Element* parent) override {
    return node->attr.Contains("refuse") ? nullptr : Element::Init(node, window, parent);
  }

 private:
  void Note(std::string_view hook) {
    journal_ += fmt::format("{}:{} ", GetAttrStringValue("id", ""), hook);
  }
  void OnLoadElement() override { Note("load"); }
  void OnLoadElementAfterChild() override { Note("loaded"); }
  void OnAfterChildAttach() override { Note("attached"); }
  void OnAfterChildDetach() override { Note("detached"); }
  void OnUpdateLayout() override {
    Note("layout");
    // Lets a test run its own code in the middle of a layout pass.
    CallAttrFunction("onlayout");
  }

  std::string& journal_;
};

class ElementTest : public TreeTest {
 protected:
  ElementTest() {
    Use<ElementManager>().RegisterByTagName("probe", std::make_shared<ElementClass>([this] {
                                              return std::make_shared<Probe>(journal_);
                                            }));
  }

  std::string TakeJournal() { return std::exchange(journal_, {}); }
  // Creates the element with `parent` as its parent but does not put it into the child list; the
  // caller does that.
  ElementPtr Build(Element& parent, const char* tag, const char* id) {
    return parent.CreateFromXmlNode(ShareNode({.name = tag, .attr = {{"id", id}}}), window_.get(),
                                    &parent);
  }

 private:
  std::string journal_;
};

TEST(ChildOrderTest, LongListsComeOutAsThePlainExchangeLeavesThem) {
  // The fixed seed repeats the same keys in each run. The ranges vary by round: where `round % 6`
  // is 0 the z-index is drawn from 0 to 0, which leaves many ties.
  Random random(7);
  for (int round = 0; round < 120; ++round) {
    std::vector<StackingKey> keys(random.Integer(30, 70));
    for (StackingKey& key : keys) {
      key = {.zIndex = static_cast<double>(random.Integer(0, round % 6)),
             .floats = round % 4 > 1 && random.Integer(0, 3) == 0,
             .positioned = round % 5 > 1 && random.Integer(0, 3) == 0};
    }
    for (const ChildOrder order : {ChildOrder::Render, ChildOrder::Event}) {
      std::vector<std::size_t> expected(keys.size());
      std::iota(expected.begin(), expected.end(), 0);
      // Compares a place with all later ones and swaps at once. Such an exchange does not keep
      // ties in their order, and `Arrange` has to give the very same result, ties included.
      for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
          const bool above = keys[expected[i]].IsAbove(keys[expected[j]]);
          // Rendering swaps just for a strict "above", so the lowest comes first. Events swap on a
          // tie too: equal keys a, b, c go to bac, cab and then cba.
          if (order == ChildOrder::Render ? above : !above) std::swap(expected[i], expected[j]);
        }
      }
      ASSERT_EQ(Arrange(keys, order), expected) << "round " << round;
    }
  }
}

TEST_F(ElementTest, TheChildWalkFollowsEveryChangeButNotWhileItRuns) {
  Open("<p id='a'/><p id='b'/><p id='c'/>", ".top { z-index: 2 }");
  Element& html = ById("html");
  const auto orders = [&] {
    return Ids(html.ChildElementIterator()) + " " +
           Ids(html.ChildElementIterator(ChildOrder::Event));
  };
  // A walk holds the order of the moment it was made, so it still gives "abc" after the children
  // are gone.
  const ChildWalk earlier = html.ChildElementIterator();
  EXPECT_EQ(orders(), "abc cba");
  ById("a").SetAttrValue("class", "top");
  // `a` with z-index 2 is painted last and asked first. The tied `b` and `c` keep their order for
  // painting and swap for events.
  EXPECT_EQ(orders(), "bca acb");
  ById("b").SetVisible(false);
  EXPECT_EQ(orders(), "ca ac");
  ById("c").SetStyleValue("z-index", 3);
  EXPECT_EQ(orders(), "ac ca");
  html.ClearChildElement();
  Settle();
  EXPECT_EQ(Ids(earlier), "abc");

  html.InsertChildElement(Build(html, "p", "d"));
  html.SetAttrValue("style", "overflow: scroll");
  // `overflow: scroll` adds two children without an id, written as "?". They lie above `d`, and
  // the vertical bar is the first to get events.
  EXPECT_EQ(orders(), "d?? ??d");
  EXPECT_EQ(*html.ChildElementIterator(ChildOrder::Event).begin(), html.GetVerticalScrollBar());
  EXPECT_TRUE(html.GetVerticalScrollBar()->IsValid());
  html.SetAttrValue("style", "");
  // The bars stay in the list after the overflow is taken back.
  EXPECT_EQ(orders(), "d?? ??d");
}

TEST_F(ElementTest, HooksRunInTheirOrder) {
  Open("<probe id='a'><probe id='b'/><probe refuse='' id='c'/></probe>");
  // Loading starts at the parent and ends at it, while attaching and layout run for the child
  // first. The refused `c` leaves no note, just a line in the log.
  EXPECT_EQ(TakeJournal(),
            "a:load b:load b:loaded a:loaded b:attached a:attached b:layout a:layout ");
  EXPECT_THAT(log_.Text(), testing::HasSubstr("元素不存在"));
  ById("html").RemoveChildElement();
  EXPECT_EQ(TakeJournal(), "b:detached a:detached ");
}

TEST_F(ElementTest, TagsIgnoreCaseAndAParentRemembersItsOwn) {
  Open("<SPAN id='a'>text</SPAN><option id='b'><div id='c'/></option>");
  EXPECT_EQ(ById("a").GetName(), "Div");
  EXPECT_EQ(ById("a").GetTagName(), "SPAN");
  EXPECT_EQ(ById("a").GetChildElementList().at(0)->GetName(), "Text");
  EXPECT_EQ(ById("b").GetName(), "Element");

  // `a` was opened as a span, so new children look up the registry and a `div` becomes a button.
  // `c` is itself a `div` and builds further ones with the class it was made from. A tag
  // registered with null gives a plain `Element`.
  Use<ElementManager>().RegisterByTagName("DIV", ElementClass::Of<Button>());
  Use<ElementManager>().RegisterByTagName("h1", nullptr);
  EXPECT_EQ(Build(ById("a"), "div", "")->GetName(), "Button");
  EXPECT_EQ(Build(ById("a"), "p", "")->GetName(), "Div");
  EXPECT_EQ(Build(ById("a"), "h1", "")->GetName(), "Element");
  EXPECT_EQ(Build(ById("c"), "div", "")->GetName(), "Div");
}

TEST_F(ElementTest, ChildOperationsKeepATreeWhateverTheyAreGiven) {
  Open("<div id='p' style='font-size: 20px'><p id='a'/><p id='b'><p id='in'/></p></div>");
  Element& parent = ById("p");
  const auto children = [&] { return Ids(parent.GetChildElementList()); };

  // Positions count from 1: `c` goes to the front and `b` moves to 3.
  parent.InsertChildElement(1, Build(parent, "p", "c"));
  EXPECT_EQ(parent.GetChildElementPos(ById("b")), 3);
  // From here on the calls must change nothing: a place past the end, null, place 0, an element
  // that is not a direct child, and a parent put into its own descendant, which would close a
  // loop.
  parent.InsertChildElement(9, Build(parent, "p", "x"));
  parent.InsertChildElement(nullptr);
  parent.RemoveChildElement(0);
  parent.RemoveChildElement(ById("in"));
  ById("in").InsertChildElement(parent.shared_from_this());
  EXPECT_EQ(children(), "cab");

  // Inserting a present child moves it instead of doubling it: "cab" becomes "abc", then `in`
  // leaves `b` for place 2.
  parent.InsertChildElement(parent.GetChildElementList().front());
  parent.InsertChildElement(2, ById("in").shared_from_this());
  EXPECT_EQ(children(), "ainbc");
  EXPECT_EQ(ById("b").GetChildElementCount(), 0);

  Element& old = ById("a");
  // `d` was built under another parent, so the font size of 20 shows that it inherits from its new
  // one.
  parent.ReplaceChildElement(old, Build(ById("html"), "p", "d"));
  EXPECT_EQ(children(), "dinbc");
  EXPECT_EQ(ById("d").GetFontSize(), 20);
  EXPECT_FALSE(old.IsValid());
  EXPECT_EQ(old.GetParentElement(), nullptr);
}

TEST_F(ElementTest, RemovalByReferenceLeavesTheDescendantsValid) {
  Open("<p id='a'><p id='inA'/></p><p id='b'><p id='inB'/></p><p id='c'/>");
  const auto hold = [this](const char* id) { return ById(id).shared_from_this(); };
  const ElementPtr inA = hold("inA"), inB = hold("inB"), c = hold("c");
  // Removal by reference leaves the descendants valid, removal by position does not. With `a`
  // gone, position 1 is `b`.
  ById("html").RemoveChildElement(ById("a"));
  ById("html").RemoveChildElement(1);
  EXPECT_TRUE(inA->IsValid());
  EXPECT_FALSE(inB->IsValid());

  EXPECT_TRUE(c->IsValid());
  window_->CloseWindow();
  EXPECT_FALSE(c->IsValid());

  // `inA` is kept alive by the pointer above, so its links to parent and window must be cleared,
  // and setting an attribute has to work without a window.
  window_.reset();
  Settle();
  EXPECT_EQ(inA->GetParentElement(), nullptr);
  EXPECT_EQ(inA->GetWindow(), nullptr);
  inA->SetAttrValue("class", "outlives its window");
}

TEST_F(ElementTest, ACloneStartsFromTheNode) {
  Open("<button id='a' title='first'><p id='b'/></button>");
  ById("a").SetAttrValue("title", "changed");
  // The clone is built from the parsed node, so the changed title is not carried over. It knows
  // its parent but is not in the child list, hence position 0.
  const ElementPtr clone = ById("a").Clone();
  EXPECT_EQ(clone->GetName(), "Button");
  EXPECT_EQ(clone->GetAttrValue("title"), "first");
  EXPECT_EQ(Ids(clone->GetChildElementList()), "b");
  EXPECT_EQ(clone->GetParentElement(), &ById("html"));
  EXPECT_EQ(ById("html").GetChildElementPos(*clone), 0);
}

TEST_F(ElementTest, QueriesPassOverWhatDoesNotExist) {
  Open(R"(<p id='a' name='n'>one<p id='f' style='position: fixed'>two</p></p>
          <p id='b' style='display: none'><p id='in' name='n'/></p>
          <p id='c' name='n'><p id='g' style='position: absolute'/></p>)");
  // `b` is not displayed, so it and its subtree are passed over by name, by id and as a sibling.
  EXPECT_EQ(Ids(window_->GetElementsByName("n")), "ac");
  EXPECT_EQ(window_->GetElementById("in"), nullptr);
  EXPECT_EQ(Ids(window_->GetElementsById("g")), "g");
  // Absolute elements come before fixed ones, although `f` stands earlier in the page.
  EXPECT_EQ(Ids(window_->GetPositionElements()), "gf");
  EXPECT_EQ(ById("a").GetPrevSiblingElement(), nullptr);
  EXPECT_EQ(ById("a").GetNextSiblingElement(), &ById("c"));
  EXPECT_EQ(ById("c").GetPrevSiblingElement(), &ById("a"));
  EXPECT_EQ(ById("a").GetInnerText(), "onetwo");
}

TEST_F(ElementTest, AttributesAreReadByType) {
  Open(
      "<p id='a' n='12' px='12px' no='false' ok='return ... + 1' bad='return +' fails='error()'/>");
  Element& a = ById("a");
  a.SetAttrValue("off", false);
  EXPECT_EQ(a.GetAttrNumberValue("n", 5), 12);
  // "12px" is not a number as a whole, so the default is returned, not 12.
  EXPECT_EQ(a.GetAttrNumberValue("px", 5), 5);
  EXPECT_FALSE(a.GetAttrBoolValue("no", true));
  EXPECT_TRUE(a.GetAttrBoolValue("off", true));
  EXPECT_EQ(a.GetAttrStringValue("off"), std::nullopt);
  EXPECT_EQ(a.CallAttrFunction("ok", {2}), 3);
  // Code that does not compile gives an empty value, while an error at run time reaches the caller
  // as an exception.
  EXPECT_EQ(a.CallAttrFunction("bad"), Value());
  EXPECT_THROW(a.CallAttrFunction("fails"), script::ScriptError);
}

TEST_F(ElementTest, OnlyARealChangeOfClassOrStyleLaysOut) {
  Open("<probe id='a'/>");
  const auto laysOut = [this](const char* name, const Value& value) {
    // Empties the journal first, so what it holds after the change was caused by it.
    TakeJournal();
    ById("a").SetAttrValue(name, value);
    return !TakeJournal().empty();
  };
  EXPECT_TRUE(laysOut("class", "x"));
  EXPECT_FALSE(laysOut("class", "x"));
  EXPECT_TRUE(laysOut("style", "width: 5px"));
  // Styles are compared after reading: the text "width: 5px" and the number 5 are the same width.
  EXPECT_FALSE(laysOut("style", Record{{"width", 5}}));
  EXPECT_TRUE(laysOut("style", Record{{"width", "6px"}}));
  EXPECT_EQ(ById("a").GetWidth(), 6);
  EXPECT_FALSE(laysOut("title", "other"));
}

TEST_F(ElementTest, ASetStyleValueOutlastsTheCascade) {
  Open("<p id='a' style='padding: 10%; transform: rotate(5)'/>", "p { width: 100px }");
  ById("a").SetStyleValue("width", "150px");
  // The forced pass runs the cascade again, and 150 must still win over the rule's 100.
  window_->UpdateLayout(true);
  const Record computed = ById("a").GetComputedStyle();
  EXPECT_EQ(computed["width"], 150);
  // 10% gives 40, a share of the 400 pixels around the element and not of its own 150.
  EXPECT_EQ(computed["padding-top"], 40);
  EXPECT_EQ(computed["display"], "block");
  EXPECT_FALSE(computed.Contains("transform"));

  // An empty value takes the set one back, and the rule's width returns.
  ById("a").SetStyleValue("width", {});
  ById("a").UpdateLayout();
  EXPECT_EQ(ById("a").GetWidth(), 100);
}

TEST_F(ElementTest, APassSurvivesHooksThatReenterThrowOrRemove) {
  Open("<probe id='a'/><probe id='b'/>");
  const auto passWith = [this](const std::function<void()>& hook) {
    ById("a").SetAttrValue("onlayout", MakeFunction(hook));
    // Drops notes made by setting the hook, so the result is from the pass alone.
    TakeJournal();
    window_->UpdateLayout();
    return TakeJournal();
  };
  EXPECT_THROW(passWith([] { throw std::runtime_error("from a hook"); }), std::runtime_error);
  // The pass before ended with an exception and must not block this one. A layout asked for from
  // inside a hook starts no second round, so both elements are noted once.
  EXPECT_EQ(passWith([this] { window_->UpdateLayout(); }), "a:layout b:layout ");
  // The pass goes on over the elements it began with: `b` gets its layout call even after it was
  // detached.
  EXPECT_EQ(passWith([this] { ById("html").ClearChildElement(); }),
            "a:layout a:detached b:detached b:layout ");
}

}  // namespace
}  // namespace tovimar::ruz::ui
