/*
 * Drives the single-line and the multi-line text editor through keys, mouse and script, and checks
 * text, cursor, selection, clipboard and pixels. `EditorTest` holds what both share: `ShowEditor`
 * opens a window with one focused editor, `Keys` plays a line of input, and `ExpectEditing` runs a
 * table of `Editing` cases through both. Values reported by `onchange` gather in `changes_` across
 * the windows of one test. `Behind` turns a piece of text into the screen point for the mouse
 * tests.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Input.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextArea.h"
#include "engine/data/Utf8.h"
#include "engine/gui/Clipboard.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {
namespace {

using testing::ElementsAre;

constexpr gui::Color kSelected = gui::Color::Rgb(0x3390ff);

struct Editing {
  const char* attributes;
  /// Chords, and after an apostrophe what is typed. The cursor starts in front of the text.
  const char* keys;
  /// With a bar at the cursor.
  const char* text;
  const char* selected = "";
  // Also what the clipboard holds before the keys are played, so a case that leaves this default
  // expects that nothing was copied.
  const char* clipboard = "12a\r\n";
};

template <typename Editor>
class EditorTest : public test::UiTest {
 protected:
  // Closes the window of the case before, so a table can call this repeatedly. The tag comes from
  // a default-built editor, which lets the same code serve both types. Without the focus the keys
  // would not reach the editor.
  Editor& ShowEditor(std::string_view attributes) {
    if (window_) window_->CloseWindow();
    ShowBody(
        fmt::format(R"x(<{} id="e" onchange="Changed(...)" {}/>)x", Editor().GetName(), attributes),
        {.G = Record{{"Changed", MakeFunction([this](Args a) { changes_.push_back(a[0]); })}}});
    auto& editor = ById<Editor>("e");
    editor.FocusIn();
    return editor;
  }
  // Words are split at blanks, so typed text cannot contain one: "'ab left" types "ab" and then
  // presses the left key.
  static void Keys(std::string_view keys) {
    for (const std::string& key : text::Words(keys)) {
      key.starts_with('\'') ? Type(key.substr(1)) : Press(key);
    }
  }
  void ExpectEditing(std::initializer_list<Editing> cases) {
    for (const Editing& each : cases) {
      SCOPED_TRACE(fmt::format("{}: {}", each.attributes, each.keys));
      // Set to the default and not to `each.clipboard`, which is the expected result.
      Use<gui::Clipboard>().SetText(Editing().clipboard);
      const Editor& editor = ShowEditor(each.attributes);
      Keys(each.keys);
      std::string text = editor.GetValue().TextOr();
      // The cursor counts characters and `insert` needs bytes: in "你b" cursor 1 is byte 3.
      EXPECT_EQ(text.insert(utf8::Offset(text, editor.GetBuffer().Cursor()), "|"), each.text);
      EXPECT_EQ(editor.GetSelectedText(), each.selected);
      EXPECT_EQ(Use<gui::Clipboard>().GetText(), each.clipboard);
    }
  }
  /// On the screen, just behind `text` if that were written on the given line of the editor.
  gui::Point Behind(std::string_view text, double line = 0) {
    const Element& editor = ById("e");
    return editor.GetScreenPos() + editor.GetLayout().GetContentOffset() +
           gui::Point{gui::TextWidth(text, editor.GetFont()) + 1, 10 + line * 19};
  }

  List changes_;
};

using InputTest = EditorTest<Input>;
using TextAreaTest = EditorTest<TextArea>;

// Undo goes by single typed characters: "abc" undone twice and redone once is "ab". Typing after
// an undo keeps the undone steps, and a redo replays them at their old place: "abc" undone to "a",
// then "ax", gets its "b" back at position 1 and becomes "abx".
TEST_F(InputTest, Keys) {
  // A number field refuses the paste of "12a" as a whole and keeps its selection, but checks typed
  // characters one at a time, so "1.a2.3" loses just the letter. Cutting from a password deletes
  // the text without touching the clipboard. A read-only field ignores the cursor keys and copying
  // too.
  ExpectEditing({
      {"", "'a你b left backspace", "a|b"},
      {"value='ab'", "backspace left delete right right delete", "b|"},
      {"", "'abcd shift+left shift+left", "abcd|", "cd"},
      {"", "'abcd shift+left shift+left 'x", "abx|"},
      {"value='abcd'", "right right shift+right shift+right shift+left shift+left", "ab|cd", "b"},
      {"value='你好'", "ctrl+a ctrl+x", "|", "", "你好"},
      {"value='ab'", "ctrl+a right", "a|b"},
      {"value='ab'", "ctrl+a 'x ctrl+z ctrl+z ctrl+z", "ab|"},
      {"", "'abc ctrl+z ctrl+z ctrl+y", "ab|"},
      {"", "'abc ctrl+z ctrl+z 'x ctrl+y", "abx|"},
      {"", "'ab backspace ctrl+z left left delete '你好 ctrl+y", "你|b"},
      {"value='7' type='number'", "ctrl+a ctrl+v '-", "|7", "7"},
      {"type='number'", "'1.a2.3", "1.2.3|"},
      {"value='secret' type='password'", "ctrl+a ctrl+c ctrl+x", "|"},
      {"value='ab' readonly='true'", "'x delete right ctrl+a ctrl+c", "|ab"},
  });
}

TEST_F(InputTest, OnlyAnotherValueFromOutsideResetsIt) {
  Input& input = ShowEditor("value='ab' onkeydown.enter='entered = ...'");
  Keys("enter ctrl+a '1 '2 shift+left");
  EXPECT_EQ(Eval("entered"), "ab");

  // The number 12 equals the typed text "12", so the selection and the undo history stay.
  input.SetAttrValue("value", 12);
  EXPECT_EQ(input.GetSelectedText(), "2");
  Keys("ctrl+z");
  // Another value starts afresh: the undo after it finds nothing, and "<" lands in front of the
  // text.
  input.SetAttrValue("value", "new");
  Keys("ctrl+z '<");
  // Typing over a selection reports the deletion first, hence the empty text before "1".
  EXPECT_THAT(changes_, ElementsAre("", "1", "12", "1", "new", "<new"));

  // Script positions count from 1. Deleting from 3 on leaves "<n", since a count past the end is
  // cut to the text.
  ASSERT_TRUE(window_->ExecCode(
      "e = GetWindow():GetElementById('e') e:DeleteTextCmd(3, 99) e:handleSelectAll()"));
  EXPECT_EQ(Eval("{e:GetValue(), e.cursorAt, e:GetSelected()}"), Value(List{"<n", 2, 1, 2}));
}

TEST_F(InputTest, ScrollsWithTheCursor) {
  const Input& input = ShowEditor("");
  const double digit = gui::TextWidth("0", input.GetFont());
  const double box = input.GetContentGeometry().width;
  Type(std::string(30, '0'));
  // The cursor takes the last pixel of the box, so the text has `box - 1` left and scrolls by the
  // rest.
  EXPECT_EQ(input.GetScrollX(), 30 * digit - (box - 1));
  EXPECT_EQ(PixelAt(static_cast<int>(input.GetContentGeometry().Right()) - 1, 4), gui::kBlack);
  Keys("backspace left");
  // The scroll follows the shorter text of 29 digits; the step left stays inside the view and
  // moves nothing.
  EXPECT_EQ(input.GetScrollX(), 29 * digit - (box - 1));
  for (int i = 0; i < 26; ++i) Press("left");
  // The cursor stood behind digit 28, so 26 steps bring it behind digit 2, now at the left edge.
  EXPECT_EQ(input.GetScrollX(), 2 * digit);
}

TEST_F(InputTest, MouseAndBlinkFollowTheStarsOfAPassword) {
  Input& input = ShowEditor("value='你好世界' type='password'");
  EXPECT_EQ(FindControl("e").value, "****");
  // Positions are measured on the stars: from behind the third to behind the first covers
  // characters two and three.
  Drag(Behind("***"), Behind("*"));
  EXPECT_EQ(input.GetSelectedText(), "好世");
  EXPECT_FALSE(input.IsMouseCaptured());
  EXPECT_EQ(PixelAt(static_cast<int>(Behind("*").x), 4), kSelected);

  // The cursor stays where the drag began. The subtraction takes back the pixel that `Behind`
  // adds.
  const int cursor = static_cast<int>(Behind("***").x) - 1;
  EXPECT_EQ(PixelAt(cursor, 4), gui::kBlack);
  Advance(std::chrono::milliseconds(600));
  EXPECT_EQ(PixelAt(cursor, 4), gui::kWhite);
}

TEST_F(TextAreaTest, Keys) {
  // Pasted CR LF becomes one line break. Moving up from column 5 into "ab" cuts the column to 2,
  // and moving down again keeps 2, not 5. Up in the first line and down in the last do nothing.
  ExpectEditing({
      {"", "ctrl+v 'b enter", "12a\nb\n|"},
      {"", "'ab enter 'cdefg up up", "ab|\ncdefg"},
      {"", "'ab enter 'cdefg up down down", "ab\ncd|efg"},
      {"", "'a enter 'b left backspace", "a|b"},
      {"value='abc'", "right shift+right shift+right ctrl+c", "a|bc", "bc", "bc"},
      {"value='abc'", "right shift+right shift+left ctrl+c 'x", "ax|bc", "", ""},
      {"value='ab' readonly='true'", "enter ctrl+a ctrl+c", "|ab"},
  });
  EXPECT_EQ(changes_.back(), "ab") << "a text to begin with counts as a change";
}

TEST_F(TextAreaTest, PressesAndDragsFindTheirLine) {
  TextArea& area = ShowEditor("style='height: 100px'");
  area.SetAttrValue("value", "ab\ncdefg");
  // A press right of a line goes to its end, 2; one below the last line goes to the end of the
  // text, 8, with the line break counted as a character.
  GetScreen().Click(Behind("abcdefgh"));
  EXPECT_EQ(area.GetBuffer().Cursor(), 2);
  GetScreen().Click(Behind("", 3));
  EXPECT_EQ(area.GetBuffer().Cursor(), 8);

  Drag(Behind("a"), Behind("cde", 1));
  EXPECT_EQ(area.GetSelectedText(), "b\ncde");
  EXPECT_EQ(PixelAt(static_cast<int>(Behind("cd").x), 22), kSelected);
  EXPECT_EQ(PixelAt(static_cast<int>(Behind("cdef").x), 22), gui::kWhite);
}

TEST_F(TextAreaTest, KeepsItsScrollThroughALayoutAndHidesTheBarWhenAllFits) {
  TextArea& area = ShowEditor("");
  Keys("enter enter enter enter enter");
  // Five breaks make six lines of 19 pixels, and the view follows the cursor to the last one.
  const double bottom = 6 * 19 - area.GetContentGeometry().height;
  EXPECT_NEAR(area.GetScrollBarValue(), bottom, 1e-6);
  Wheel("e", 2);
  const double scrolled = area.GetScrollBarValue();
  EXPECT_LT(scrolled, bottom);
  window_->UpdateLayout(true);
  EXPECT_EQ(area.GetScrollBarValue(), scrolled);

  GetScreen().Click(area.GetVerticalScrollBar()->GetScreenPos() + gui::Point{5, 1});
  EXPECT_EQ(area.GetScrollBarValue(), 0);
  EXPECT_EQ(area.GetCursorLine(), 6);
  area.SetAttrValue("value", "a");
  EXPECT_EQ(area.GetScrollBarWidth(), 0);
}

}  // namespace
}  // namespace tovimar::ruz::ui
