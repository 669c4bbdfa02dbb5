#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendModel.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// Every friend action against the education service's contact endpoints:
/// `Use<NewFriendController>()`. Each operation updates `NewFriendModel`, tells the chat channel
/// what it must know and calls back exactly once, true after a success (status 200 and `code`
/// 200) and false after anything else. Its toasts are green, failures included.
class NewFriendController {
 public:
  using Callback = std::function<void(bool ok)>;

  void Create() {}

  void RequestFriendList(Callback cb = {});
  void RequestBlackList(Callback cb = {});
  void RequestGetApplyList(Callback cb = {});
  /// Nothing is sent for an empty keyword. Only the answer of the last search is taken in: one
  /// that comes after a later search was made, whatever became of that one, is dropped.
  void RequestSearchFriend(const std::string& keyword, Callback cb = {});
  /// Blocks until the service answers.
  void RequestAddFriend(const FriendRow& row, Callback cb = {});
  /// `type` is AGREE, REFUSE or BLACK of NewFriendModel.
  void RequestHandleApply(std::int64_t type, std::int64_t id, Callback cb = {});
  void RequestHandleAllApply(std::int64_t type, Callback cb = {});
  void RequestDeleteFriend(const FriendRow& row, Callback cb = {});
  /// Blocks a friend row's user; the black list is not changed until it is fetched again.
  void RequestAddBlack(const FriendRow& row, Callback cb = {});
  void RequestDeleteBlack(const FriendRow& row, Callback cb = {});
  /// Blocks any user, and then fetches the black list again.
  void RequestAddBlackByUserid(std::int64_t userId, Callback cb = {});

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>();
  /// The searches made so far.
  std::uint64_t searches_ = 0;
};

}  // namespace tovimar::lumiko
