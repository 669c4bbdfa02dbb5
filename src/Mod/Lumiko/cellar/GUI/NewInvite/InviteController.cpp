#include "Mod/Lumiko/cellar/GUI/NewInvite/InviteController.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "InviteController";

/// An answer by which the service says no, and would say so again: a sign-in that ran out
/// included, whose token is refused until the next sign-in; not a service too slow or too busy to
/// answer now, which is asked again as one away is.
bool IsRefusal(int status) {
  return status >= 400 && status < 500 && status != 408 && status != 429;
}

}  // namespace

void InviteModel::Forget() {
  beInvitedName.reset();
  invitedCount = 0;
  chestCount = 0;
  myInviteCode.reset();
  friendshipCoin = "0";
  statusKnown = false;
  isTodayShared.reset();
  sharePosterUrl.reset();
  goodList.clear();
}

void InviteModel::Init() {
  if (inited_) return;
  inited_ = true;
  Forget();
}

void InviteModel::FollowUser() {
  const auto user = Use<host::UserRecord>().id;
  if (user == owner_) return;
  owner_ = user;
  Forget();
  isCanSign = false;
}

void InviteController::Init() {
  if (isInited) return;
  isInited = true;
  requestLock = false;
}

void InviteController::Send(std::string method, std::string url, Value body, bool locked,
                            Gives gives, bool errorMessage, Success success, Error error) {
  if (!isInited) return log::Warn(kTag, "{} before Init", url);
  if (locked && requestLock) return error(Value(host::L("请勿频繁操作！")));
  if (locked) requestLock = true;
  const auto message = [errorMessage](const Value& answer) {
    return errorMessage ? answer["message"] : Value();
  };
  std::weak_ptr<int> alive = alive_;
  const auto settle = [this, alive, locked, gives, message, success, error](
                          const api::Response& response, bool answered) {
    if (alive.expired()) return;
    if (locked) requestLock = false;
    const Value& answer = response.data;
    if (answered && response.Confirmed()) {
      switch (gives) {
        case Gives::Data:
          return success(answer["data"]);
        case Gives::Body:
          return success(answer);
        case Gives::Message:
          return success(answer["message"]);
        case Gives::True:
          return success(Value(true));
      }
    }
    log::Warn(kTag, "{} failed: {} {}", response.config.url, response.status, answer.ToString());
    // A binding, a chest or a purchase without an answer may have been made all the same: the
    // wallet says what it gave once the service answers again.
    if (locked && !answered && response.status == 0) CommonFunc::GetServerMoneyWhenBack();
    refused_ = answered || IsRefusal(response.status);
    error(message(answer));
    refused_ = false;
  };
  Use<api::BaseRequest>()
      .Request({.method = std::move(method), .url = std::move(url), .data = std::move(body)})
      .Done([settle](const api::Response& response) { settle(response, true); },
            [settle](const api::Rejection& rejection) { settle(rejection.response, false); });
}

void InviteController::ReqGetInviteStatus(Success success, Error error) {
  Send("GET", "/together/index", {}, false, Gives::Data, false, std::move(success),
       std::move(error));
}

void InviteController::ReqSummitInviteCode(const std::string& code, Success success, Error error) {
  Send("POST", "/together", Record{{"code", code}}, true, Gives::Message, true, std::move(success),
       std::move(error));
}

void InviteController::ReqSummitShare(Success success, Error error) {
  // The share names nobody yet: the levels of the user stand for the submission.
  Send("GET", "/users/levels", {}, true, Gives::True, false, std::move(success), std::move(error));
}

void InviteController::ReqOpenChest(Success success, Error error) {
  Send("GET", "/together/box", {}, true, Gives::Body, true, std::move(success), std::move(error));
}

void InviteController::ReqGetShopList(Success success, Error error) {
  Send("GET", "/together/goods", {}, false, Gives::Data, true, std::move(success),
       std::move(error));
}

void InviteController::ReqBuyGoods(const Value& goodsId, Success success, Error error) {
  Send("POST", "/together/convert", Record{{"goods_id", goodsId}, {"num", 1}}, true, Gives::Body,
       true, std::move(success), std::move(error));
}

void InviteController::ReqgGetSharePoster(Success success, Error error) {
  Send("GET", "/together/share/img", {}, false, Gives::Body, true, std::move(success),
       std::move(error));
}

void InviteController::ReqGetShareReward(Success success, Error error) {
  Send("GET", "/together/share", {}, false, Gives::Body, true, std::move(success),
       std::move(error));
}

}  // namespace tovimar::lumiko
