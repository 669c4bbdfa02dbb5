#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The older friends module: `Use<FriendUI>()`. It shares only the service's endpoints with the
/// newer friend pages: it reads the nested user records of the answers, orders friends by
/// nickname, keeps at most 20 waiting applications, blocks with blocking requests and fetches
/// the friend list again after a change. Its results are in `vars`, a record that the page files
/// read by name; it is emptied when the signed-in user changes.
class FriendUI {
 public:
  static constexpr std::size_t kMaxApplications = 20;

  struct Tab {
    std::int64_t index;
    std::string_view text;
    std::string_view name;
  };
  /// The pages' tabs; the recent players have none.
  static constexpr Tab menu[] = {{1, "my_friend", "我的好友"}, {3, "black_list", "黑名单"}};

  /// The legacy chat's questions and the page addresses, for as long as `owner` lives.
  static void Register(Lifetime& owner);

  /// `asked`, when given, tells whether the window that asked is still open: the pop-up that an
  /// answer brings opens only over it.
  using StillOpen = std::function<bool()>;

  void Search(const std::string& keyword, StillOpen asked = {});
  /// Blocks until the service answers.
  void Add_Friend(const Value& fid);
  void GetApply(std::function<void()> callback = {});
  void HandleApply(const Value& aid, std::int64_t kind, std::function<void()> callback = {});
  void GetFriend(std::function<void()> callback = {});
  /// Reports a user; the report pop-up thanks once the service has taken it.
  void Report(const Value& userId, StillOpen asked = {});
  /// Each blocks; true only for status 200 without a refusing `code`, or for an unblock that the
  /// service finds nothing to undo (404), such as one made by a press whose answer was lost.
  bool block(const Value& lid);
  bool unblock(const Value& lid);
  /// Blocks until the service answers.
  void GetBlackList();
  void DeleteFriend(const Value& lid);
  /// 1 my friends, 2 recent players, 3 the black list; text is taken too.
  void ShowPage(const Value& index);
  /// 1 search (over the shared backdrop), 2 add, 3 applications, 4 delete, 5 report.
  void ShowPopup(const Value& index);

  /// A row of a contact (`nested` "friend") or of an application ("user"), or the search row.
  static Record ContactRow(const Value& record, std::string_view nested);
  static Record SearchRow(const Value& user);
  /// Online first, then nicknames in descending order.
  static void Order(List& rows);

  Record vars;
  std::optional<AdaptWindow> ui;
  std::optional<AdaptWindow> popui;
  Value pi;

 private:
  void FollowUser();
  void Fill(host::Page& page) const;
  void Bind(const std::shared_ptr<host::Page>& page);
  void RefreshLater() const;
  void ClosePopup();

  std::optional<std::int64_t> owner_;
  /// Whether the last fetch of the friends, or of the blocked users, brought no list.
  bool friendsMissing_ = false;
  bool blacksMissing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace tovimar::lumiko
