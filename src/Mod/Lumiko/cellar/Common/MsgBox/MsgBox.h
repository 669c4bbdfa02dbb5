#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "common/msgbox/MessageBoxStack.h"
#include "engine/core/Value.h"
#include "host/ui/MessageBox.h"

namespace tovimar::lumiko {

using common::MessageId;

inline constexpr std::chrono::milliseconds kDefaultMessageTimeout{10'000};

struct MessageOptions {
  std::chrono::milliseconds timeout = kDefaultMessageTimeout;
  /// Shown as a red notice when the box times out while still open.
  std::optional<std::string> overtimeMsg;
  /// Handed to the page; 0 leaves the size to it.
  int width = 0;
  int height = 0;
  int index = 0;
};

/// The education client's wait boxes, which fill the screen and close by themselves, and its modal
/// dialogs: `Use<MsgBox>()`. Every box's window is named "MsgBox", and several may be open at once;
/// the store has each under "page/MsgBox" and its number while it is open.
class MsgBox {
 public:
  static constexpr char kPageName[] = "MsgBox";
  static constexpr char kBoxUrl[] = "Mod/Lumiko/cellar/Common/MsgBox/MsgBox.html";
  static constexpr char kDialogUrl[] = "Mod/Lumiko/cellar/Common/MsgBox/Dialog.html";

  MessageId Show(std::string msg, const MessageOptions& options = {});
  /// That box, or else the newest open one; nothing when none is open.
  void Close(std::optional<MessageId> msgId = {}) { boxes_.Close(msgId); }
  std::optional<std::string> GetMsg(MessageId msgId) const { return boxes_.GetMsg(msgId); }

  /// The platform's modal box on the client's dialog page. `customLabels` may give the captions
  /// `Abort`, `Cancel`, `Ignore`, `No`, `None`, `OK`, `Retry`, `Yes` and the `Title`.
  std::shared_ptr<host::Page> Dialog(std::string content, const Value& customLabels,
                                     std::function<void(host::DialogResult)> onClick,
                                     host::MessageBoxButtons buttons = host::MessageBoxButtons::OK,
                                     bool isNotTopLevel = false, std::optional<int> zorder = {});

 private:
  common::MessageBoxStack boxes_;
};

}  // namespace tovimar::lumiko
