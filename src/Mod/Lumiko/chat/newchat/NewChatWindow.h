#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "Mod/Lumiko/chat/newchat/ChatView.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "engine/core/Signal.h"

namespace tovimar::lumiko {

/// A part's place, from the left-bottom corner of what holds it: a negative top lies above the
/// bottom edge.
struct ChatPlace {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

/// The mini window's placements. The parent and the restore button sit on the screen; the edit
/// line sits in the parent, and the log page fills the parent above it.
struct ChatUIPos {
  /// Drawn as a labelled button, larger than the 21 x 24 picture it stands for.
  ChatPlace RestoreBtn;
  ChatPlace EditWnd;
  ChatPlace ParentWnd;
  int zorder = 20;
};

/// On a desktop the mini window stands with the HUD, which shares its corner: right of the HUD's
/// left column and above the item bar, on wide and on 4:3 screens, and under every dialog, the
/// host's windows in the education look (at -3) among them.
inline constexpr ChatUIPos kDesktopChatUIPos{.RestoreBtn = {160, -265, 84, 84},
                                             .EditWnd = {160, -30, 700, 30},
                                             .ParentWnd = {160, -465, 700, 280},
                                             .zorder = -4};
/// Phones get a taller edit line, for fingers; the window stands right of the HUD's left column
/// there too, whose lowest buttons reach down beside it, and under every dialog. The restore
/// button keeps the corner below the column, as long as a visitor's, left of the stick.
inline constexpr ChatUIPos kMobileChatUIPos{.RestoreBtn = {2, -95, 84, 84},
                                            .EditWnd = {160, -45, 700, 50},
                                            .ParentWnd = {160, -335, 700, 330},
                                            .zorder = kDesktopChatUIPos.zorder};

/// The small chat log in the bottom-left corner that stands for the full window while that is
/// closed: `Use<NewChatWindow>()`. One line for each message of the tab's channel, the nearby,
/// private and family tabs, the broadcast strip, and a restore button when minimised.
class NewChatWindow {
 public:
  static constexpr char kUrl[] = "Mod/Lumiko/chat/newchat/NewChatWindow.html";
  static constexpr char kRestoreUrl[] = "Mod/Lumiko/chat/newchat/NewChatRestore.html";
  static constexpr char kPageName[] = "NewChatLogPage";
  static constexpr char kRestoreName[] = "RestoreChatWndBtn";

  NewChatWindow();

  /// Takes the phones' placements on a phone.
  void InitSystem();
  void ShowAllPage();
  void Show();
  void HideAll();
  void HideChatLog();
  void ShowChatLogPage(bool force = false);
  void HideEdit();
  void ShowEditPage(bool setFocus);
  void OnClickWndMinimize();
  void OnClickWndRestore();
  void FadeIn();
  void FadeOut();

  void AppendChatMessage(const Value& record, bool refresh);
  void OnSwitchChannelDisplay(int index);
  /// Selects the tab of the current channel again and draws it.
  void OnClickName();
  /// The same: a click on a name in the mini log selects nobody.
  void OnClickNamePrivate() { OnClickName(); }
  void ShowMiniChat() { OnClickName(); }
  void AddBroadCastLine(const Value& record) { strip_.AddBroadCastLine(record); }

  /// Draws the log's lines into the page, when it is open.
  void RefreshTreeView() const;
  /// The unread marks of the tabs other than the shown one.
  void RefreshDots() const;
  /// The edit line, shown and focused with "/" in it, its commands' help open above it.
  void OpenCommandLine();
  /// What the log draws for one message: a title in its colour, then the text.
  static Value Row(const Value& record);
  std::shared_ptr<host::Page> GetPage() const { return window_ ? window_->GetPage() : nullptr; }
  const chatview::ChatLog& Log() const { return log_; }
  chatview::BroadcastStrip& Strip() { return strip_; }

  /// On the screen: the log page, the edit line and the restore button.
  ShowRecord LogPlacement() const;
  ShowRecord EditPlacement() const;
  ShowRecord RestorePlacement() const;
  /// Moves the open windows where their placement now puts them: entering or leaving a room
  /// changes it.
  void Replace();

  ChatUIPos DefaultUIPos = kDesktopChatUIPos;
  bool IsInited = false;
  bool minimized = false;
  bool isshow = false;
  bool is_shown = false;
  bool is_fade_out = false;

 private:
  chatview::ChatLog log_;
  chatview::BroadcastStrip strip_;
  std::optional<AdaptWindow> window_;
  std::optional<AdaptWindow> restore_;
  /// What was typed when the edit line closed.
  chatview::UnsentLine unsent_;
  /// Where the open log page and restore button were put.
  double logLeft_ = 0;
  double restoreLeft_ = 0;
  std::vector<Subscription> listeners_;
};

/// The mini window's input line: `Use<NewChatEdit>()`. Its rule keeps blanks, cuts at 120 bytes
/// after the filter, reads a private peer's "@name:" prefix and empties the box after each send.
class NewChatEdit : public chatview::ChatEditBox {
 public:
  static constexpr char kUrl[] = "Mod/Lumiko/chat/newchat/NewChatEdit.html";
  static constexpr char kPageName[] = "NewChatEditPage";
  static constexpr char kInput[] = "chatedit_words";

  NewChatEdit();

  void ShowPage(bool force = false);
  void OnClickSend(const std::string& name = "send");
  void HandleEscKey();
  bool HasFocus() const;
  void LostFocus();
  /// The text that a private send carries: an "@name:" prefix is dropped, "@123 text" kept.
  static std::string PrivateText(const std::string& text);
  /// Whom a private line typed here goes to: the peer its "@name:" prefix names, else the chosen
  /// one, else the peer of the newest private line in the log. None when there is none.
  static std::optional<ChatTarget> PrivateTarget(const std::string& text);

 private:
  Timer poll_;
};

}  // namespace tovimar::lumiko
