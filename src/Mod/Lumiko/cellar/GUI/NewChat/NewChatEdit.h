#pragma once

#include <string>

#include "Mod/Lumiko/chat/newchat/ChatView.h"

namespace tovimar::lumiko::newchat {

/// The input line of the full chat window: `Use<NewChatEditV2>()`. Its rule drops blanks, keeps
/// only printable characters, weighs the length (60, 40 in private) and keeps a refused text.
class NewChatEditV2 : public chatview::ChatEditBox {
 public:
  static constexpr char kUrl[] = "Mod/Lumiko/cellar/GUI/NewChat/NewChatEdit.html";
  static constexpr char kPageName[] = "NewChatEditV2";
  static constexpr char kInput[] = "new_chatedit_words";
  static constexpr std::size_t kMaxLength = 60;
  static constexpr std::size_t kMaxPrivateLength = 40;

  NewChatEditV2();

  void ShowPage(bool force = false);
  /// The send button and Return: "send" or empty sends the typed text, "cancel" an empty one.
  void OnClickSend(const std::string& name = "send");
  void HandleEscKey();
  bool HasFocus() const;
};

}  // namespace tovimar::lumiko::newchat
