#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// What the invite-a-friend pages show: `Use<InviteModel>()`. The pages fill it from the
/// controller's answers; it outlives them, and it is emptied when the signed-in user changes.
struct InviteModel {
  std::optional<std::string> beInvitedName;
  std::int64_t invitedCount = 0;
  std::int64_t chestCount = 0;
  std::optional<std::string> myInviteCode;
  /// A number, or "---" after a purchase whose answer gave none.
  std::string friendshipCoin = "0";
  /// Whether the status fields above came from the service for this user.
  bool statusKnown = false;
  /// The shop's goods as the service sends them.
  List goodList;
  std::optional<bool> isTodayShared;
  std::optional<std::string> sharePosterUrl;
  /// Whether today's companion sign-in is open.
  bool isCanSign = false;

  /// Once a run; later calls do nothing.
  void Init();
  /// Forgets what the last user's answers said when another user has signed in.
  void FollowUser();

 private:
  /// Every field but `isCanSign`, which only another user's sign-in clears.
  void Forget();

  bool inited_ = false;
  std::optional<std::int64_t> owner_;
};

/// The programme's requests under "/together": `Use<InviteController>()`. Each calls exactly one
/// of its two callbacks once; a success is status 200 with `code` 200. Binding, the share, chests
/// and purchases share one busy mark, and a call while it is set is refused at once with
/// "请勿频繁操作！". Nothing is sent before `Init`.
class InviteController {
 public:
  using Success = std::function<void(const Value&)>;
  /// The service's message, or nil.
  using Error = std::function<void(const Value& message)>;

  void Init();
  bool IsInited() const { return isInited; }

  void ReqGetInviteStatus(Success success, Error error);
  void ReqSummitInviteCode(const std::string& code, Success success, Error error);
  void ReqSummitShare(Success success, Error error);
  void ReqOpenChest(Success success, Error error);
  void ReqGetShopList(Success success, Error error);
  void ReqBuyGoods(const Value& goodsId, Success success, Error error);
  void ReqgGetSharePoster(Success success, Error error);
  void ReqGetShareReward(Success success, Error error);

  bool isInited = false;
  bool requestLock = false;

  /// While an `Error` callback runs: whether the service answered and refused, so that asking
  /// again would hear the same (a 401 too, until the next sign-in). False for a request that
  /// found no service, only its fault, or a service too slow or too busy (408, 429).
  bool Refused() const { return refused_; }

 private:
  enum class Gives { Data, Body, Message, True };
  std::shared_ptr<int> alive_ = std::make_shared<int>();
  bool refused_ = false;
  void Send(std::string method, std::string url, Value body, bool locked, Gives gives,
            bool errorMessage, Success success, Error error);
};

}  // namespace tovimar::lumiko
