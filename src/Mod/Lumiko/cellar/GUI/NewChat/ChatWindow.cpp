/*
 * Runs the full chat window: the message log, the line to type on, the shade behind them and the
 * menu that opens on a user's name. The channel, the private peer, the menu's target and the
 * messages live in the shared chat store, whose signals the constructor connects to this window.
 * ShowAllPage opens the parts and fills the log; HideAll closes them and hands over to the mini
 * window. RanderChat rebuilds the log from the store, and Row turns each message into the values
 * that the page draws. The menu's actions work on the store's `touser`, which OnClickName must set
 * first.
 */
#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/NewChatEdit.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/gui/Font.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Notices.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::newchat {
namespace {

constexpr char kTag[] = "NewChatWindowV2";
constexpr char kFriendList[] = "Mod.Lumiko.NewFriend.NewFriendModel.GetFriendList";
constexpr char kRequestFriends[] = "Mod.Lumiko.NewFriendController.RequestFriendList";
constexpr char kNoPeer[] = "还没有好友，也还没有人和你私聊";
constexpr int kPrivateChannel = 3;
constexpr double kLogWidth = 970;
constexpr std::size_t kMaxBubble = 792;
constexpr std::size_t kPrivateBubble = 550;
const gui::Font kBubbleFont{.family = "System", .size = 22};

// In the bottom-left corner, where the HUD's left column reaches down: the top lies in the gap
// below the column's first button (the parent's, which ends 412 down the canvas; the next begins
// at 432), so that each of the column's buttons is whole beside the window or under it, and none
// shows a piece that looks pressable over the shade. In a room, where the classroom's tools take
// that edge from 150 down (and on a phone the teacher's bottom tools stand at 130), it reaches
// above them all and covers them whole.
constexpr double kLogTop = 420;
constexpr double kLogTopInARoom = 125;
constexpr double kLogBottom = 5;
// The top is measured upwards from the canvas's bottom edge, hence the minus sign. With a canvas
// of height H the window runs from 420 down to H - 5, so its height is H - 425.
const ShowRecord kLogWindow{.url = NewChatWindowV2::kUrl,
                            .alignment = "_lb",
                            .left = 2,
                            .top = -(kDesignSize.height - kLogTop),
                            .width = kLogWidth,
                            .height = kDesignSize.height - kLogTop - kLogBottom,
                            .zorder = 20,
                            .name = NewChatWindowV2::kPageName};
ShowRecord ClosedByEsc(ShowRecord record) {
  record.enableEscKey = true;
  return record;
}

// The whole design canvas, whose shade also covers the bands of another screen shape. Esc closes
// what lies in front: the name menu first, then, through its shade, the window.
const ShowRecord kMaskWindow =
    ClosedByEsc(ShowRecord::FullCanvas(NewChatWindowV2::kMaskUrl, 10, NewChatWindowV2::kMaskName));
const ShowRecord kPopWindow =
    ClosedByEsc(ShowRecord::FullCanvas(NewChatWindowV2::kPopUrl, 1000, NewChatWindowV2::kPopName));

NewLumikoChatChannel& Chat() { return Use<NewLumikoChatChannel>(); }

std::string Icon(std::string_view area, std::string_view sprite) {
  return atlas::GetIconUrl(area, sprite);
}

void CloseIfOpen(std::optional<AdaptWindow>& window) {
  // The optional is emptied before CloseWindow runs. A handler for the page's closing can thus
  // tell that the window closed it on purpose; the shade's handler in ShowMask depends on this.
  if (window) std::exchange(window, std::nullopt)->CloseWindow();
}

std::string OwnId() {
  // Empty when there is no user id, so a comparison with an empty id has to be ruled out by the
  // caller, as Row and OnClickName do.
  const auto id = NewLumikoChatChannel::GetUserId();
  return id ? std::to_string(*id) : std::string();
}

void RedToast(std::string text) { Utils::Toast(std::move(text), "#ff0000"); }

}  // namespace

NewChatWindowV2::NewChatWindowV2()
    : log_("logRows", [this](const Value& record) { return Row(record); }) {
  auto& views = Chat().views;
  // A message that arrives live is drawn at once, unlike those that RanderChat adds in bulk.
  listeners_.push_back(
      views.fullMessage.Connect([this](const Value& record) { AppendChatMessage(record, true); }));
  listeners_.push_back(views.tabsDot.Connect([this] { SetTabsDot(); }));
  listeners_.push_back(views.playerList.Connect([this] { RefreshPlayerList(); }));
  // A sign-out forgets the old account's half-typed line.
  listeners_.push_back(views.cleared.Connect([this] { unsent_.Forget(); }));
  listeners_.push_back(views.redraw.Connect([this](int index) { RanderChat(index); }));
}

void NewChatWindowV2::InitSystem() {
  // Later calls change nothing, so a window already shown or minimised keeps its state.
  if (IsInited) return;
  BeShowAll = false;
  IsInited = true;
  minimized = false;
}

void NewChatWindowV2::ShowAllPage(bool setFocus) {
  BeShowAll = setFocus;
  // The log page comes first: it sets `logTop_`, which the folding below needs, and without a page
  // AppendChatMessage would drop what RanderChat gives it.
  ShowChatLogPage(false);
  ShowEditPage(false);
  Use<NewChatEditV2>().SelectChannel(Chat().current_channel, true);
  ShowMask();
  // In a room the window reaches up over the classroom's tools, and on a phone over the buttons
  // of the HUD's navigation too, unfolded: they fold back to their bar, which it leaves clear.
  if (auto* hud = FindModule<MainUIButtons>()) hud->FoldNavigationOver(logTop_);
  isshow = true;
  minimized = false;
  RanderChat(Chat().current_channel, false);
  Use<NewChatWindow>().HideAll();
}

void NewChatWindowV2::Show() {
  // A minimised window stays down here. OnClickWndRestore or a direct ShowAllPage brings it back,
  // and both clear the flag.
  if (!isshow && !minimized) ShowAllPage();
}

void NewChatWindowV2::HideAll() {
  // CloseMask empties `mask_page_` before the shade closes, so the shade's own handler does not
  // ask for a second HideAll.
  CloseMask();
  HideChatLog();
  HideEdit();
  isshow = false;
  ClosePopView();
  auto& mini = Use<NewChatWindow>();
  // On a touch screen the mini log would lie over the stick and keep it aside: it comes back
  // folded to its button, and the player walks on. A desktop tapped with a finger has no stick.
  if (touch::IsTouchProfile()) return mini.OnClickWndMinimize();
  mini.ShowAllPage();
  mini.OnClickName();
}

void NewChatWindowV2::OnClickWndMinimize() {
  // HideAll leaves `minimized` alone, so the flag is what tells the two ways of hiding apart:
  // after a plain close Show opens the window again, after this it does not.
  HideAll();
  minimized = true;
}

void NewChatWindowV2::OnClickWndRestore() {
  minimized = false;
  ShowAllPage();
}

void NewChatWindowV2::ShowChatLogPage(bool force) {
  // Forcing drops the open window so that a new one is built with a fresh top. Otherwise an open
  // window is kept as it is and just made visible.
  if (force) CloseIfOpen(window_);
  if (!GetPage()) {
    ShowRecord record = kLogWindow;
    logTop_ = LogTop();
    // The static record holds the place outside a room. With a top of 125 the height becomes H -
    // 130 instead of H - 425.
    record.top = -(kDesignSize.height - logTop_);
    record.height = kDesignSize.height - logTop_ - kLogBottom;
    window_ = AdaptWindow::QuickWindow(record);
    // `window_` must be set by now, because BindPage asks GetPage again for the strip, the tabs
    // and the player list.
    if (const auto page = GetPage()) BindPage(*page);
    is_fade_out = false;
  }
  if (const auto page = GetPage()) page->SetVisible("chat_log", true);
  is_shown = true;
}

double NewChatWindowV2::LogTop() {
  return Use<SystemLumiko>().isLiveLesson ? kLogTopInARoom : kLogTop;
}

void NewChatWindowV2::Replace() {
  // Nothing happens while the log is closed or its top is still right. Otherwise the window is
  // opened anew at the other top and filled again from the store.
  if (!GetPage() || logTop_ == LogTop()) return;
  ShowChatLogPage(true);
  RanderChat(Chat().current_channel, false);
}

void NewChatWindowV2::BindPage(host::Page& page) {
  // An argument that is no integer selects channel 1.
  page.On("switchChannel",
          [this](Args args) { OnSwitchChannelDisplay(int(args[0].ToInteger().value_or(1))); });
  page.On("clickHead",
          [this](Args args) { OnClickHead(args[0].TextOr(), args[1].TextOr(), args[2].TextOr()); });
  page.On("clickPeer", [this](Args args) { OnClickPeer(args[0].TextOr()); });
  page.On("minimize", [this] { OnClickWndMinimize(); });
  page.On("close", [this] { HideAll(); });
  page.On("visitWorld",
          [](Args args) { host::GameLogic::RunCommand("/loadworld " + args[0].TextOr()); });
  strip_.SetPage(GetPage(), chatview::BroadcastStrip::kStripWidth);
  SetTabsDot();
  RefreshPlayerList();
}

void NewChatWindowV2::HideChatLog() {
  if (const auto page = GetPage()) CloseIfOpen(window_);
  is_shown = false;
  is_fade_out = true;
}

void NewChatWindowV2::ShowEditPage(bool setFocus) {
  auto& edit = Use<NewChatEditV2>();
  // Asked before ShowPage, since afterwards the page would exist in either case. The kept text
  // comes back only into a newly opened line, so it cannot overwrite what is being typed.
  const bool opening = !edit.GetPage();
  edit.ShowPage();
  // Closing or minimising the window, to look at the world say, does not throw away the line.
  if (opening) unsent_.BringBack(edit, Chat().current_channel);
  if (setFocus) edit.SetFocus();
}

void NewChatWindowV2::HideEdit() {
  auto& edit = Use<NewChatEditV2>();
  // The text is taken while the line is still open; ShowEditPage brings it back at the next
  // opening.
  unsent_.Keep(edit, Chat().current_channel);
  edit.LostFocus();
  if (const auto page = edit.GetPage()) page->CloseWindow();
  edit.is_shown = false;
}

void NewChatWindowV2::ShowMask() {
  CloseIfOpen(mask_page_);
  mask_page_ = AdaptWindow::QuickWindow(kMaskWindow);
  const auto page = mask_page_->GetPage();
  if (!page) return;
  page->On("close", [this] { HideAll(); });
  // Closed by Esc rather than by the window: the window follows, once the key is done with.
  page->WhileOpen().Keep(page->closed.Connect([this, mask = std::weak_ptr(page)] {
    // Returns when the window closed the shade itself (the member is empty) or has already put up
    // another (the pages differ). The weak pointer keeps this handler, which the page holds, from
    // keeping the page alive.
    if (!mask_page_ || mask_page_->GetPage() != mask.lock()) return;
    Post([this] {
      // Checked again because the posted call runs later: by then the window may be hidden already
      // or have a new shade, and HideAll would be wrong.
      if (isshow && !(mask_page_ && mask_page_->IsVisible())) HideAll();
    });
  }));
}

void NewChatWindowV2::CloseMask() { CloseIfOpen(mask_page_); }

void NewChatWindowV2::ShowPopView() {
  ClosePopView();
  userpop_page_ = AdaptWindow::QuickWindow(kPopWindow);
  const auto page = userpop_page_->GetPage();
  if (!page) return;
  List entries;
  for (const MenuEntry& entry : right_tabs)
    entries.emplace_back(Record{{"text", host::L(entry.text)}, {"name", entry.name}});
  const auto& target = Chat().touser;
  // Without a target the texts are empty. An empty gender or "1" gives the "b" avatar, any other
  // value the "g" one.
  page->SetValues(
      {{"rightTabs", std::move(entries)},
       {"nickname", target ? target->nickname : ""},
       {"userId", target ? target->id : ""},
       {"words", target ? target->words : ""},
       {"avatar", Icon("newcommon", target && target->gender != "1" && !target->gender.empty()
                                        ? "main_icon_avatar_g_32bit.png"
                                        : "main_icon_avatar_b_32bit.png")}});
  page->On("menu", [this](Args args) { OnClickMenu(args[0].TextOr()); });
  page->On("close", [this] { ClosePopView(); });
  // The menu lay over the line: once it is gone, the line that held the keys takes them again,
  // and the next Esc is the line's.
  page->WhileOpen().Keep(page->closed.Connect([] {
    Post([] {
      NewChatEditV2& line = Use<NewChatEditV2>();
      if (line.InputHasFocus()) line.SetFocus();
    });
  }));
}

void NewChatWindowV2::ClosePopView() { CloseIfOpen(userpop_page_); }

void NewChatWindowV2::FadeIn() { is_fade_out = false; }
void NewChatWindowV2::FadeOut() { is_fade_out = true; }

void NewChatWindowV2::OnSwitchChannelDisplay(int index) {
  auto& chat = Chat();
  chat.current_channel = index;
  // The private tab needs a peer to show. If none is chosen yet, the first in the list is taken
  // and its dot cleared, before RanderChat reads the peer and the dots.
  if (index == kPrivateChannel && chat.private_curr_userId.empty() &&
      !chat.private_user_list.empty()) {
    chat.private_curr_userId = chat.private_user_list.front().userId;
    chat.private_user_list.front().showDot = false;
  }
  // The line's selector names the channel that it sends on: the tab's.
  Use<NewChatEditV2>().SelectChannel(index, true);
  RanderChat(index, false);
  // The friends are offered as they are now; the list shows the ones known until they come.
  if (index == kPrivateChannel && Use<host::Filters>().HasFilter(kRequestFriends)) {
    // The answer may come after the user has moved to another tab, so the channel is checked again
    // before the list is redrawn.
    host::ApplyFilters(kRequestFriends, {MakeFunction([this](Args arguments) {
                         if (arguments[0].IsTruthy() && Chat().current_channel == kPrivateChannel)
                           RefreshPlayerList();
                       })});
  }
}

void NewChatWindowV2::SetTabsDot() {
  auto& chat = Chat();
  const bool unread = chat.SetPrivateDot();
  List tabs;
  // Taken by reference, so that clearing a dot here also changes the store and lasts beyond this
  // drawing.
  for (TabDot& tab : chat.tabs_dot) {
    if (tab.name == std::to_string(chat.current_channel)) tab.showDot = false;
    // This must follow the clearing above. With the private tab selected its dot is first cleared,
    // then set again if SetPrivateDot reported something unread.
    if (tab.name == "3") tab.showDot = tab.showDot || unread;
    // Tab "2" is not sent to the page, though its dot is kept up to date like the others.
    if (tab.name == "2") continue;
    tabs.emplace_back(Record{{"name", tab.name},
                             {"showDot", tab.showDot},
                             {"selected", tab.name == std::to_string(chat.current_channel)}});
  }
  if (const auto page = GetPage()) page->SetValue("tabsDot", std::move(tabs));
}

std::vector<PrivatePeer> NewChatWindowV2::Friends() {
  std::vector<PrivatePeer> friends;
  // Without the friend service the list is empty, and the callers go on with the conversations
  // alone.
  if (!Use<host::Filters>().HasFilter(kFriendList)) return friends;
  const std::string own = OwnId();
  const Value rows = host::ApplyFilters(kFriendList);
  for (const Value& row : rows.Items()) {
    const std::string id = row["friend_id"].TextOr();
    // Rows without a real id and the user's own row are left out, since neither can be a private
    // peer.
    if (id.empty() || id == "0" || id == own) continue;
    friends.push_back({.userId = id,
                       .userNickName = row["nickname"].TextOr(),
                       .gender = row["gender"].TextOr("1")});
  }
  return friends;
}

void NewChatWindowV2::RefreshPlayerList() {
  const auto page = GetPage();
  if (!page) return;
  const auto& chat = Chat();
  const auto row = [&](const PrivatePeer& peer) {
    return Record{{"kind", "peer"},
                  {"userId", peer.userId},
                  {"userNickName", peer.userNickName},
                  {"gender", peer.gender},
                  {"showDot", peer.showDot},
                  {"current", peer.userId == chat.private_curr_userId}};
  };
  // Those talked with in this session, the latest first, then the friends not among them.
  List rows;
  const std::vector<const PrivatePeer*> recent = chat.RecentPeers();
  if (!recent.empty())
    rows.emplace_back(Record{{"kind", "heading"}, {"label", host::L("最近聊天")}});
  for (const PrivatePeer* peer : recent) rows.emplace_back(row(*peer));
  bool heading = false;
  for (const PrivatePeer& peer : Friends()) {
    // A friend already talked with is skipped here, so that nobody stands in the list twice.
    if (std::ranges::find(chat.private_user_list, peer.userId, &PrivatePeer::userId) !=
        chat.private_user_list.end())
      continue;
    // The heading is added just before the first friend that gets a row. If all friends were
    // skipped, no empty section appears.
    if (!std::exchange(heading, true))
      rows.emplace_back(Record{{"kind", "heading"}, {"label", host::L("我的好友")}});
    rows.emplace_back(row(peer));
  }
  // The page gets at least one row, so an empty list shows a notice instead of a blank.
  if (rows.empty()) rows.emplace_back(Record{{"kind", "empty"}, {"label", host::L(kNoPeer)}});
  page->SetValues(
      {{"gridviewCon", std::move(rows)}, {"privateTab", chat.current_channel == kPrivateChannel}});
}

std::optional<ChatTarget> NewChatWindowV2::FindPeer(const std::string& userId) {
  if (userId.empty()) return std::nullopt;
  const auto& chat = Chat();
  // Looks through the conversations first, then the friends, then the menu's current target. The
  // last step finds someone picked from the log who is in neither list.
  const auto talked = std::ranges::find(chat.private_user_list, userId, &PrivatePeer::userId);
  if (talked != chat.private_user_list.end())
    return ChatTarget{.id = userId, .nickname = talked->userNickName, .gender = talked->gender};
  for (const PrivatePeer& peer : Friends()) {
    if (peer.userId == userId)
      return ChatTarget{.id = userId, .nickname = peer.userNickName, .gender = peer.gender};
  }
  if (chat.touser && chat.touser->id == userId) return chat.touser;
  return std::nullopt;
}

void NewChatWindowV2::OnClickPeer(const std::string& userId) {
  auto& chat = Chat();
  const std::optional<ChatTarget> peer = FindPeer(userId);
  // A friend removed since the list was drawn: the list is drawn as it is now.
  if (!peer) return RefreshPlayerList();
  chat.private_curr_userId = userId;
  // The peer chosen is whom both windows' private lines go to.
  chat.touser = peer;
  // Must come before RanderChat, which works out the dots again through SetTabsDot and draws the
  // list from them.
  MarkRead(userId);
  RanderChat(kPrivateChannel);
}

void NewChatWindowV2::MarkRead(const std::string& userId) {
  for (PrivatePeer& talked : Chat().private_user_list) {
    if (talked.userId == userId) talked.showDot = false;
  }
}

// Rebuilds the log in one go: the rows are cleared, each message is added without a redraw, and
// the page is refreshed once at the end. For the private channel the messages are those of the
// store's current peer, so `private_curr_userId` must be set before the call.
void NewChatWindowV2::RanderChat(int index, bool isOpen) {
  (void)isOpen;
  auto& chat = Chat();
  log_.Clear();
  const ChatMessages& messages =
      index == kPrivateChannel ? chat.GetPrivateChatData() : chat.GetChannelChatData(index);
  for (const Value& record : messages) AppendChatMessage(record, false);
  SetTabsDot();
  RefreshPlayerList();
  RefreshTreeView();
}

void NewChatWindowV2::AppendChatMessage(const Value& record, bool needrefresh) {
  if (!record.IsRecord())
    return log::Info(kTag, "error: chatdata 不可为空 in NewChatWindowV2.AppendChatMessage");
  // Only the drawing is dropped. ShowAllPage fills the log from the store's messages when the
  // window next opens.
  if (!GetPage()) return log::Info(kTag, "窗口没初始化，连接可能会连上，这里先不处理显示，丢弃");
  log_.Append(record);
  if (needrefresh) RefreshTreeView();
}

void NewChatWindowV2::RefreshTreeView() const { log_.Refresh(GetPage()); }

Value NewChatWindowV2::Row(const Value& record) const {
  const Value& data = record["data"];
  const std::string userId = data["userId"].TextOr();
  const std::string text = data["msgContent"].TextOr();
  const std::string name = data["userNickName"].TextOr();
  const bool vip = data["vip"].IsTruthy() || data["fromVip"].IsTruthy();
  // A message with no sender id, or with "0", counts as a system message. `own` excludes these, or
  // an empty sender would equal the empty OwnId of a user without an id.
  const bool system = userId.empty() || userId == "0";
  const bool own = !system && userId == OwnId();

  // As wide as the text in the bubble's font, and the bubble's own edges.
  std::size_t width = std::min(
      kMaxBubble, static_cast<std::size_t>(std::ceil(gui::TextWidth(text, kBubbleFont))) + 35);
  // The lower limit applies before the 30 are added: a width of 60 becomes 85 + 30 = 115. The cap
  // is not applied again, so 792 becomes 822.
  if (vip) width = std::max<std::size_t>(85, width) + 30;
  // Comes last so that it replaces the width worked out above, VIP or not. It goes by the store's
  // current channel, which must therefore be set before the rows are made.
  if (Chat().current_channel == kPrivateChannel &&
      chatview::WeightedLength(text) > kPrivateWrapLength)
    width = kPrivateBubble;

  const std::string genderType = data["genderType"].TextOr();
  // The user's own messages take the gender from the account, not from the record. For others an
  // empty gender or "1" means no girl, and any other value means one.
  const bool girl =
      own ? NewLumikoChatChannel::GetGender() == "2" : !(genderType.empty() || genderType == "1");
  const char* bubble =
      system ? "chat_bubble_officials.png"
      : own  ? (vip ? "chat_bubble_vip02_32bit.png" : "chat_bubble_b_x14y43_b.png")
             : (vip ? "chat_bubble_vip01_32bit.png" : "chat_bubble_b_x33y43_w_32bit.png");
  const chatview::LinkedText linked = chatview::FilterURL(text);
  // "head" joins id and name, such as "123:abc", the form that OnClickName takes apart. "words"
  // keeps the message as it came, while "text" is what FilterURL made of it; the former suits a
  // report, which sends `words` on.
  return Record{{"kind", system ? "system"
                         : own  ? "own"
                                : "other"},
                {"name", name},
                {"text", linked.text},
                {"worldId", linked.worldId.value_or("")},
                {"hasWorld", linked.worldId.has_value()},
                {"worldLabel", linked.worldId ? fmt::format("进入世界 {}", *linked.worldId) : ""},
                {"slot", linked.slot},
                {"avatar", Icon("newcommon", girl ? "main_icon_avatar_g_32bit.png"
                                                  : "main_icon_avatar_b_32bit.png")},
                {"girl", girl},
                {"vip", vip},
                {"vipBadge", Icon("newcommon", "comm_vipicon_32bits.png")},
                {"bubble", Icon("newchat", bubble)},
                {"elfin", Icon("newchat", "chat_bubble_officials_elfin.png")},
                {"bubbleWidth", static_cast<std::int64_t>(width)},
                {"textColor", vip   ? "#282819"
                              : own ? "#ffffff"
                                    : "#b36f14"},
                {"head", userId + ":" + name},
                {"words", text},
                {"gender", genderType},
                {"headName", "chat_head_" + userId}};
}

void NewChatWindowV2::OnClickHead(const std::string& data, const std::string& words,
                                  const std::string& gender) {
  OnClickName(data, words, gender);
}

void NewChatWindowV2::OnClickName(const std::string& data, const std::string& words,
                                  const std::string& gender) {
  // "123:abc" splits into the id "123" and the rest ":abc", whose first colon is removed below to
  // leave "abc". Data that does not begin with a digit gives an empty id and opens no menu.
  const auto digits = std::ranges::find_if_not(
      data, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
  const std::string id(data.begin(), digits);
  if (id.empty() || id == OwnId()) return;
  // The friend service answers whether the user has blocked this one.
  constexpr char kHasBlack[] = "Mod.Lumiko.NewFriend.NewFriendModel.HasBlack";
  // Without the friend service nobody counts as blocked, and the menu opens.
  if (Use<host::Filters>().HasFilter(kHasBlack) &&
      host::ApplyFilters(kHasBlack, {text::ParseInteger(id).value_or(0)}).IsTruthy()) {
    Utils::Toast(host::L("该用户已被您拉黑"), host::kNoticeRed);
    return;
  }
  std::string nickname(digits, data.end());
  if (nickname.starts_with(':')) nickname.erase(0, 1);
  // Replaces the target as a whole before the menu opens, because ShowPopView and the menu's
  // actions read it from the store.
  Chat().touser = ChatTarget{.id = id, .nickname = nickname, .words = words, .gender = gender};
  ShowPopView();
}

void NewChatWindowV2::OnClickMenu(const std::string& name) {
  if (name == "house") return GetHouseInfo();
  if (name == "detail") return ShowUserCard();
  if (name == "tipoff") return UpToServer();
  if (name == "friend" || name == "black") return AskFriends(name);
  // No part of the client takes another user to play with: the entry says so instead of nothing.
  if (name == "together") return RedToast(host::L("一起玩暂未开放，可以先拜访同学的家园哦"));
  if (name == "private") {
    auto& chat = Chat();
    if (!chat.touser) return;
    // Set before the switch of channel, which would otherwise pick the first peer of the list when
    // none is chosen.
    chat.private_curr_userId = chat.touser->id;
    // The conversation opened is on screen: read.
    MarkRead(chat.touser->id);
    ClosePopView();
    return OnSwitchChannelDisplay(kPrivateChannel);
  }
  // An unknown entry is logged and leaves the menu open.
  log::Info(kTag, "{}", name);
}

void NewChatWindowV2::ShowUserCard() {
  const auto& target = Chat().touser;
  if (!target) return;
  // An id that cannot be read as a number becomes 0; the menu then closes and no card opens.
  const Value id = text::ParseInteger(target->id).value_or(0);
  ClosePopView();
  if (id == Value(0)) return;
  // For the user's own card an empty value is passed in place of the id.
  const bool own = Use<host::UserRecord>().id == id.AsInteger();
  host::ApplyFilters("NewUserInfo.ShowPage", {"Profile", true, own ? Value() : id});
}

void NewChatWindowV2::AskFriends(const std::string& name) {
  const auto& target = Chat().touser;
  if (!target) return;
  const Value id = text::ParseInteger(target->id).value_or(0);
  ClosePopView();
  // Any name but "friend" asks for a block, so callers must pass one of the two names that
  // OnClickMenu lets through.
  if (name == "friend") {
    host::ApplyFilters("Mod.Lumiko.NewFriend.NewFriendController.RequestAddFriend",
                       {id, target->nickname});
  } else {
    host::ApplyFilters("Mod.Lumiko.NewFriend.NewFriendController.RequestAddBlackByUserid", {id});
  }
}

void NewChatWindowV2::GetHouseInfo() {
  const auto& target = Chat().touser;
  if (!target) return;
  // The id goes into the request now, so a target chosen while the answer is under way does not
  // change whose home is entered.
  api::Send({.url = "/house/user/" + target->id}, [this](const api::Response& answer) {
    if (!answer.Succeeded()) return RedToast("获取家园信息失败。");
    const Value& house = answer.data["data"];
    std::string houseId;
    Value open(0);
    // A successful answer with another status leaves `houseId` empty and ends in the notice that
    // the user has no home. With status 200 a missing id counts as a failed request instead.
    if (answer.status == 200) {
      if (!house.IsRecord() || house["id"].IsNil()) return RedToast("获取家园信息失败。");
      houseId = house["id"].TextOr();
      open = house["is_open"];
    }
    // Checked before the privacy test: `open` starts at 0, so a user without a home would
    // otherwise be reported as having a closed one.
    if (houseId.empty()) return RedToast("该用户暂未使用过家园区，无法访问。");
    if (open.TextOr() == "0") return RedToast("该用户家园未公开，无法进入。");
    host::GameLogic::RunCommand(fmt::format("/loadBrindleHouse {}", houseId));
    HideAll();
  });
}

void NewChatWindowV2::UpToServer() {
  const auto& target = Chat().touser;
  if (!target) return;
  api::Send({.method = "POST",
             .url = "/chat/chat-report",
             .data = Record{{"user_id", target->id}, {"report_contents", target->words}}},
            [](const api::Response& answer) {
              // A refused report shows the server's message if there is one; an answer without a
              // message shows nothing.
              if (answer.Confirmed()) return chatview::GreenToast("举报请求处理成功");
              const std::string message = answer.data["message"].TextOr();
              if (!message.empty()) chatview::GreenToast(message);
            });
}

}  // namespace tovimar::lumiko::newchat
