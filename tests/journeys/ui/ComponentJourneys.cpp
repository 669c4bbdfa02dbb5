/*
 * Runs scripted pages in a started host and works them as a person does, with clicks, keys, the
 * wheel and drags. Each test writes the files it needs, opens a page whose global scope is
 * `model_`, and reads the outcome from the shown texts, the layout boxes or the model. `Choose`
 * and `Keys` settle the window before they return, so the expectations after them see the updated
 * page; a bare `Click`, `Type` or `Drag` has no such step here.
 */
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextArea.h"
#include "engine/fs/Files.h"
#include "engine/gui/Clipboard.h"
#include "tests/support/host/HostTest.h"
#include "tests/support/process/Process.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

class ComponentJourney : public test::HostTest, protected test::UiDriver {
 protected:
  void SetUp() override { StartHost<>(); }

  static void Write(const std::string& name, std::string_view text) {
    ASSERT_TRUE(fs::WriteFile(name, text, {.durable = false}));
  }
  /// A white page of 400 by 300 pixels, whose global scope is `model_`.
  void OpenPage(std::string_view body, std::string_view code = {}) {
    // `body` and `code` are arguments of the format and not part of it, so their own braces, as in
    // `{{item}}`, need no doubling.
    Write("page.html", fmt::format(R"(
<template style="width: 100%; height: 100%; padding: 10px; background-color: #ffffff">{}</template>
<script>
{}
</script>)",
                                   body, code));
    window_ = Page::Show(Record{{"GlobalScope", model_}},
                         {.url = "page.html", .width = 400, .height = 300});
  }
  void Choose(std::string_view control) {
    Click(control);
    Settle();
  }
  void Keys(std::initializer_list<std::string_view> chords) {
    for (const std::string_view chord : chords) Press(chord);
    Settle();
  }
  // Reads the model and not the control, so a match shows that `v-model` carried the input
  // through.
  Value Form(std::string_view field) const { return model_->GetData("form")[field]; }

  ScopePtr model_ = Scope::New(Record{{"form", Record()}});
};

TEST_F(ComponentJourney, AToDoListGrowsScrollsAndShrinks) {
  // `Add` clears `form.draft`, which must also empty the bound input. The second `div` stands in
  // for the list only while `items` is empty.
  OpenPage(R"x(<input id="new" v-model="form.draft" placeholder="要做什么" onkeydown.enter="Add"/>
    <button onclick="Add()">添加</button>
    <div id="list" style="height: 200px; overflow-y: auto">
      <div v-for="item in items" style="height: 30px" onclick="table.remove(items, index)">{{item}}</div>
      <div v-if="#items == 0">都做完了</div>
    </div>)x",
           R"(items = {}
              function Add() table.insert(items, form.draft) form.draft = "" end)");
  EXPECT_THAT(ShownTexts(), Contains("都做完了"));
  for (int i = 1; i <= 20; ++i) {
    Click("new");
    Type(fmt::format("任务{}", i));
    Settle();
    // Odd tasks are entered with the key and even ones with the button, so both ways into `Add`
    // are used. The input is clicked anew each round because the button may have been used last.
    i % 2 ? Keys({"enter"}) : Choose("添加");
  }
  EXPECT_EQ(FindControl("new").value, "");
  EXPECT_THAT(ShownTexts(), Not(Contains("都做完了")));

  // Twenty rows of 30 pixels make 600 in a list 200 high. After the wheel the view lies in the
  // middle, and a row outside it has an empty rectangle.
  Wheel("list", -6);
  EXPECT_TRUE(FindControl("任务1").rect.IsEmpty());
  EXPECT_TRUE(FindControl("任务20").rect.IsEmpty());
  const auto thumb = ById("list").GetVerticalScrollBar()->GetThumb();
  // The grip lies 2 pixels right of and 10 below the thumb's corner, so the press lands on the
  // thumb and not on the track beside it.
  const gui::Point grip = thumb->GetScreenPos() + gui::Point{2, 10};
  Drag(grip, grip + gui::Point{0, 120});
  Screenshot("todo");
  // A click removes the row by its index. The wait matters: the list must be built again before
  // the texts are read.
  Choose("任务19");
  EXPECT_THAT(ShownTexts(), Not(Contains("任务19")));
  EXPECT_FALSE(FindControl("任务20").rect.IsEmpty());
}

TEST_F(ComponentJourney, NestedComponentsReloadAndCloseWithTheirWindow) {
  // The card has a named slot and a default one. Its style is scoped, so `.head` may only reach
  // the `div` inside the card.
  Write("card.html",
        R"(<template><div id="head" class="head"><slot name="head"/></div><slot/></template>
    <style scoped="true">.head { height: 50px; background-color: #e8f0fe }</style>)");
  Write("first.html", "<template>第一页</template>");
  Write("second.html", "<template>第二页</template>");
  Write("child.html", "<template>子窗口</template>");
  OpenPage(R"x(<WindowTitleBar title="设置"/>
    <Card><div slot="head">标题</div><component v-bind:src="shown"/></Card>
    <div id="outside" class="head"/>
    <button onclick="Next()">下一页</button>)x",
           R"(RegisterComponent("Card", "card.html")
              shown = "first.html"
              function Next()
                shown = "second.html"
                ShowWindow({}, {url = "child.html", x = 400, width = 100, height = 100})
              end)");
  Settle();
  // The order is that of the page: the title bar with its closing sign, the named slot, then the
  // component that falls into the default slot.
  EXPECT_THAT(ShownTexts(), ElementsAre("设置", "×", "标题", "第一页", "下一页"));
  EXPECT_EQ(BoxOf("head").height, 50);
  // `outside` has the same class but no content, so any height here would mean that the scoped
  // style leaked out.
  EXPECT_EQ(BoxOf("outside").height, 0);

  Choose("下一页");
  Screenshot("nested");
  EXPECT_THAT(ShownTexts(), ElementsAre("设置", "×", "标题", "第二页", "下一页", "子窗口"));
  // The button belongs to the parent's title bar, yet no text of the child window may remain
  // either.
  Choose("close");
  EXPECT_THAT(ShownTexts(), ElementsAre());
}

TEST_F(ComponentJourney, ChineseIsTypedCutRestoredAndEntered) {
  OpenPage(R"(<input id="name" v-model="form.name" onkeydown.enter="Enter"/>)",
           "function Enter(text) form.entered = text end");
  Click("name");
  GetScreen().CommitText("你好，世界");
  // Two steps to the left select the last two characters, which the cut moves to the clipboard.
  Keys({"shift+left", "shift+left", "ctrl+x"});
  EXPECT_EQ(Form("name"), "你好，");
  EXPECT_EQ(Use<gui::Clipboard>().GetText(), "世界");
  // Undo brings back 世界 while the clipboard still holds it, so the paste puts it in a second time.
  Keys({"ctrl+z", "ctrl+v", "enter"});
  EXPECT_EQ(Form("name"), "你好，世界世界");
  EXPECT_EQ(Form("entered"), Form("name"));

  Screenshot("input");
  EXPECT_TRUE(BoxOf("name").Contains(GetScreen().Caret().Center()));
}

TEST_F(ComponentJourney, PastedLinesWrapAgainInANarrowerArea) {
  OpenPage(R"(<textarea id="text" v-model="form.text" style="width: 380px; height: 70px"/>)");
  Use<gui::Clipboard>().SetText("白日依山尽，黄河入海流。\r\n欲穷千里目，更上一层楼。\r\nEnd");
  Click("text");
  Keys({"ctrl+v"});
  // The pasted CRLF pairs reach the model as single line feeds.
  EXPECT_EQ(Form("text"), "白日依山尽，黄河入海流。\n欲穷千里目，更上一层楼。\nEnd");
  auto& area = ById<TextArea>("text");
  EXPECT_EQ(area.GetLineCount(), 3);
  EXPECT_EQ(area.GetScrollBarWidth(), 0);

  // Room for six characters, and for five beside the bar.
  area.SetStyleValue("width", 98);
  area.UpdateLayout();
  Screenshot("textarea");
  EXPECT_EQ(area.GetLineText(2), "，黄河入海");
  EXPECT_EQ(area.GetCursorLine(), 7);
  EXPECT_EQ(area.GetScrollBarWidth(), 10);
  const gui::Rect caret = GetScreen().Caret();
  // The overlap is as high as the caret itself only if the area has scrolled the whole caret into
  // view.
  EXPECT_NEAR(caret.Intersection(BoxOf("text")).height, caret.height, 1e-6);
}

TEST_F(ComponentJourney, AFormIsFilledInAndShownAsAQrCode) {
  OpenPage(R"x(<checkboxgroup v-model="form.agreed">
      <checkbox id="terms" value="terms"/><label for="terms">同意条款</label>
    </checkboxgroup>
    <radiogroup v-model="form.size"><radio value="S"/>小<radio value="L"/>大</radiogroup>
    <div><select id="city" v-model="form.city" AllowCreate="true" v-bind:options="{'Beijing'}"/></div>
    <qrcode v-bind:url="'https://example.org/' .. (form.city or '')"
            style="width: 180px; height: 180px; padding: 16px"/>)x");
  // The click goes to the label, which passes it on to the checkbox named in its `for`.
  Choose("同意条款");
  Choose("L");
  Choose("city");
  // Xiamen is not among the options; `AllowCreate` lets the typed text become the value once Enter
  // is pressed.
  Type("Xiamen");
  Screenshot("form");
  Keys({"enter"});
  // The whole form is compared, so a stray field fails too. The checkbox group gives a list and
  // the radio group a single value.
  EXPECT_EQ(model_->GetData("form"),
            Value(Record{{"agreed", List{"terms"}}, {"size", "L"}, {"city", "Xiamen"}}));
  EXPECT_THAT(ShownTexts(), Not(Contains("Beijing")));

  const std::string picture = data_ / "screen.png";
  // The window is centred on a screen of 1280 by 720: (1280 - 400) / 2 = 440 and (720 - 300) / 2 =
  // 210. The cut leaves `zbarimg` nothing but the page to read.
  ASSERT_TRUE(GetScreen().Frame().Cropped(440, 210, 400, 300).Save(picture));
  EXPECT_EQ(test::RunProgram({"zbarimg", "-q", "--raw", "--nodbus", picture}).output,
            "https://example.org/Xiamen\n");
}

}  // namespace
}  // namespace tovimar::ruz::ui
