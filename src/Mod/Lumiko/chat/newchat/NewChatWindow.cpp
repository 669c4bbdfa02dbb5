#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"

#include <regex>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/chat/newchat/LumikoBadWord.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/ui/MessageBox.h"

namespace tovimar::lumiko {
namespace {

using namespace std::chrono_literals;

constexpr char kTag[] = "NewChatWindow";
constexpr int kPrivateChannel = 3;
constexpr char kPickPeer[] = "请先在完整聊天窗口的私聊里选择聊天对象";

NewLumikoChatChannel& Chat() { return Use<NewLumikoChatChannel>(); }

void CloseIfOpen(std::optional<AdaptWindow>& window) {
  if (window) std::exchange(window, std::nullopt)->CloseWindow();
}

}  // namespace

NewChatWindow::NewChatWindow() : log_("logRows", [](const Value& record) { return Row(record); }) {
  auto& views = Chat().views;
  listeners_.push_back(
      views.miniMessage.Connect([this](const Value& record) { AppendChatMessage(record, true); }));
  listeners_.push_back(
      views.broadcastLine.Connect([this](const Value& record) { AddBroadCastLine(record); }));
  listeners_.push_back(views.tabsDot.Connect([this] { RefreshDots(); }));
  // A sign-out empties the lists; the log shows none of the old account's lines.
  listeners_.push_back(views.cleared.Connect([this] {
    unsent_.Forget();
    log_.Clear();
    RefreshTreeView();
    RefreshDots();
  }));
}

void NewChatWindow::InitSystem() {
  DefaultUIPos = GetEnvironment().IsPhone() ? kMobileChatUIPos : kDesktopChatUIPos;
  IsInited = true;
  minimized = false;
}

namespace {

/// In a room the classroom's tools fill the left edge, up to 210 on the design canvas, and the
/// mini window, its line and the commands' help over it stand beside them.
double BesideClassroom(double left) {
  constexpr double kRight = 222;
  return Use<SystemLumiko>().isLiveLesson ? std::max(left, kRight) : left;
}

}  // namespace

ShowRecord NewChatWindow::LogPlacement() const {
  const ChatPlace& parent = DefaultUIPos.ParentWnd;
  return {.url = kUrl,
          .alignment = "_lb",
          .left = BesideClassroom(parent.left),
          .top = parent.top,
          .width = parent.width,
          .height = parent.height + DefaultUIPos.EditWnd.top,
          .zorder = DefaultUIPos.zorder,
          .name = kPageName};
}

ShowRecord NewChatWindow::EditPlacement() const {
  const ChatPlace& parent = DefaultUIPos.ParentWnd;
  const ChatPlace& edit = DefaultUIPos.EditWnd;
  return {.url = NewChatEdit::kUrl,
          .alignment = "_lb",
          .left = BesideClassroom(parent.left),
          .top = parent.top + parent.height + edit.top,
          .width = edit.width,
          .height = edit.height,
          .zorder = DefaultUIPos.zorder,
          .name = NewChatEdit::kPageName};
}

ShowRecord NewChatWindow::RestorePlacement() const {
  const ChatPlace& button = DefaultUIPos.RestoreBtn;
  // Where the stick stands, the button keeps its corner in a room too: it lies below the
  // classroom's tools there, and beside them it would lie over the stick.
  return {.url = kRestoreUrl,
          .alignment = "_lb",
          .left = touch::IsTouchPlatform() ? button.left : BesideClassroom(button.left),
          .top = button.top,
          .width = button.width,
          .height = button.height,
          .zorder = DefaultUIPos.zorder,
          .name = kRestoreName};
}

void NewChatWindow::ShowAllPage() {
  CloseIfOpen(restore_);
  minimized = false;
  // In a room the quick broadcast or the flowers may stand in the window's place, whichever road
  // brings it back (the full window closed, its restore button): it waits aside for the panel.
  if (LiveLessonBasic::HoldsChatAside()) return;
  ShowChatLogPage();
  isshow = true;
}

void NewChatWindow::Show() {
  if (isshow) return;
  if (!minimized) return ShowAllPage();
  if (!restore_ || !restore_->GetPage()) {
    restore_ = AdaptWindow::QuickWindow(RestorePlacement());
    restoreLeft_ = RestorePlacement().left;
    if (const auto page = restore_->GetPage()) page->On("restore", [this] { OnClickWndRestore(); });
  }
}

void NewChatWindow::Replace() {
  if (GetPage() && logLeft_ != LogPlacement().left) {
    ShowChatLogPage(true);
    NewChatEdit& edit = Use<NewChatEdit>();
    if (edit.GetPage()) {
      const std::string text = edit.GetText();
      const bool focused = edit.InputHasFocus();
      edit.ShowPage(true);
      edit.SetEditorText(text);
      if (focused) edit.SetFocus();
    }
  }
  if (restore_ && restore_->GetPage() && restoreLeft_ != RestorePlacement().left) {
    CloseIfOpen(restore_);
    restore_.reset();
    Show();
  }
}

void NewChatWindow::HideAll() {
  HideChatLog();
  HideEdit();
  isshow = false;
  CloseIfOpen(restore_);
}

void NewChatWindow::HideChatLog() {
  CloseIfOpen(window_);
  is_shown = false;
  is_fade_out = true;
}

void NewChatWindow::ShowChatLogPage(bool force) {
  if (force) CloseIfOpen(window_);
  if (!GetPage()) {
    window_ = AdaptWindow::QuickWindow(LogPlacement());
    logLeft_ = LogPlacement().left;
    const auto page = GetPage();
    if (!page) return;
    TouchMiniKeyboard::YieldMovement(*page);
    page->On("switchChannel",
             [this](Args args) { OnSwitchChannelDisplay(int(args[0].ToInteger().value_or(1))); });
    page->On("showEdit", [this] { ShowEditPage(true); });
    page->On("minimize", [this] { OnClickWndMinimize(); });
    // The full window, with the peers and the name menu, for a desktop that has no chat button.
    page->On("expand", [] { host::ApplyFilters("NewChatWindow.ShowAllPage"); });
    strip_.SetPage(page, 690);
    is_fade_out = false;
    OnClickName();
  }
  is_shown = true;
}

void NewChatWindow::HideEdit() {
  auto& edit = Use<NewChatEdit>();
  // Closing the line, for the full window say, does not throw away what the child was typing.
  unsent_.Keep(edit, Chat().current_channel);
  edit.ChatEditBox::LostFocus();
  edit.Hide();
  if (const auto page = GetPage()) page->SetValue("editShown", false);
}

void NewChatWindow::ShowEditPage(bool setFocus) {
  auto& edit = Use<NewChatEdit>();
  const bool opening = !edit.GetPage();
  edit.ShowPage();
  if (opening) unsent_.BringBack(edit, Chat().current_channel);
  if (setFocus) edit.SetFocus();
  if (const auto page = GetPage()) page->SetValue("editShown", true);
}

void NewChatWindow::OnClickWndMinimize() {
  HideAll();
  minimized = true;
  Show();
}

void NewChatWindow::OnClickWndRestore() { ShowAllPage(); }

void NewChatWindow::FadeIn() { is_fade_out = false; }
void NewChatWindow::FadeOut() { is_fade_out = true; }

void NewChatWindow::AppendChatMessage(const Value& record, bool refresh) {
  if (!record.IsRecord())
    return log::Info(kTag, "error: chatdata 不可为空 in NewChatWindow.AppendChatMessage");
  if (!GetPage()) return log::Info(kTag, "窗口没初始化，连接可能会连上，这里先不处理显示，丢弃");
  log_.Append(record);
  if (refresh) RefreshTreeView();
}

void NewChatWindow::OnSwitchChannelDisplay(int index) {
  auto& chat = Chat();
  chat.current_channel = index;
  for (TabDot& tab : chat.tabs_dot) {
    if (tab.name == std::to_string(index)) tab.showDot = false;
  }
  // A reply on the private tab goes to the peer whose line is shown, unless one was chosen.
  if (index == kPrivateChannel && !chat.touser) chat.touser = NewChatEdit::PrivateTarget("");
  auto& edit = Use<NewChatEdit>();
  // The line's selector names the channel that it sends on: the tab's.
  edit.SelectChannel(index, true);
  if (index == kPrivateChannel && chat.touser && !chat.touser->nickname.empty())
    edit.SetEditorText("@" + chat.touser->nickname + ":");
  else
    edit.SetEditorText("");
  log_.Clear();
  for (const Value& record : chat.GetChannelChatData(index)) AppendChatMessage(record, false);
  if (const auto page = GetPage()) page->SetValue("selectedTab", std::int64_t(index));
  RefreshTreeView();
  RefreshDots();
}

void NewChatWindow::RefreshDots() const {
  const auto page = GetPage();
  if (!page) return;
  const auto& chat = Chat();
  Record dots;
  for (const TabDot& tab : chat.tabs_dot) {
    dots.Set("dot" + tab.name, tab.showDot && tab.name != std::to_string(chat.current_channel));
  }
  page->SetValues(dots);
}

void NewChatWindow::OpenCommandLine() {
  ShowAllPage();
  ShowEditPage(true);
  auto& edit = Use<NewChatEdit>();
  edit.SetText("/");
  edit.OnKeyUp();
}

void NewChatWindow::OnClickName() { OnSwitchChannelDisplay(Chat().current_channel); }

void NewChatWindow::RefreshTreeView() const { log_.Refresh(GetPage()); }

Value NewChatWindow::Row(const Value& record) {
  const Value& data = record["data"];
  const std::string userId = data["userId"].TextOr();
  const std::string name = data["userNickName"].TextOr();
  const bool vip = data["vip"].IsTruthy() || data["fromVip"].IsTruthy();
  const auto own = NewLumikoChatChannel::GetUserId();
  const bool mine = own && userId == std::to_string(*own);
  const bool system = userId.empty() || userId == "0";
  std::string titleColor = vip ? "#ffe613" : "#ffffff";
  std::string textColor = vip ? "#ff9600" : "#ffffff";
  if (mine) titleColor = "#98ea48";
  std::string title = vip ? "[VIP][" + name + "] ：" : "[" + name + "] ：";
  if (system) {
    textColor = "#ffffff";
    titleColor = "#ff0000";
    title = "[" + name + "]";
  }
  if (data["msgChannel"].TextOr() == "private") {
    const std::string to = data["toUserNickName"].TextOr();
    title = mine ? (data["toVip"].IsTruthy() ? "[我] 对 [VIP][" + to + "] 说："
                                             : "[我] 对 [" + to + "] 说：")
                 : (vip ? "[VIP][" + name + "] 对 [我] 说：" : "[" + name + "] 对 [我] 说：");
  }
  const chatview::LinkedText linked = chatview::FilterURL(data["msgContent"].TextOr());
  return Record{{"title", title},
                {"titleColor", titleColor},
                {"text", linked.text},
                {"textColor", textColor},
                {"hasWorld", linked.worldId.has_value()},
                {"worldLabel", linked.worldId ? "进入世界 " + *linked.worldId : ""},
                {"worldId", linked.worldId.value_or("")}};
}

// NewChatEdit

NewChatEdit::NewChatEdit()
    : ChatEditBox(
          {.window = Use<NewChatWindow>().EditPlacement(),
           .input = kInput,
           .showTab = [](int channel) { Use<NewChatWindow>().OnSwitchChannelDisplay(channel); }}) {}

void NewChatEdit::ShowPage(bool force) {
  PlaceWindow(Use<NewChatWindow>().EditPlacement());
  ChatEditBox::ShowPage(force, [this](host::Page& page) {
    page.On("send", [this] { OnClickSend("send"); });
    page.On("cancel", [this] { OnClickSend("cancel"); });
    page.On("escape", [this] { HandleEscKey(); });
  });
  // The log fades while the pointer is away; the mark changes nothing that shows.
  if (!poll_.IsActive()) {
    poll_ = Timer::Every(200ms, [this] {
      auto& mini = Use<NewChatWindow>();
      if (mini.is_shown && !HasFocus()) mini.FadeOut();
    });
  }
}

std::string NewChatEdit::PrivateText(const std::string& text) {
  static const std::regex kIdPrefix(R"(^@\d+\s+.*)");
  static const std::regex kNamePrefix(R"(^@[^:]*:([\s\S]*)$)");
  if (!text.starts_with('@') || std::regex_match(text, kIdPrefix)) return text;
  std::smatch match;
  if (std::regex_match(text, match, kNamePrefix)) return match.str(1);
  return text;
}

std::optional<ChatTarget> NewChatEdit::PrivateTarget(const std::string& text) {
  auto& chat = Chat();
  static const std::regex kNamePrefix(R"(^@([^:]*):[\s\S]*$)");
  static const std::regex kIdPrefix(R"(^@\d+\s+.*)");
  std::smatch match;
  std::optional<std::string> named;
  if (std::regex_match(text, match, kNamePrefix) && !std::regex_match(text, kIdPrefix)) {
    named = match.str(1);
    if (chat.touser && chat.touser->nickname == *named) return chat.touser;
    const auto peer = std::ranges::find(chat.private_user_list, *named, &PrivatePeer::userNickName);
    if (peer != chat.private_user_list.end())
      return ChatTarget{.id = peer->userId, .nickname = peer->userNickName, .gender = peer->gender};
  }
  // A line that names somebody else must not reach the peer on screen.
  const auto unless = [&named](std::optional<ChatTarget> peer) {
    return named && (!peer || peer->nickname != *named) ? std::nullopt : peer;
  };
  if (chat.touser && !chat.touser->id.empty()) return unless(chat.touser);
  const ChatMessages& lines = chat.GetChannelChatData(kPrivateChannel);
  if (lines.empty()) return std::nullopt;
  const Value& newest = lines.back()["data"];
  const auto own = NewLumikoChatChannel::GetUserId();
  const bool mine = own && newest["userId"].TextOr() == std::to_string(*own);
  ChatTarget peer{.id = newest[mine ? "toUserId" : "userId"].TextOr(),
                  .nickname = newest[mine ? "toUserNickName" : "userNickName"].TextOr(),
                  .gender = mine ? std::string() : newest["genderType"].TextOr()};
  if (peer.id.empty()) return std::nullopt;
  return unless(std::move(peer));
}

void NewChatEdit::OnClickSend(const std::string& name) {
  std::string text = name.empty() || name == "send" ? GetText() : std::string();
  if (text.empty()) return LostFocus();
  if (RunIfCommand(text)) return;
  if (!chatview::PassesRules()) return;
  text = Use<LumikoBadWord>().FilterString(std::move(text));
  if (text.size() > NewLumikoChatChannel::kMaxChatBytes)
    return void(host::ShowMessageBox({.text = chatview::kTooLong}));
  text = ApplySymbols(std::move(text));
  auto& chat = Chat();
  if (chat.current_channel == kPrivateChannel) {
    // A private line without a peer would be lost: the user picks one first.
    const auto target = PrivateTarget(text);
    if (!target) return chatview::RedToast(kPickPeer);
    chat.touser = target;
  }
  log::Info("NewChatEdit", "{}", text);
  bool sent = false;
  switch (chat.current_channel) {
    case 1:
      sent = chat.SendBranchByMsg(Value(text));
      break;
    case 2:
      sent = chat.SendWorldMsg(Value(text));
      break;
    case 3:
      sent = chat.SendPrivateMsg(Value(PrivateText(text)));
      break;
    case 4:
      sent = chat.SendGuildByMsg(Value(text));
      break;
    default:
      break;
  }
  // A refused line stays in the box, to be sent again.
  if (sent) SetEditorText("");
}

void NewChatEdit::HandleEscKey() {
  if (HasFocus()) ChatEditBox::HandleEscKey([this] { LostFocus(); });
}

bool NewChatEdit::HasFocus() const { return InputHasFocus(); }

void NewChatEdit::LostFocus() {
  ChatEditBox::LostFocus();
  // A touch profile folds the whole window for its stick, and its chat button brings it back. A
  // desktop has no such button: there only the line goes, and the log stays to show what comes.
  if (touch::IsTouchProfile()) return Use<NewChatWindow>().HideAll();
  Use<NewChatWindow>().HideEdit();
}

}  // namespace tovimar::lumiko
