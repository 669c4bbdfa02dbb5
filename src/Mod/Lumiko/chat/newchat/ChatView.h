#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

// What the mini and the full chat window share: the log with its cap, world links, the broadcast
// strip and the edit helpers. Each window keeps its own look and its own send rule.

namespace tovimar::lumiko::chatview {

/// Lines that a log keeps; the oldest goes first.
inline constexpr std::size_t kMaxLogLines = 101;

/// A byte above 127 starts a three-byte character that counts 2; every other byte counts 1.
std::size_t WeightedLength(std::string_view text);
/// Unicode characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view text);

/// A chat text with its links to worlds taken out: every "http://" link is dropped when the first
/// one names a world ("visit_url=" and digits, then maybe "@" and a slot), and the window shows
/// that world's link beside the text.
struct LinkedText {
  std::string text;
  std::optional<std::string> worldId;
  std::string slot;
};
LinkedText FilterURL(std::string_view text);

/// The text with `insert` after its `index`-th character (clamped to the text), and the index
/// used.
std::pair<std::string, std::size_t> InsertStringAt(std::string_view text, std::string_view insert,
                                                   std::int64_t index = 0);

/// From 22:00 to 07:59, local time, by the chat server's clock.
bool IsClosedHour(std::int64_t serverTime);

inline constexpr char kClosedHours[] = "聊天服务器22：00-08:00 不开放";
inline constexpr char kNeedFamily[] = "加入家族才能使用家族聊天功能";
inline constexpr char kNeedLevel[] = "升级正式账号且用户等级3以上才能使用聊天功能";
inline constexpr char kTooLong[] = "你输入的文字太多了";

/// The rule checks that both edit boxes make before cleaning a text, in their order: the closed
/// hours, the family channel, the account. The refusal is shown as a red toast.
bool PassesRules();
void RedToast(std::string text);
void GreenToast(std::string text);

/// A log of chat message records drawn as rows of a page value, at most kMaxLogLines.
class ChatLog {
 public:
  using RowMaker = std::function<Value(const Value& record)>;
  /// The page shows every line, the newest first, so that it is in view without scrolling.
  ChatLog(std::string value, RowMaker makeRow)
      : value_(std::move(value)), makeRow_(std::move(makeRow)) {}

  void Clear() {
    records_.clear();
    rows_.clear();
  }
  /// The record's row is made here, once: a redraw only hands the rows made to the page.
  void Append(const Value& record);
  /// Draws the rows into the page, when it is open.
  void Refresh(const std::shared_ptr<host::Page>& page) const;
  const std::deque<Value>& Records() const { return records_; }

 private:
  std::string value_;
  RowMaker makeRow_;
  std::deque<Value> records_;
  std::deque<Value> rows_;
};

/// The broadcast strip: queued lines slide in from the right, 3 px every 20 ms, rest for a second
/// with their start just below 80 px, and give way to the next; the strip hides after the last.
/// The page shows `broadShown`, `broadText` and `broadX`.
class BroadcastStrip {
 public:
  static constexpr double kStripWidth = 940;
  enum class State { Waiting = 0, Resting = 2, Finished = 3 };
  struct Line {
    std::string words;
    std::string channel;
    State state = State::Waiting;
  };

  /// The line of a "lantern" record: "[name]:text", for a member "[VIP][name]:text".
  static std::string Format(const Value& record);

  void SetPage(std::weak_ptr<host::Page> page, double width);
  void AddBroadCastLine(const Value& record);
  void CheckSysMsg();
  const std::deque<Line>& Queue() const { return sysmsg_; }
  bool IsAnimating() const { return isanimating_; }
  double X() const { return x_; }

 private:
  void BeginBroadViewScoll();
  void EndBroadViewScoll();
  void Show() const;

  std::weak_ptr<host::Page> page_;
  double width_ = kStripWidth;
  std::deque<Line> sysmsg_;
  bool isanimating_ = false;
  double x_ = 0;
  Timer scroll_;
  Timer rest_;
};

/// Where an edit box lives and what its input control is called.
struct EditBoxPlacement {
  ShowRecord window;
  std::string input;
  /// Opens the window's tab of a channel chosen in the line's list: a line goes to the channel of
  /// the tab shown, which the list then names truly.
  std::function<void(int channel)> showTab;
};

/// The edit helpers of a chat window's input line: text, caret, channel selector, symbols, keys.
/// The caret is the end of the text, where typing puts it.
class ChatEditBox {
 public:
  explicit ChatEditBox(EditBoxPlacement placement) : placement_(std::move(placement)) {}

  /// Opens the box's window (again when forced); `bind` names the page's handlers beside the
  /// symbols, the channel selector and the key-up check, which every box has.
  void ShowPage(bool force, const std::function<void(host::Page&)>& bind);
  /// Closes the box's window, which gives the keyboard back.
  void Hide();
  std::shared_ptr<host::Page> GetPage() const { return window_ ? window_->GetPage() : nullptr; }

  std::string GetText() const;
  /// While shown: the text, focused, caret at the end.
  void SetText(const std::string& text);
  void SetEditorText(const std::string& text);
  void ResetDefaultChannelText(bool focus);
  std::optional<std::size_t> GetCurCaretPosition() const;
  void SelectChannel(int index, bool keepText = false,
                     std::optional<std::string> shownName = std::nullopt);
  /// The selector's handler.
  void OnClickChannel(int index) { SelectChannel(index); }
  void SetComboSelect(const Value& value);
  void InsertSymbol(const std::string& symbol, std::optional<std::int64_t> caret = std::nullopt,
                    std::optional<std::string> shownText = std::nullopt);
  /// Each shown text of the symbols put in by InsertSymbol becomes its symbol; the map empties.
  std::string ApplySymbols(std::string text);
  /// A text above 120 bytes is cut back to them, at a character's start.
  void OnKeyUp();
  /// A line that begins with "/" is a command: it runs as one, the box empties, and the line is
  /// never said in the chat. False for any other text.
  bool RunIfCommand(const std::string& text);
  /// The first Esc clears (to "/" for a command), the second calls `leave`.
  void HandleEscKey(const std::function<void()>& leave);
  bool InputHasFocus() const;
  void SetFocus();
  void LostFocus();

  bool is_shown = false;
  int selected_channel = 1;
  bool isIMEEnabled = true;
  bool IsDisableIMEInCommandMode = false;

 protected:
  /// Where the next window of the box opens; an open one stays where it is.
  void PlaceWindow(const ShowRecord& window) { placement_.window = window; }

 private:
  void AutoSetInputMethod(std::string_view text);

  EditBoxPlacement placement_;
  std::optional<AdaptWindow> window_;
  std::map<std::string, std::string, std::less<>> replace_map_;
};

/// A line typed but not sent when an edit line closed, with the channel it was typed for: the line
/// brings it back when it opens again on that channel. Another channel chosen meanwhile starts a
/// line of its own, as a switch of tab does.
class UnsentLine {
 public:
  /// Keeps what `edit` holds, if its page is open; nothing for an empty line.
  void Keep(const ChatEditBox& edit, int channel);
  /// Puts the kept line back into `edit`, when it was typed for `channel`; forgets it either way.
  void BringBack(ChatEditBox& edit, int channel);
  void Forget() { line_.reset(); }

 private:
  struct Line {
    int channel = 0;
    std::string text;
  };
  std::optional<Line> line_;
};

}  // namespace tovimar::lumiko::chatview
