/*
 * Opens one chat dialog per tab, or a folded button in its place, and redraws the dialog's page
 * from the chat channel and the friend list. `show_dialog_ui` picks the tab and replaces the
 * window, `Bind` ties the page's events to handlers, and `Fill` computes the page's values and
 * hands them over. `FriendId`, `ScrollToEnd`, `tab_` and `start_` carry the view's state between
 * calls, so handlers change them first and then call `Fill`.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/MainSceneUIButtons.h"

#include <algorithm>

#include "Mod/Lumiko/chat/LumikoChatChannel.h"
#include "engine/core/Text.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"

namespace tovimar::lumiko {
namespace {

constexpr char kFilters[] = "Mod.Lumiko.Common.TouchMiniButtons.MainSceneUIButtons.";
// What the dialogs ask of the friend list.
constexpr char kFriendsReload[] = "Mod.Lumiko.GUI.Friend.FriendUI.GetFriend";
constexpr char kFriends[] = "Mod.Lumiko.GUI.Friend.FriendUI.friends";
// Tab indexes, not channel numbers: the friend tab is index 4 but channel 0.
constexpr int kFriendTab = 4;
constexpr int kSystemTab = 1;

std::string Text(const Value& value) { return value.ToText().value_or(""); }

// The dialog stands along the left edge, 1004 wide, on a shade of the whole canvas: the HUD's
// groups beside it wait dimmed, as under every dialog, rather than look as if they answered.
ShowRecord DialogWindow(std::string_view page) {
  return {.url = std::string(page),
          .alignment = "_lt",
          .width = kDesignSize.width,
          .height = kDesignSize.height,
          .zorder = 20,
          .name = MainSceneUIButtons::kPageName};
}

/// A row as the page draws it; what the peer wrote stays text.
Value Row(const Value& message) {
  // Any value but 1, a missing one included, draws the row as the other side's.
  const bool mine = message["speakerIsMe"].ToInteger() == 1;
  return Record{{"kind", mine ? "own" : "other"},
                {"name", Text(message["nickname"])},
                {"text", Text(message["dialog"])},
                {"avatar", Text(message["avatar"])}};
}

}  // namespace

void MainSceneUIButtons::StaticInit(Lifetime& owner) {
  auto& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter(std::string(kFilters) + "Refresh", [this](Args arguments) {
    Refresh(arguments[0].ToText().value_or("false"));
  }));
  owner.Keep(filters.AddFilter(std::string(kFilters) + "show_dialog_ui", [this](Args arguments) {
    show_dialog_ui(arguments[0].IsTruthy(), arguments[1], arguments[2]);
  }));
}

const MainSceneUIButtons::Channel* MainSceneUIButtons::TabOf(int index) {
  const auto found = std::ranges::find(Channels, index, &Channel::index);
  return found == Channels.end() ? nullptr : &*found;
}

std::optional<AdaptWindow> MainSceneUIButtons::show_dialog_ui(bool bshow, const Value& PopIndex,
                                                              const Value& friendid) {
  host::ApplyFilters(kFriendsReload);
  // Set before `Bind` runs the first `Fill`, so a newly opened dialog starts at its newest rows.
  ScrollToEnd = "true";
  // A `friendid` that is no integer keeps the friend chosen earlier.
  if (const auto id = friendid.ToInteger()) FriendId = *id;
  if (!bshow) {
    if (folded_) folded_->CloseWindow();
    folded_ = AdaptWindow::QuickWindow({.url = kFoldedPage,
                                        .alignment = "_lb",
                                        .top = -136,
                                        .width = 139,
                                        .height = 136,
                                        .zorder = 20,
                                        .name = kFoldedName});
    if (const auto page = folded_->GetPage()) {
      page->On("openDialog", [this] { show_dialog_ui(true, 2); });
    }
    return folded_;
  }
  // Takes a number or its text, so 3 and "3" both open tab 3; what cannot be read becomes 0, which
  // no tab has.
  const auto number =
      PopIndex.ToInteger().value_or(text::ParseInteger(PopIndex.TextOr()).value_or(0));
  const Channel* tab = TabOf(static_cast<int>(number));
  // Returning before the windows are closed leaves the one on screen as it was for an unknown
  // index.
  if (!tab) return std::nullopt;
  if (dialog_) dialog_->CloseWindow();
  if (folded_) folded_->CloseWindow();
  folded_.reset();
  // `Fill` dereferences `TabOf(tab_)` unchecked, so a valid index must be stored before the new
  // page is bound.
  tab_ = tab->index;
  start_ = 0;
  dialog_ = AdaptWindow::QuickWindow(DialogWindow(tab->page));
  if (const auto page = dialog_->GetPage()) Bind(page);
  return dialog_;
}

void MainSceneUIButtons::Bind(const std::shared_ptr<host::Page>& page) {
  page->On("switchTab", [this](Args arguments) {
    show_dialog_ui(true, arguments[0], FriendId ? Value(*FriendId) : Value());
  });
  page->On("pickFriend", [this](Args arguments) {
    if (const auto id = arguments[0].ToInteger()) FriendId = *id;
    ScrollToEnd = "true";
    Fill();
  });
  page->On("send", [this] { Send(); });
  page->On("earlier", [this] {
    // Steps back one screen without letting the unsigned value wrap: 12 becomes 4, then 4 becomes
    // 0.
    start_ = start_ > kShownRows ? start_ - kShownRows : 0;
    // Left at "true", the flag would make `Fill` jump back to the newest rows.
    ScrollToEnd = "false";
    Fill();
  });
  page->On("latest", [this] {
    ScrollToEnd = "true";
    Fill();
  });
  page->On("closeDialog", [this] { CloseDialog(); });
  page->SetDefaultButton("dialog_send");
  Fill();
}

void MainSceneUIButtons::Fill() {
  const auto shown = page();
  if (!shown) return;
  const Channel& tab = *TabOf(tab_);
  auto& chat = Use<LumikoChatChannel>();
  const bool friendTab = tab_ == kFriendTab;
  // Stays null on the friend tab until a friend is picked; the count is then 0 and the row loop
  // does not run.
  const LumikoChatChannel::Messages* messages = nullptr;
  if (!friendTab) {
    messages = &chat.GetMessages(tab.channel);
  } else if (FriendId) {
    messages = &chat.GetPrivateMessages(*FriendId);
  }
  const std::size_t count = messages ? messages->size() : 0;
  // With 20 messages the view starts at 12 and shows 12 to 19; with 5 it starts at 0.
  if (ScrollToEnd == "true") start_ = count > kShownRows ? count - kShownRows : 0;
  start_ = std::min(start_, count);
  List rows;
  for (std::size_t index = start_; index < std::min(count, start_ + kShownRows); ++index) {
    rows.push_back(Row((*messages)[index]));
  }

  List tabs;
  for (const Channel& each : Channels) {
    tabs.push_back(Record{{"index", each.index},
                          {"title", std::string(each.title)},
                          {"selected", each.index == tab_}});
  }
  List friends;
  std::string friendName;
  // The older friend module's rows name a friend by `nickname`.
  for (const Value& each : host::ApplyFilters(kFriends).Items()) {
    const auto id = each["friend_id"].ToInteger();
    if (!id) continue;
    if (FriendId == id) friendName = Text(each["nickname"]);
    friends.push_back(
        Record{{"id", *id}, {"name", Text(each["nickname"])}, {"selected", FriendId == id}});
  }
  // Read now, because `friends` is moved from while the values below are built.
  const bool noFriends = friends.empty();
  // Mirrors the cases in which `Send` passes words on: world, nearby, and a friend once picked.
  const bool canWrite = tab_ != kSystemTab && (!friendTab || FriendId.has_value());
  shown->SetValues({{"dialog_title", std::string(tab.title)},
                    {"dialogTabs", std::move(tabs)},
                    {"dialogRows", std::move(rows)},
                    {"dialog_empty", count == 0},
                    {"friendTab", friendTab},
                    {"dialogFriends", std::move(friends)},
                    {"no_friends", noFriends},
                    {"friend_name", friendName},
                    {"can_write", canWrite},
                    {"has_earlier", start_ > 0},
                    {"has_later", start_ + kShownRows < count}});
}

// The flag stays stored, so later calls of `Fill` follow it too until something changes it.
void MainSceneUIButtons::Refresh(std::string_view scrollToEnd) {
  ScrollToEnd = std::string(scrollToEnd);
  Fill();
}

void MainSceneUIButtons::Send() {
  const auto shown = page();
  if (!shown) return;
  const std::string words = shown->GetText("dialog_words");
  if (words.empty()) return;
  auto& chat = Use<LumikoChatChannel>();
  if (tab_ == 2) {
    chat.SendWorldMsg(words);
  } else if (tab_ == 3) {
    chat.SendNearByMsg(words);
  } else if (tab_ == kFriendTab && FriendId) {
    std::string name;
    std::string head;
    // With no matching row the name and head go out empty; with duplicates the last match wins.
    for (const Value& each : host::ApplyFilters(kFriends).Items()) {
      if (each["friend_id"].ToInteger() != FriendId) continue;
      name = Text(each["nickname"]);
      head = Text(each["head"]);
    }
    chat.SendToFriend(Record{{"friend_id", *FriendId}, {"name", name}, {"head", head}}, words);
  } else {
    // Nothing was sent, so the typed words stay in the field.
    return;
  }
  shown->SetValue("dialog_words", "");
  Refresh("true");
}

void MainSceneUIButtons::CloseDialog() {
  if (dialog_) dialog_->CloseWindow();
  // Dropping the window makes `page()` null, so `Refresh` draws nothing while the button is
  // folded.
  dialog_.reset();
  show_dialog_ui(false);
}

}  // namespace tovimar::lumiko
