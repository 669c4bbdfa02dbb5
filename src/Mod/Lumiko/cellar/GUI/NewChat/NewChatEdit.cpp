/*
 * Turns what is typed in the full chat window into a message on the current channel. OnClickSend
 * takes the text through a fixed sequence: command check, blank removal, chat rules, word filters,
 * length limit, private target, symbols, then the channel's send call. The shared state is the
 * chat channel object, whose current_channel picks both limit and sender, and whose touser
 * receives private lines. The editor is emptied after a successful send or for an empty text, so a
 * refused line stays for editing.
 */
#include "Mod/Lumiko/cellar/GUI/NewChat/NewChatEdit.h"

#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/chat/newchat/LumikoBadWord.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/ui/MessageBox.h"

namespace tovimar::lumiko::newchat {
namespace {

constexpr int kPrivateChannel = 3;
constexpr char kPickPeer[] = "请先在左边的列表里选择聊天对象";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

NewChatEditV2::NewChatEditV2()
    : ChatEditBox({.window = {.url = kUrl,
                              .alignment = "_lb",
                              .left = 2,
                              .top = -85,
                              .width = 970,
                              .height = 80,
                              .zorder = 22,
                              .name = kPageName},
                   .input = kInput,
                   .showTab = [](int channel) {
                     Use<NewChatWindowV2>().OnSwitchChannelDisplay(channel);
                   }}) {}

void NewChatEditV2::ShowPage(bool force) {
  ChatEditBox::ShowPage(force, [this](host::Page& page) {
    page.On("send", [this] { OnClickSend("send"); });
    page.On("cancel", [this] { OnClickSend("cancel"); });
    page.On("escape", [this] { HandleEscKey(); });
  });
}

// Any name other than "send" or empty leaves the text empty, so "cancel" ends in the branch that
// clears the editor and gives up the focus.
void NewChatEditV2::OnClickSend(const std::string& name) {
  std::string text = name.empty() || name == "send" ? GetText() : std::string();
  // Commands are tried on the raw text, before the blanks between their words are dropped.
  if (RunIfCommand(text)) return;
  std::erase_if(text, IsBlank);
  if (text.empty()) {
    SetEditorText("");
    return LostFocus();
  }
  if (!chatview::PassesRules()) return;

  const auto& filter = Use<LumikoBadWord>();
  text = filter.FilterString(LumikoBadWord::FilterSymbol(text));
  auto& chat = Use<NewLumikoChatChannel>();
  const std::size_t length = chatview::WeightedLength(text);
  // The filtered text is what gets weighed: a weighted length of 50 passes on channel 1 but is
  // refused on channel 3.
  if (length > kMaxLength ||
      (chat.current_channel == kPrivateChannel && length > kMaxPrivateLength))
    return void(host::ShowMessageBox({.text = chatview::kTooLong}));
  if (length == 0) return;

  if (chat.current_channel == kPrivateChannel) {
    // A private line goes to the one whose conversation is on screen.
    const auto shown = NewChatWindowV2::FindPeer(chat.private_curr_userId);
    // An unchanged peer keeps the target already set; it is replaced only when the id differs.
    if (shown && (!chat.touser || chat.touser->id != shown->id)) chat.touser = shown;
    // Somebody else, named elsewhere since, is not the one whose conversation is on screen.
    const bool elsewhere = !chat.private_curr_userId.empty() && chat.touser &&
                           chat.touser->id != chat.private_curr_userId;
    // With "7" on screen but not found as a peer, and touser still "9", the line is held back
    // instead of reaching "9".
    if (!chat.touser || chat.touser->id.empty() || elsewhere) {
      return chatview::RedToast(kPickPeer);
    }
  }

  // Runs after the length check, so whatever it changes does not count towards the limit.
  text = ApplySymbols(std::move(text));
  log::Info("NewChatEdit", "{}", text);
  const Value words(text);
  bool sent = false;
  switch (chat.current_channel) {
    case 1:
      sent = chat.SendBranchByMsg(words);
      break;
    case 2:
      sent = chat.SendWorldMsg(words);
      break;
    case 3:
      sent = chat.SendPrivateMsg(words);
      break;
    case 4:
      sent = chat.SendGuildByMsg(words);
      break;
    default:
      break;
  }
  if (sent) SetEditorText("");
}

void NewChatEditV2::HandleEscKey() {
  if (HasFocus()) ChatEditBox::HandleEscKey([this] { LostFocus(); });
}

bool NewChatEditV2::HasFocus() const { return InputHasFocus(); }

}  // namespace tovimar::lumiko::newchat
