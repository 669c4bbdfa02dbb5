#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// One row of the friend, black and application lists, and the search result. `id` keys the row
/// in its list (a contact, an application or, for a search, the user); `friend_id` is always the
/// other user.
struct FriendRow {
  std::int64_t id = 0;
  std::string no;
  std::int64_t friend_id = 0;
  std::string nickname;
  Value gender;
  std::string head;
  bool is_online = false;
  std::string last_time;
  std::int64_t user_house_id = 0;
  Value user_level;

  /// Where a record of the service's answer came from, which decides its defaults.
  enum class Source { Friend, Black, Apply, Search };
  static FriendRow From(const Value& record, Source source);
  /// The row as pages and callers read it.
  Record ToRecord() const;
};

/// The signed-in user's friends, blocked users and friend applications, the last search result and
/// the friend window's tabs: `Use<NewFriendModel>()`. Memory only; it forgets everything when the
/// signed-in user changes, so that no list shows to the next account.
class NewFriendModel {
 public:
  /// The status sent when an application is answered.
  static constexpr std::int64_t AGREE = 1;
  static constexpr std::int64_t REFUSE = 2;
  static constexpr std::int64_t BLACK = 3;
  static constexpr std::size_t kMaxFriends = 200;
  static constexpr std::size_t kMaxApplications = 150;

  struct Tab {
    std::int64_t index;
    std::string_view text;
    std::string_view name;
  };
  static constexpr Tab menu[] = {
      {1, "my_friend", "我的好友"}, {2, "request", "好友申请"}, {3, "black_list", "黑名单"}};

  /// Fills the state on its first call only.
  void Create();
  /// 1 the friend list, 2 the applications, any other the black list.
  void clearCache(std::int64_t index);

  void SetFriendListShowState(std::int64_t state) { filter_ = state; }
  std::int64_t GetFriendListShowState() const { return filter_; }

  const std::vector<FriendRow>& GetFriendList();
  const std::vector<FriendRow>& GetBlackList();
  const std::vector<FriendRow>& GetApplyList();
  /// Row `i` of the friend list, from 1.
  const FriendRow* GetFriendListIndex(std::size_t i);

  /// Whether a row of the list names that user (`friend_id`); an id given as text never matches.
  bool HasFriend(const Value& userId);
  bool HasBlack(const Value& userId);

  /// Each rebuilds its list from an answer's payload; false when the payload has another shape,
  /// and then the list is as it was.
  bool UpadteFriendList(const Value& payload);
  bool UpadteBlackList(const Value& list);
  bool UpdateApplyList(const Value& list);

  /// Appends a copy unless the list names that user already.
  void AddFriend(const FriendRow& row);
  void AddBlack(const FriendRow& row);
  /// Every friend row of that `id`.
  void DeleteFriend(std::int64_t id);
  /// Every friend row that names that user.
  void DeleteFriendByUser(std::int64_t userId);
  std::optional<FriendRow> DeleteApply(std::int64_t id);
  std::optional<FriendRow> DeleteBlack(std::int64_t id);

  void SetSearchFriend(const Value& user);
  void ClearSearchFriend() { searched_data.reset(); }

  /// "n分钟前", "n小时前", "n天前" or "很久很久前"; each step rounds up. Empty for a time of
  /// another form.
  static std::string GetOfflineTimeStr(std::string_view text);
  /// The first "Y-M-D h:m:s" in the text as a local time of the device, in epoch seconds.
  static std::optional<std::int64_t> TranslateTime(std::string_view text);
  /// Online rows first, each group by the latest `last_time`.
  static void Order(std::vector<FriendRow>& rows);

  std::optional<std::int64_t> MaxFriendNum;
  std::int64_t selected_menu = 1;
  std::optional<FriendRow> searched_data;

  /// Forgets the lists when another user has signed in since they were filled.
  void FollowUser();

 private:
  bool created_ = false;
  std::int64_t filter_ = -1;
  std::vector<FriendRow> friends_;
  std::vector<FriendRow> blacks_;
  std::vector<FriendRow> applies_;
  std::optional<std::int64_t> owner_;
};

}  // namespace tovimar::lumiko
