#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "Mod/Lumiko/chat/newchat/ChatView.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko::newchat {

/// An entry of the name menu.
struct MenuEntry {
  const char* text;
  const char* name;
};

/// The large chat view in the bottom-left corner: `Use<NewChatWindowV2>()`. Tabs with unread dots,
/// the log as speech bubbles with avatars, the broadcast strip, the private peers and its edit box.
/// It takes turns with the mini window, and a click on another user's avatar opens the name menu.
class NewChatWindowV2 {
 public:
  static constexpr char kUrl[] = "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.html";
  static constexpr char kMaskUrl[] = "Mod/Lumiko/cellar/GUI/NewChat/ChatMask.html";
  static constexpr char kPopUrl[] = "Mod/Lumiko/cellar/GUI/NewChat/ChatItemPopView.html";
  static constexpr char kPageName[] = "NewChatWindowV2";
  static constexpr char kMaskName[] = "ChatMask";
  static constexpr char kPopName[] = "ChatItemPopView";
  /// The bubble of a text longer than this, by weighted length, is as wide as the private tab.
  static constexpr std::size_t kPrivateWrapLength = 40;

  static constexpr std::array<MenuEntry, 7> right_tabs = {{{"查看详情", "detail"},
                                                           {"加为好友", "friend"},
                                                           {"拜访家园", "house"},
                                                           {"一起玩", "together"},
                                                           {"拉黑", "black"},
                                                           {"举报", "tipoff"},
                                                           {"私聊", "private"}}};

  NewChatWindowV2();

  void InitSystem();
  void ShowAllPage(bool setFocus = false);
  void Show();
  void HideAll();
  void OnClickWndMinimize();
  void OnClickWndRestore();
  void ShowChatLogPage(bool force = false);
  /// The open log moves to the height of the world now loaded: above the classroom's tools in a
  /// room, below the HUD's first left button elsewhere.
  void Replace();
  void HideChatLog();
  void ShowEditPage(bool setFocus);
  void HideEdit();
  void ShowMask();
  void CloseMask();
  void ShowPopView();
  void ClosePopView();
  void FadeIn();
  void FadeOut();

  void OnSwitchChannelDisplay(int index);
  void SetTabsDot();
  void RefreshPlayerList();
  /// Draws the channel again from the chat model's lists.
  void RanderChat(int index, bool isOpen = false);
  void AppendChatMessage(const Value& record, bool needrefresh = false);
  /// A row of the private peer list was chosen: its conversation shows, and private lines go to
  /// that user.
  void OnClickPeer(const std::string& userId);
  /// A peer of the session or a friend, as a private line's target.
  static std::optional<ChatTarget> FindPeer(const std::string& userId);

  void OnClickHead(const std::string& data, const std::string& words, const std::string& gender);
  void OnClickName(const std::string& data, const std::string& words, const std::string& gender);
  /// The name menu's entries.
  void OnClickMenu(const std::string& name);
  void GetHouseInfo();
  /// The personal centre's card of the clicked user; one's own name opens one's own centre.
  void ShowUserCard();
  /// "friend" applies to the clicked user, "black" blocks them, through the friend service.
  void AskFriends(const std::string& name);
  void UpToServer();

  /// Draws the log's lines into the page, when it is open.
  void RefreshTreeView() const;
  /// What the log page draws for one message.
  Value Row(const Value& record) const;
  std::shared_ptr<host::Page> GetPage() const { return window_ ? window_->GetPage() : nullptr; }
  const chatview::ChatLog& Log() const { return log_; }
  chatview::BroadcastStrip& Strip() { return strip_; }

  bool isshow = false;
  bool is_shown = false;
  bool minimized = false;
  bool BeShowAll = false;
  bool IsInited = false;
  bool is_fade_out = false;
  /// The top of the open log, from the canvas's top.
  double logTop_ = 0;

 private:
  /// Where the log's top lies in the world now loaded, from the canvas's top.
  static double LogTop();
  void BindPage(host::Page& page);
  /// The conversation with that peer is on screen: its row loses its unread mark.
  static void MarkRead(const std::string& userId);
  /// The signed-in user's friends, as the friend service last fetched them.
  static std::vector<PrivatePeer> Friends();

  chatview::ChatLog log_;
  chatview::BroadcastStrip strip_;
  /// What was typed when the window closed or was minimised.
  chatview::UnsentLine unsent_;
  std::optional<AdaptWindow> window_;
  std::optional<AdaptWindow> mask_page_;
  std::optional<AdaptWindow> userpop_page_;
  std::vector<Subscription> listeners_;
};

}  // namespace tovimar::lumiko::newchat
