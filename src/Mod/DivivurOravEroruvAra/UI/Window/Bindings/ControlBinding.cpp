/*
 * Describes the form controls to scripts as a class hierarchy: FormControl on top of Element, then
 * the text editors, the choices and the select below it. A base is described before the classes
 * that name it, and DescribeControls fixes that order. Input and TextArea share one template that
 * differs only in how positions are counted, and the editing commands come from a table. Most
 * other methods are direct bindings to member functions.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ControlBinding.h"

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/CheckBoxGroup.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Input.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Option.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Select.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextArea.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::ui {
namespace {

using gui::Shortcut;
using script::Ref;
using script::Results;

// Each row becomes a TextEditor method in DescribeEditors, so a new command needs only a new row.
// The names are what scripts call, and they shorten Previous to Prev.
constexpr std::pair<const char*, Shortcut> kKeyCommands[] = {
    {"handleUndo", Shortcut::Undo},
    {"handleRedo", Shortcut::Redo},
    {"handleSelectAll", Shortcut::SelectAll},
    {"handleCopy", Shortcut::Copy},
    {"handleCut", Shortcut::Cut},
    {"handlePaste", Shortcut::Paste},
    {"handleDelete", Shortcut::Delete},
    {"handleMoveToNextChar", Shortcut::MoveToNextChar},
    {"handleMoveToPrevChar", Shortcut::MoveToPreviousChar},
    {"handleMoveToNextLine", Shortcut::MoveToNextLine},
    {"handleMoveToPrevLine", Shortcut::MoveToPreviousLine},
    {"handleSelectNextChar", Shortcut::SelectNextChar},
    {"handleSelectPrevChar", Shortcut::SelectPreviousChar}};

/// An input counts from 1 and includes the end; a text area counts the gaps, from 0.
template <typename Editor, std::size_t kFirst>
script::Class<Editor, TextEditor> DescribePositions(std::string name) {
  // The buffer counts gaps from 0, and kFirst shifts that to the script's way of counting. A
  // cursor at gap 0 reads as 1 in an input and as 0 in a text area.
  return script::Class<Editor, TextEditor>(std::move(name))
      .Property("cursorAt", [](Editor& self) { return self.GetBuffer().Cursor() + kFirst; })
      .Method(
          "GetSelected",
          [](Editor& self) {
            // Only the beginning is shifted: an end counted in gaps is already the number of the
            // last character counted from 1. A selection from gap 2 to gap 5 gives 3 and 5 for an
            // input, 2 and 5 for a text area, and both mean the same three characters. Without a
            // selection there are no results at all, not a pair of zeros.
            const auto& selection = self.GetBuffer().GetSelection();
            return selection ? Results{{selection->Begin() + kFirst, selection->End()}} : Results();
          })
      .Method("GetAtByPos", [](Editor& self, double x, double y) {
        return self.GetAtByPos({x, y}) + kFirst;
      });
}

void DescribeEditors() {
  // Kept in a variable because the loop over kKeyCommands adds further methods to the same class.
  script::Class<TextEditor, FormControl> editor("TextEditor");
  editor.Method("IsReadOnly", &TextEditor::IsReadOnly)
      .Method("IsShowCursor", &TextEditor::IsShowCursor)
      .Method("IsSelected", &TextEditor::IsSelected)
      .Method("GetSelectedText", &TextEditor::GetSelectedText)
      .Method("ClearSelected", &TextEditor::ClearSelected)
      .Method("DeleteSelected", &TextEditor::DeleteSelected)
      // Narrow parameters, whose sums cannot overflow.
      .Method("InsertTextCmd",
              [](TextEditor& self, const std::string& text, std::optional<int> startAt) {
                self.InsertTextCmd(text, startAt);
              })
      .Method("DeleteTextCmd",
              [](TextEditor& self, std::optional<int> startAt, std::optional<int> count) {
                // Both numbers are needed; if either is left out, the call does nothing.
                if (startAt && count) self.DeleteTextCmd(*startAt, *count);
              })
      .Method("AdjustCursorAt", [](TextEditor& self, int offset) { self.AdjustCursorAt(offset); });
  for (const auto& [name, shortcut] : kKeyCommands) {
    // Each method keeps its own copy of the command, since the loop variable is gone by the time a
    // script calls it.
    editor.Method(name, [command = shortcut](TextEditor& self) { self.RunShortcut(command); });
  }

  // These name TextEditor as their base, so they follow its description. The template returns the
  // class it made, which lets each add its own methods to the shared ones.
  DescribePositions<Input, 1>("Input").Method("GetText", &Input::GetText);
  DescribePositions<TextArea, 0>("TextArea")
      .Method("GetLineByAt", &TextArea::GetLineByAt)
      .Method("GetCursorLine", &TextArea::GetCursorLine)
      .Method("GetLineText", &TextArea::GetLineText)
      .Method("GetScrollBarWidth", &TextArea::GetScrollBarWidth)
      .Method("GetScrollBarValue", &TextArea::GetScrollBarValue)
      .Method("SetScrollBarValue", &TextArea::SetScrollBarValue);
}

void DescribeChoices() {
  script::Class<Choice, FormControl>("Choice")
      .Method("IsChecked", &Choice::IsChecked)
      .Method("GetGroupElement", &Choice::GetGroupElement);
  script::Class<ChoiceGroup, FormControl>("ChoiceGroup")
      .Method("SetValue", [](ChoiceGroup& self, Ref value) { self.SetValue(value.value); });
  // Extends ChoiceGroup, so SetValue stays available next to the methods that test, add or remove
  // a single value.
  script::Class<CheckBoxGroup, ChoiceGroup>("CheckBoxGroup")
      .Method("IsCheckedValue",
              [](CheckBoxGroup& self, Ref value) { return self.IsCheckedValue(value.value); })
      .Method("AddCheckedValue",
              [](CheckBoxGroup& self, Ref value) { self.AddCheckedValue(value.value); })
      .Method("RemoveCheckedValue",
              [](CheckBoxGroup& self, Ref value) { self.RemoveCheckedValue(value.value); });
}

void DescribeSelect() {
  // An option derives from Element and not from FormControl, so it brings a GetValue of its own.
  script::Class<Option, Element>("Option")
      .Method("GetValue", &Option::GetValue)
      .Method("GetLabel", &Option::GetLabel)
      .Method("GetText", &Option::GetText);
  script::Class<Select, FormControl>("Select")
      .Method("GetLabel", &Select::GetLabel)
      .Method("GetLabelByValue", &Select::GetLabelByValue)
      .Method("IsAllowCreate", &Select::IsAllowCreate)
      .Method("GetSelectedOptionElement", &Select::GetSelectedOptionElement)
      .Method("GetListBoxElement", &Select::GetListBoxElement)
      .Method("GetInputBoxElement", &Select::GetInputBoxElement)
      .Method("FilterOptions", &Select::FilterOptions)
      .Method("OnSelect", &Select::OnSelect)
      .Method("OnFocusIn", &Select::OnFocusIn)
      .Method("OnFocusOut", &Select::OnFocusOut);
}

}  // namespace

void DescribeControls() {
  // Comes first because the three steps below build on FormControl.
  script::Class<FormControl, Element>("FormControl").Method("GetValue", &FormControl::GetValue);
  DescribeEditors();
  DescribeChoices();
  DescribeSelect();
}

}  // namespace tovimar::ruz::ui
