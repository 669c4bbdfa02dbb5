#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovimar::ruz::ui {

/// A UTF-8 text with a cursor, a selection and the history of its edits. A position is a number of
/// characters, from 0 to the length; one that lies beyond is taken as the end.
class TextBuffer {
 public:
  /// The characters between two positions, in either order.
  struct Selection {
    std::size_t anchor = 0;
    std::size_t moving = 0;

    std::size_t Begin() const { return std::min(anchor, moving); }
    std::size_t End() const { return std::max(anchor, moving); }
  };

  TextBuffer() = default;
  explicit TextBuffer(std::string text);

  const std::string& Text() const { return text_; }
  std::size_t Length() const { return length_; }
  std::string_view Between(std::size_t begin, std::size_t end) const;

  std::size_t Cursor() const { return cursor_; }
  void SetCursor(std::size_t position) { cursor_ = std::min(position, length_); }

  const std::optional<Selection>& GetSelection() const { return selection_; }
  void Select(std::size_t anchor, std::size_t moving);
  void ClearSelection() { selection_.reset(); }

  // Each of these is one step of the history. The cursor keeps its place in the text, and ends up
  // behind what is inserted where it stands. A new step keeps the steps undone before it, so that
  // redo can still replay them at their places.
  void Insert(std::size_t position, std::string_view piece);
  void Erase(std::size_t begin, std::size_t end);
  void Undo() { Replay(undoCmds_, redoCmds_); }
  void Redo() { Replay(redoCmds_, undoCmds_); }

 private:
  struct Command {
    enum class Action { Insert, Delete };

    Action action;
    std::size_t position;
    std::string text;
  };

  void Record(Command command);
  void Replay(std::vector<Command>& from, std::vector<Command>& to);
  /// Gives the command that takes it back.
  Command Apply(Command command);

  std::string text_;
  std::size_t length_ = 0;
  std::size_t cursor_ = 0;
  std::optional<Selection> selection_;
  std::vector<Command> undoCmds_;
  std::vector<Command> redoCmds_;
};

}  // namespace tovimar::ruz::ui
