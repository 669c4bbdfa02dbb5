/*
 * Checks the designer's path from placed elements to component text and back. Records built by
 * `Element` become `DesignedElement` values, which `ElementText` and `GenerateCode` turn into
 * markup, script and style, and a map of such records goes through `SaveToText` and `LoadFromText`
 * as a round trip. The expected texts are compared character by character, so spaces and line
 * breaks are part of the format. The last tests cover id numbers, file names and the file
 * functions when there is no world.
 */
#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Editor/FileManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Editor/UI.h"
#include "engine/data/TableNotation.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::ruz::ui::editor {
namespace {

// `fields` is merged last, so a key given there wins over its default, and a key without a
// default, such as `class`, is added.
Record Element(std::string id, Record fields = {}) {
  Record record{{"id", id},
                {"text", ""},
                {"textVarName", ""},
                {"style", Record{{"width", 200}, {"height", 100}}},
                {"hoverStyle", Record{}},
                {"attr", Record{}},
                {"vbind", Record{}},
                {"tagname", ""}};
  record.Merge(fields);
  return record;
}

TEST(DesignerTest, StyleTextHasTheListedNamesLaterOnesFirst) {
  EXPECT_EQ(StyleText(Record{{"width", 200}, {"height", 100}}), "height:100;width:200;");
  // The order comes from the name list and not from the record: `left` is given before `top` but
  // written after it. `border` is not on the list and drops out.
  EXPECT_EQ(StyleText(Record{{"position", "absolute"},
                             {"left", "120px"},
                             {"top", "60px"},
                             {"border", "1px solid red"}}),
            "position:absolute;top:60px;left:120px;");
  EXPECT_EQ(StyleText(Record()), "");
  EXPECT_EQ(StyleNameList().size(), 20u);
}

TEST(DesignerTest, AnElementIsWrittenWithItsClassAttributesAndContent) {
  struct Case {
    Record fields;
    const char* text;
  };
  // An empty `tagname` falls back to `div`, and `textVarName` wins over `text`, which is why
  // "fixed" is missing from the span. The doubled spaces belong to the expected text.
  const Case cases[] = {
      {{}, R"(<div  class="ID_2"  style="height:100;width:200;"></div>)"},
      {{{"text", "fixed"}, {"textVarName", "name"}, {"tagname", "span"}},
       R"(<span  class="ID_2"  style="height:100;width:200;">{{name}}</span>)"},
      {{{"class", "big"}, {"vbind", Record{{"title", "caption"}}}},
       R"(<div v-bind:title="caption"  class="ID_2 big"  style="height:100;width:200;"></div>)"},
      // Quotes, angle brackets and ampersands cannot break the file.
      {{{"text", "a < b & \"c\""}, {"attr", Record{{"title", "say \"hi\" & <go>"}}}},
       R"(<div  class="ID_2" title="say &quot;hi&quot; &amp; &lt;go&gt;"  style="height:100;width:200;">a &lt; b &amp; &quot;c&quot;</div>)"},
  };
  for (const Case& each : cases) {
    std::string rules;
    EXPECT_EQ(ElementText(DesignedElement::From(Element("ID_2", each.fields)), rules), each.text);
    // Hover rules are collected in `rules`; with an empty `hoverStyle` nothing may be added to it.
    EXPECT_EQ(rules, "");
  }
}

TEST(DesignerTest, AComponentHoldsTemplateScriptAndScopedStyle) {
  const Record canvas = Element("ID_1", {{"style", Record{{"width", "100%"}, {"height", "100%"}}},
                                         {"isWindowItemData", true},
                                         {"tagname", "template"}});
  const std::vector<DesignedElement> children{
      DesignedElement::From(Element("ID_2", {{"hoverStyle", Record{{"color", "red"}}}})),
      DesignedElement::From(
          Element("ID_3", {{"hoverStyle", Record{{"color", "blue"}}}, {"text", "hi"}}))};
  // Elements keep their order, but hover rules come out with the later child first, `.ID_3` before
  // `.ID_2`. The code's own line break is kept and another one added, hence the empty line before
  // `greeting`.
  EXPECT_EQ(GenerateCode({.canvasStyle = canvas["style"].Fields(),
                          .children = children,
                          .code = "Log:Debug(\"x\")\n",
                          .scriptCode = "greeting = 1",
                          .cssCode = ".x { }"}),
            "<template style=\"height:100%;width:100%;\">"
            "\n\t<div  class=\"ID_2\"  style=\"height:100;width:200;\"></div>"
            "\n\t<div  class=\"ID_3\"  style=\"height:100;width:200;\">hi</div>"
            "\n</template>\n<script type=\"text/lua\">\nLog:Debug(\"x\")\n\ngreeting = 1\n"
            "</script>\n\n<style scoped=true>\n"
            ".ID_3 { color:blue; }\n.ID_2 { color:red; }\n\n.x { }\n</style>");
  // With a script file name the script tag gets a `src` and an empty body, and the style block
  // stays although it has no rules.
  EXPECT_EQ(GenerateCode({.canvasStyle = canvas["style"].Fields(), .scriptFileName = "logic.lua"}),
            "<template style=\"height:100%;width:100%;\">\n</template>\n"
            "<script type=\"text/lua\" src=\"logic.lua\">\n</script>\n\n<style scoped=true>\n\n\n"
            "</style>");
}

TEST(DesignerTest, ADesignReadsBackWithItsCounterAndOneCanvas) {
  const Record fresh = Element("ID_1", {{"isWindowItemData", true}, {"tagname", "template"}});
  Record map{{"ID_1", fresh},
             {"ID_7", Element("ID_7", {{"text", "seven"}})},
             // A copy made while the canvas was current keeps the flag.
             {"ID_3", Element("ID_3", {{"isWindowItemData", true}, {"tagname", "template"}})}};
  const std::string text = SaveToText(map, "<Blockly/>");
  ASSERT_TRUE(notation::Parse(text));

  const LoadedDesign design = LoadFromText(text, fresh);
  // The counter is the highest id number, 7, and not the number of entries, 3, so the next id
  // cannot collide with a loaded one.
  EXPECT_EQ(design.counter, 7);
  EXPECT_EQ(design.logicText, "<Blockly/>");
  EXPECT_EQ(design.listItemDataMap["ID_1"]["tagname"], Value("template"));
  // `ID_3` carries the canvas flag but is listed as an ordinary element, because the canvas is
  // `ID_1` alone.
  EXPECT_EQ(design.elementList, (List{Record{{"id", "ID_7"}, {"text", "seven"}},
                                      Record{{"id", "ID_3"}, {"text", ""}}}));

  // Text that does not parse is an empty design: the canvas alone.
  const LoadedDesign empty = LoadFromText("{broken", fresh);
  // The fresh canvas `ID_1` still counts, so the counter is 1 and not 0.
  EXPECT_EQ(empty.counter, 1);
  EXPECT_TRUE(empty.elementList.empty());
  EXPECT_EQ(empty.listItemDataMap["ID_1"], Value(fresh));
  EXPECT_EQ(empty.logicText, "");
}

TEST(DesignerTest, IdsNumberByTheirFirstDigitsAndNamesStayInTheFolder) {
  EXPECT_EQ(IdNumber("ID_12"), 12);
  // Reading stops at the end of the first run of digits: 3, neither 45 nor 345.
  EXPECT_EQ(IdNumber("x3y45"), 3);
  EXPECT_EQ(IdNumber("none"), 0);
  // Path separators and the dot names would lead out of the folder. A name with an extension is
  // refused as well, while the bare `index` passes.
  for (const char* refused : {"", "a/b", "a\\b", ".", "..", "page.html"}) {
    EXPECT_TRUE(files::RefuseName(refused)) << refused;
  }
  EXPECT_FALSE(files::RefuseName("index"));
}

class DesignFilesTest : public test::RuntimeTest {};

// A missing world shows as empty results and a false return, not as an exception.
TEST_F(DesignFilesTest, WithoutAWorldNothingIsListedOrWritten) {
  EXPECT_EQ(files::Directory(), "");
  EXPECT_TRUE(files::List().empty());
  EXPECT_FALSE(files::Write("index", "text"));
  EXPECT_EQ(files::Read("index"), "");
}

}  // namespace
}  // namespace tovimar::ruz::ui::editor
