/*
 * Provides the parts of a chat window: text helpers, the rules for sending, a bounded log, a
 * scrolling broadcast strip and the input line. The log and the strip keep their own records and
 * write them into a page given to them. The input line opens its own window and keeps no copy of
 * the text: GetText reads it from the page, so without a page the text is empty and setting it
 * does nothing. UnsentLine carries typed text from one showing of the line to the next.
 */
#include "Mod/Lumiko/chat/newchat/ChatView.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "Mod/Lumiko/cellar/GUI/Home/LumikoQuickSelectBar.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/ui/CommandHelpPage.h"
#include "host/ui/CommandLine.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko::chatview {
namespace {

using namespace std::chrono_literals;

constexpr char kGuildId[] = "Mod.Lumiko.GUI.Guild.id";
constexpr int kFamilyChannel = 4;
constexpr auto kScrollPeriod = 20ms;
constexpr auto kRest = 1000ms;
constexpr double kScrollStep = 3;
constexpr double kRestBelow = 80;
/// The commands' help: its rows, and where it stands from the input line.
constexpr double kHelpRowHeight = 30;
constexpr double kHelpPadding = 12;
constexpr double kHelpOffsetX = -5;
constexpr double kHelpOffsetY = 9;

// In UTF-8 the bytes after a character's first one have the bit form 10xxxxxx; the helpers below
// count and cut by this.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Spelled out so that the answer does not depend on the locale, and so that bytes above 127 need
// no cast, as they would for std::isspace.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// The next link at or after `from`: "http://" and the run of characters up to a blank, which is
/// not empty. Scanned by hand, since a pattern's search recurses once a character and a peer's
/// message may be long.
std::optional<std::pair<std::size_t, std::size_t>> NextLink(std::string_view text,
                                                            std::size_t from) {
  constexpr std::string_view kScheme = "http://";
  for (std::size_t at = text.find(kScheme, from); at != std::string_view::npos;
       at = text.find(kScheme, at + 1)) {
    const std::size_t start = at + kScheme.size();
    // A scheme at the end of the text or before a blank is no link, so the search moves on to the
    // next one.
    if (start >= text.size() || IsBlank(text[start])) continue;
    std::size_t end = start;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    return std::pair(at, end);
  }
  return std::nullopt;
}

/// The world that a link names: "visit_url=" and digits, then maybe "@" and the slot, which runs
/// to the link's end.
std::optional<std::pair<std::string, std::string>> WorldOf(std::string_view link) {
  constexpr std::string_view kKey = "visit_url=";
  for (std::size_t at = link.find(kKey); at != std::string_view::npos;
       at = link.find(kKey, at + 1)) {
    const std::size_t digits = at + kKey.size();
    std::size_t end = digits;
    while (end < link.size() && link[end] >= '0' && link[end] <= '9') ++end;
    // A key without digits names no world, but a later key in the same link still may.
    if (end == digits) continue;
    // "visit_url=12@3" gives world 12 and slot 3, and "visit_url=12" gives world 12 and an empty
    // slot. The slot may start at the link's size, which substr accepts.
    const std::size_t slot = end < link.size() && link[end] == '@' ? end + 1 : end;
    return std::pair(std::string(link.substr(digits, end - digits)),
                     std::string(link.substr(slot)));
  }
  return std::nullopt;
}

/// The byte offset of the `count`-th character, or the text's size.
std::size_t OffsetOfCharacter(std::string_view text, std::size_t count) {
  std::size_t offset = 0;
  // Each round passes one leading byte and its continuation bytes, so the offset does not stop
  // inside a well-formed character: in "aéb" a count of 2 gives offset 3.
  for (std::size_t seen = 0; offset < text.size() && seen < count; ++seen) {
    ++offset;
    while (offset < text.size() && IsContinuation(static_cast<unsigned char>(text[offset])))
      ++offset;
  }
  return offset;
}

void Toast(std::string text, const char* color) { Utils::Toast(std::move(text), color); }

}  // namespace

// An ASCII byte counts as one. A byte above 127 counts as two and moves three bytes on, the size
// of a common Chinese character in UTF-8, so "ab中" gives 4.
std::size_t WeightedLength(std::string_view text) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) > 127) {
      length += 2;
      i += 3;
    } else {
      length += 1;
      i += 1;
    }
  }
  return length;
}

std::size_t CharacterCount(std::string_view text) {
  // Counting the bytes that start a character gives the number of characters without decoding
  // them: "é" has two bytes but counts once.
  return static_cast<std::size_t>(std::ranges::count_if(
      text, [](char c) { return !IsContinuation(static_cast<unsigned char>(c)); }));
}

LinkedText FilterURL(std::string_view text) {
  const auto first = NextLink(text, 0);
  if (!first) return {.text = std::string(text)};
  const std::string_view link = text.substr(first->first, first->second - first->first);
  const auto world = WorldOf(link);
  // Only the first link decides. If it names no world, the text comes back whole, with its later
  // links too.
  if (!world) return {.text = std::string(text)};
  std::string rest;
  std::size_t at = 0;
  // Once the first link names a world, all links are cut out, while world and slot still come from
  // the first. The blanks on both sides of a link stay in the text.
  for (auto found = first; found; found = NextLink(text, at)) {
    rest.append(text.substr(at, found->first - at));
    at = found->second;
  }
  rest.append(text.substr(at));
  return {.text = std::move(rest), .worldId = world->first, .slot = world->second};
}

std::pair<std::string, std::size_t> InsertStringAt(std::string_view text, std::string_view insert,
                                                   std::int64_t index) {
  // The index counts characters and is held within the text: "X" put into "aéb" at 2 gives "aéXb",
  // -1 is taken as 0 and 9 as 3. The index returned is this clamped one, where the insertion
  // begins, not its end.
  const auto count = static_cast<std::int64_t>(CharacterCount(text));
  const auto clamped = static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, count));
  const std::size_t at = OffsetOfCharacter(text, clamped);
  std::string result;
  result.reserve(text.size() + insert.size());
  result.append(text.substr(0, at)).append(insert).append(text.substr(at));
  return {std::move(result), clamped};
}

bool IsClosedHour(std::int64_t serverTime) {
  const auto seconds = static_cast<std::time_t>(serverTime);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Closed from 22:00 up to 7:59 in the local time zone: hour 21 is still open, 22 is closed and 8
  // is open again.
  return local.tm_hour > 21 || local.tm_hour < 8;
}

void RedToast(std::string text) { Toast(std::move(text), host::kNoticeRed); }
void GreenToast(std::string text) { Toast(std::move(text), "#00FF00"); }

// The first rule that fails shows its toast and ends the check, so one attempt shows one reason at
// most.
bool PassesRules() {
  auto& chat = Use<NewLumikoChatChannel>();
  if (IsClosedHour(chat.timeNow)) return RedToast(kClosedHours), false;
  const Value family = host::ApplyFilters(kGuildId);
  // Only a number equal to 0 counts as having no family; if the filter gives something other than
  // a number, the rule does not stop the message.
  if (chat.current_channel == kFamilyChannel && family.IsNumber() && family.ToInteger() == 0)
    return RedToast(kNeedFamily), false;
  if (!NewLumikoChatChannel::CanSendMsg()) return RedToast(kNeedLevel), false;
  return true;
}

// ChatLog

void ChatLog::Append(const Value& record) {
  // Old lines go before the new one comes, so the log does not pass kMaxLogLines. Both queues are
  // cut together, because a row and its record share the same position.
  while (records_.size() >= kMaxLogLines) {
    records_.pop_front();
    rows_.pop_front();
  }
  records_.push_back(record);
  rows_.push_back(makeRow_(record));
}

void ChatLog::Refresh(const std::shared_ptr<host::Page>& page) const {
  if (!page) return;
  // The rows are stored oldest first and handed over in reverse, so the page gets the newest row
  // first.
  page->SetValue(value_, List(rows_.rbegin(), rows_.rend()));
}

// BroadcastStrip

std::string BroadcastStrip::Format(const Value& record) {
  // Gives "[Ann]:hi", or "[VIP][Ann]:hi" if either of the two flags is set.
  const Value& data = record["data"];
  const bool vip = data["vip"].IsTruthy() || data["fromVip"].IsTruthy();
  return (vip ? "[VIP][" : "[") + data["userNickName"].TextOr() +
         "]:" + data["msgContent"].TextOr();
}

void BroadcastStrip::SetPage(std::weak_ptr<host::Page> page, double width) {
  // Held weakly, so the strip does not keep a closed page alive; Show then finds no page and
  // returns.
  page_ = std::move(page);
  width_ = width;
  CheckSysMsg();
}

void BroadcastStrip::AddBroadCastLine(const Value& record) {
  sysmsg_.push_back({.words = Format(record), .channel = record["data"]["msgChannel"].TextOr()});
  CheckSysMsg();
}

// A line goes from Waiting to Resting to Finished, and finished ones are dropped first so that the
// next can start in the same call. The front line is still Waiting while it scrolls, so
// isanimating_ is what keeps a new arrival from starting it over.
void BroadcastStrip::CheckSysMsg() {
  while (!sysmsg_.empty() && sysmsg_.front().state == State::Finished) sysmsg_.pop_front();
  if (!sysmsg_.empty() && sysmsg_.front().state == State::Waiting && !isanimating_)
    BeginBroadViewScoll();
  Show();
}

void BroadcastStrip::Show() const {
  const auto page = page_.lock();
  if (!page) return;
  page->SetValues({{"broadShown", !sysmsg_.empty()},
                   {"broadText", sysmsg_.empty() ? "" : sysmsg_.front().words},
                   {"broadX", x_}});
}

void BroadcastStrip::BeginBroadViewScoll() {
  isanimating_ = true;
  x_ = width_;
  scroll_ = Timer::Every(kScrollPeriod, [this] {
    // The test comes before the step, so the line ends just below the limit: from a width of 90 it
    // goes to 87, 84, 81 and 78 and rests there.
    if (x_ >= kRestBelow) {
      x_ -= kScrollStep;
      return Show();
    }
    // Marked before the rest begins, since the timer in EndBroadViewScoll finishes only a line
    // that is Resting.
    if (!sysmsg_.empty()) sysmsg_.front().state = State::Resting;
    EndBroadViewScoll();
    scroll_.Stop();
  });
}

void BroadcastStrip::EndBroadViewScoll() {
  // isanimating_ stays true through the rest and is cleared only here. CheckSysMsg then drops the
  // finished line and starts the next, or hides the strip if none is left.
  rest_ = Timer::After(kRest, [this] {
    if (!sysmsg_.empty() && sysmsg_.front().state == State::Resting) {
      sysmsg_.front().state = State::Finished;
      isanimating_ = false;
    }
    CheckSysMsg();
  });
}

// ChatEditBox

void ChatEditBox::ShowPage(bool force, const std::function<void(host::Page&)>& bind) {
  // window_ is emptied before CloseWindow runs, so whatever the closing sets off finds no window
  // here.
  if (force && window_) std::exchange(window_, std::nullopt)->CloseWindow();
  // The handlers are bound only for a newly opened window; binding them again at each showing
  // would add them to the same page twice.
  if (!GetPage()) {
    window_ = AdaptWindow::QuickWindow(placement_.window);
    if (const auto page = GetPage()) {
      TouchMiniKeyboard::YieldMovement(*page);
      // The own home's building bar, which keeps its size in pixels, reaches up to the line on
      // a desktop's smaller screens as well: it steps aside there too.
      if (LumikoQuickSelectBar* bar = FindModule<LumikoQuickSelectBar>();
          bar && !touch::IsTouchPlatform()) {
        bar->YieldTo(*page);
      }
      bind(*page);
      page->On("symbol", [this](Args args) { InsertSymbol(args[0].TextOr()); });
      // The channel list lies over the line: once it closes, by a choice or by Esc, the line
      // that was being typed in takes the keys again, and the next Esc is the line's.
      const auto backToLine = [this] {
        if (InputHasFocus()) SetFocus();
      };
      page->On("channel", [this, backToLine](Args args) {
        // The page reports the channel by its shown name, which is matched back to an index from 1
        // to 4; an unknown name changes nothing.
        const std::string name = args[0].TextOr();
        for (int index = 1; index <= 4; ++index) {
          if (Use<NewLumikoChatChannel>().GetChannel(index).name == name) {
            OnClickChannel(index);
            if (placement_.showTab) placement_.showTab(index);
            break;
          }
        }
        backToLine();
      });
      page->On("back_to_line", backToLine);
      page->On("keyup", [this] { OnKeyUp(); });
    }
    OnClickChannel(selected_channel);
    // Reset for the new page, because AutoSetInputMethod writes to the page only when this flag
    // changes.
    isIMEEnabled = true;
  }
  if (const auto page = GetPage()) page->SetVisible("chat_edit_box", true);
  is_shown = true;
}

void ChatEditBox::Hide() {
  host::CommandHelpPage::Close();
  // Closed, not only hidden: a hidden window would keep the keyboard from the world.
  if (window_) std::exchange(window_, std::nullopt)->CloseWindow();
  is_shown = false;
}

// Without a page the text cannot be read, and a line kept earlier stays. An empty text, on the
// other hand, forgets it.
void UnsentLine::Keep(const ChatEditBox& edit, int channel) {
  if (!edit.GetPage()) return;
  std::string text = edit.GetText();
  if (text.empty()) return Forget();
  line_ = Line{.channel = channel, .text = std::move(text)};
}

void UnsentLine::BringBack(ChatEditBox& edit, int channel) {
  if (line_ && line_->channel == channel) edit.SetEditorText(line_->text);
  // The kept line is used up even when the channel differs: one kept on channel 2 and asked for on
  // channel 3 is dropped.
  Forget();
}

std::string ChatEditBox::GetText() const {
  const auto page = GetPage();
  return page ? page->GetText(placement_.input) : std::string();
}

void ChatEditBox::SetText(const std::string& text) {
  const auto page = GetPage();
  if (!is_shown || !page) return;
  page->SetValue(placement_.input, text);
  page->MoveCaretToEnd(placement_.input);
  page->Focus(placement_.input);
  AutoSetInputMethod(text);
}

// Unlike SetText, this works on a page that is not marked as shown and leaves the focus and the
// input method alone, but it closes the commands' help.
void ChatEditBox::SetEditorText(const std::string& text) {
  host::CommandHelpPage::Close();
  if (const auto page = GetPage()) {
    page->SetValue(placement_.input, text);
    page->MoveCaretToEnd(placement_.input);
  }
}

void ChatEditBox::ResetDefaultChannelText(bool focus) {
  const auto page = GetPage();
  if (!page) return log::Info("NewChatEdit", "ResetDefaultChannelText no editbox");
  page->SetValue(placement_.input, "");
  if (focus) page->Focus(placement_.input);
}

// Gives the end of the text as the position, counted in characters as InsertStringAt expects, not
// in bytes.
std::optional<std::size_t> ChatEditBox::GetCurCaretPosition() const {
  if (!is_shown || !GetPage()) return std::nullopt;
  return CharacterCount(GetText());
}

void ChatEditBox::SelectChannel(int index, bool keepText, std::optional<std::string> shownName) {
  // The index is stored whatever it is, but only 1 to 4 are looked up; another one leaves the
  // shown name and colour as they were.
  selected_channel = index;
  if (index >= 1 && index <= 4) {
    const ChatChannelRecord& channel = Use<NewLumikoChatChannel>().GetChannel(index);
    if (const auto page = GetPage()) {
      page->SetValue("channelselect2", shownName.value_or(channel.name));
      page->SetValue("input_color", "#" + channel.color);
    }
  }
  if (!keepText) ResetDefaultChannelText(true);
}

void ChatEditBox::SetComboSelect(const Value& value) {
  if (const auto page = GetPage()) page->SetValue("channelselect2", value.TextOr());
}

void ChatEditBox::InsertSymbol(const std::string& symbol, std::optional<std::int64_t> caret,
                               std::optional<std::string> shownText) {
  const auto page = GetPage();
  if (symbol.empty() || !is_shown || !page) return;
  if (shownText) replace_map_[*shownText] = symbol;
  const std::string current = GetText();
  auto [text, index] =
      InsertStringAt(current, shownText.value_or(symbol),
                     caret.value_or(static_cast<std::int64_t>(CharacterCount(current))));
  page->SetValue(placement_.input, std::move(text));
  // Without a caret the symbol was appended, so the caret follows it to the end; with one given,
  // the caret is not moved here.
  if (!caret) page->MoveCaretToEnd(placement_.input);
  page->Focus(placement_.input);
}

std::string ChatEditBox::ApplySymbols(std::string text) {
  for (const auto& [shown, symbol] : replace_map_) {
    for (std::size_t at = text.find(shown); !shown.empty() && at != std::string::npos;
         at = text.find(shown, at + symbol.size())) {
      text.replace(at, shown.size(), symbol);
    }
  }
  // The pairs belong to one line of text, so a second call without new symbols changes nothing.
  replace_map_.clear();
  return text;
}

void ChatEditBox::OnKeyUp() {
  const std::string text = GetText();
  // The limit is in bytes. The page is rewritten only above it, because SetEditorText also moves
  // the caret to the end and would disturb typing in the middle.
  if (text.size() > NewLumikoChatChannel::kMaxChatBytes)
    SetEditorText(std::string(NewLumikoChatChannel::CutChatText(text)));
  AutoSetInputMethod(text);
  // The commands' help opens just above the line, a little to its left.
  host::CommandHelpPage::HandlerKeyUp(text, [this](std::size_t rows) {
    const ShowRecord& line = placement_.window;
    // Three rows give 3 * 30 + 12 = 102, so with the line at top 500 the help starts at 500 - 102
    // - 9 = 389.
    const double height = static_cast<double>(rows) * kHelpRowHeight + kHelpPadding;
    return AdaptWindow::QuickWindow({.url = host::CommandHelpPage::kUrl,
                                     .alignment = line.alignment,
                                     .left = line.left + kHelpOffsetX,
                                     .top = line.top - height - kHelpOffsetY,
                                     .width = line.width,
                                     .height = height,
                                     .zorder = line.zorder + 1,
                                     .click_through = true,
                                     .name = host::CommandHelpPage::kPageName})
        .GetPage();
  });
}

// True tells the caller that the text was a command and is used up. The line is emptied before the
// command runs.
bool ChatEditBox::RunIfCommand(const std::string& text) {
  if (!text.starts_with('/')) return false;
  SetEditorText("");
  host::CommandLine::Run(text);
  return true;
}

// Esc clears before it leaves: "/help" first becomes "/" and "hello" becomes empty, and the next
// Esc calls leave.
void ChatEditBox::HandleEscKey(const std::function<void()>& leave) {
  const std::string text = GetText();
  if (text.empty() || text == "/") return leave();
  SetText(text.starts_with('/') ? "/" : "");
}

bool ChatEditBox::InputHasFocus() const {
  const auto page = GetPage();
  return is_shown && page && page->RequestedFocus() == placement_.input;
}

void ChatEditBox::SetFocus() {
  if (const auto page = GetPage()) page->Focus(placement_.input);
}

void ChatEditBox::LostFocus() {
  host::CommandHelpPage::Close();
  // The focus is given up only if this line asked for it, so that another control on the page
  // keeps its own.
  if (const auto page = GetPage(); page && page->RequestedFocus() == placement_.input)
    page->Focus("");
}

void ChatEditBox::AutoSetInputMethod(std::string_view text) {
  if (!IsDisableIMEInCommandMode || !is_shown) return;
  const bool enabled = !text.starts_with('/');
  // Only a change between command and ordinary text reaches the page; further keys of the same
  // kind end here.
  if (enabled == isIMEEnabled) return;
  isIMEEnabled = enabled;
  if (const auto page = GetPage()) page->SetValue("InputMethodEnabled", enabled);
}

}  // namespace tovimar::lumiko::chatview
