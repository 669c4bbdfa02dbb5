#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "common/msgbox/MessageBoxStack.h"
#include "host/ui/MessageBox.h"

namespace tovimar::vudod {

using common::MessageId;

inline constexpr std::chrono::milliseconds kDefaultMessageTimeout{10'000};

struct MessageOptions {
  std::chrono::milliseconds timeout = kDefaultMessageTimeout;
  /// Shown as a red notice when the box times out.
  std::optional<std::string> overtimeMsg;
  /// 0 leaves the size to the template.
  int width = 0;
  int height = 0;
  int zOrder = 11;
  gui::Anchor align = gui::Anchor::Fill;
  bool isTopLevel = false;
};

struct DialogRequest {
  /// Tells the dialogs apart, as the page's value `dialogName`.
  std::string dialogName;
  std::string content;
  std::string title;
  /// Captions in place of the usual ones.
  std::map<host::DialogResult, std::string> labels;
  host::MessageBoxButtons buttons = host::MessageBoxButtons::YesNo;
  std::function<void(host::DialogResult)> callback;
  /// Style records under "Window", "Container", "Yes" and "No".
  Record styles;
  std::string icon;
  bool isTopLevel = true;
  std::optional<int> zOrder;
};

struct NoticeRequest {
  enum class Template { Window = 1, Plain = 2 };

  /// These three go into the page as they are, so they must never hold outside data.
  std::string content;
  std::string script;
  std::string mcss;
  Template templateType = Template::Window;
  int width = 300;
  int height = 300;
};

/// How the mod tells the user something: `Use<MsgBox>()`.
class MsgBox {
 public:
  /// The name of every box's window; the store has each under "page/MsgBox" and its number.
  static constexpr char kPageName[] = "MsgBox";

  MessageId Show(std::string msg, const MessageOptions& options = {});
  /// "请稍候...".
  MessageId Wait(std::chrono::milliseconds timeout = kDefaultMessageTimeout);
  /// That box, or else the newest.
  void Close(std::optional<MessageId> msgId = {}) { boxes_.Close(msgId); }
  std::optional<std::string> GetMsg(MessageId msgId) const { return boxes_.GetMsg(msgId); }

  /// A modal question.
  std::shared_ptr<host::Page> Dialog(DialogRequest request);
  /// A window that only the user closes.
  std::shared_ptr<host::Page> ShowNotice(const NoticeRequest& request);

 private:
  common::MessageBoxStack boxes_;
};

}  // namespace tovimar::vudod
