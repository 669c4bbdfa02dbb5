/*
 * Keeps the text, the cursor and the selection in step through each edit. Insert and Erase make a
 * Command that Record passes to Apply, which carries it out and hands back its inverse for the
 * undo list. Undo and redo move commands between the two lists in the same way, inverting them on
 * each trip.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextBuffer.h"

#include <utility>

#include "engine/data/Utf8.h"

namespace tovimar::ruz::ui {

// text_ is declared before length_, so it is already filled when the length is counted.
TextBuffer::TextBuffer(std::string text) : text_(std::move(text)), length_(utf8::Length(text_)) {}

std::string_view TextBuffer::Between(std::size_t begin, std::size_t end) const {
  return begin < end ? utf8::Sub(text_, begin, end - begin) : std::string_view();
}

void TextBuffer::Select(std::size_t anchor, std::size_t moving) {
  selection_ = {std::min(anchor, length_), std::min(moving, length_)};
}

void TextBuffer::Insert(std::size_t position, std::string_view piece) {
  Record({Command::Action::Insert, std::min(position, length_), utf8::Repair(piece)});
}

void TextBuffer::Erase(std::size_t begin, std::size_t end) {
  Record({Command::Action::Delete, begin, std::string(Between(begin, end))});
}

void TextBuffer::Record(Command command) {
  // An erase at the end of the text comes here with nothing to take, and must leave no step
  // behind.
  if (command.text.empty()) return;
  // An edit keeps what was undone: redo replays it where it was first made.
  undoCmds_.push_back(Apply(std::move(command)));
}

void TextBuffer::Replay(std::vector<Command>& from, std::vector<Command>& to) {
  if (from.empty()) return;
  to.push_back(Apply(std::move(from.back())));
  from.pop_back();
}

TextBuffer::Command TextBuffer::Apply(Command command) {
  command.position = std::min(command.position, length_);
  const std::size_t offset = utf8::Offset(text_, command.position);
  if (command.action == Command::Action::Insert) {
    text_.insert(offset, command.text);
    if (command.position <= cursor_) cursor_ += utf8::Length(command.text);
    command.action = Command::Action::Delete;
  } else {
    // A replayed deletion takes as many characters as it first did, whichever stand there now.
    const std::size_t count = std::min(utf8::Length(command.text), length_ - command.position);
    const std::size_t end = utf8::Offset(text_, command.position + count);
    command.text = text_.substr(offset, end - offset);
    text_.erase(offset, end - offset);
    // When 3 characters at 2 are deleted, a cursor at 4 goes to 2, and one at 9 goes to 6.
    if (command.position < cursor_) cursor_ -= std::min(count, cursor_ - command.position);
    command.action = Command::Action::Insert;
  }

  // SetCursor and Select clamp to length_, so it must be counted before they run.
  length_ = utf8::Length(text_);
  SetCursor(cursor_);
  if (selection_) Select(selection_->anchor, selection_->moving);
  return command;
}

}  // namespace tovimar::ruz::ui
