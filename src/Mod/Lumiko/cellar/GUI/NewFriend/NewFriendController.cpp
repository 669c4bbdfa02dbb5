#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendController.h"

#include <optional>
#include <string_view>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Log.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "NewFriendController";

/// What an operation shows when it does not succeed. A refusal is an answer that is not a success;
/// a failure is no answer, a status outside 200 to 299, or an answer that could not be taken in.
/// With `…Message` the service's message comes first and the text is the fallback.
struct Toasts {
  std::optional<std::string_view> refused;
  bool refusedMessage = false;
  std::optional<std::string_view> failed;
  bool failedMessage = false;
};

constexpr Toasts kFriendList{.refused = "请求好友数据错误，请重新打开界面",
                             .failed = "请求好友数据异常，请重新打开界面"};
constexpr Toasts kBlackList{.refused = "请求黑名单数据错误，请重新打开界面",
                            .failed = "请求黑名单数据异常，请重新打开界面"};
constexpr Toasts kApplyList{.failed = "请求申请列表数据异常，请重新打开界面"};
constexpr Toasts kSearch{.refused = "查询好友数据出错，请稍后再试",
                         .refusedMessage = true,
                         .failed = "查询好友数据数据异常，请稍后再试",
                         .failedMessage = true};
constexpr Toasts kAddFriend{.refusedMessage = true, .failedMessage = true};
constexpr Toasts kHandleApply{.refused = "处理申请列表数据出错，请稍后再试",
                              .refusedMessage = true,
                              .failed = "处理申请列表数据异常，请稍后再试",
                              .failedMessage = true};
constexpr Toasts kHandleAllApply{.refused = "批量处理申请列表数据出错，请稍后再试",
                                 .refusedMessage = true,
                                 .failed = "批量处理申请列表数据异常，请稍后再试",
                                 .failedMessage = true};
constexpr Toasts kDeleteFriend{.refusedMessage = true};
constexpr Toasts kAddBlack{.failed = "请求加入黑名单异常，请重新再试"};
constexpr Toasts kDeleteBlack{.failed = "请求解除黑名单异常，请重新再试"};

/// Every toast of the friend service is green.
void Toast(std::string_view text) { Utils::Toast(std::string(text), host::kNoticeGreen); }

/// In place of the request's own notice: one failure, one notice. A request that no one asked for
/// tells nothing.
void ShowFailure(const Toasts& toasts, const api::Response& response, bool refused) {
  if (response.config.quiet) return;
  const auto fixed = refused ? toasts.refused : toasts.failed;
  const bool withMessage = refused ? toasts.refusedMessage : toasts.failedMessage;
  const auto message = response.data["message"].ToText();
  if (withMessage && message && !message->empty()) {
    return api::ToastFailure(std::string(*message), host::kNoticeGreen);
  }
  if (fixed) api::ToastFailure(host::L(*fixed), host::kNoticeGreen);
}

/// Takes a success in; false when it could not, which is then a failure.
using Take = std::function<bool(const Value& payload)>;

/// The one road of every operation: the answer is judged, taken in, shown and called back once.
void Finish(const api::Response& response, bool answered, const Toasts& toasts, const Take& take,
            const NewFriendController::Callback& cb) {
  const auto callBack = [&cb](bool ok) {
    if (cb) cb(ok);
  };
  if (answered && response.Confirmed()) {
    if (!take || take(response.data["data"])) return callBack(true);
    log::Warn(kTag, "an answer of {} could not be read", response.config.url);
    ShowFailure(toasts, response, false);
    return callBack(false);
  }
  log::Warn(kTag, "{} failed: {}", response.config.url, response.status);
  ShowFailure(toasts, response, answered);
  callBack(false);
}

/// Answered asynchronously; dropped when the controller has gone. An answer that comes after
/// another user has signed in belongs to the one who asked: it is taken in by nobody and the
/// caller hears false.
/// `gone`, when given, is called with `cb` in its place after the refusal is told where the
/// service says that what was asked for is no longer there to act on (404 or 409).
using Gone = std::function<void(NewFriendController::Callback cb)>;

void Exchange(const std::weak_ptr<int>& alive, api::RequestConfig config, const Toasts& toasts,
              Take take, NewFriendController::Callback cb, Gone gone = {}) {
  const std::string url = config.url;
  const auto asker = Use<host::UserRecord>().id;
  const auto settle = [alive, url, asker, &toasts, take, cb, gone](const api::Response& response,
                                                                   bool answered) {
    if (alive.expired()) return;
    if (Use<host::UserRecord>().id != asker) {
      log::Info(kTag, "the answer of {} came for the user signed in before", url);
      if (cb) cb(false);
      return;
    }
    if (gone && (response.status == 404 || response.status == 409)) {
      Finish(response, answered, toasts, take, {});
      return gone(cb);
    }
    Finish(response, answered, toasts, take, cb);
  };
  Use<api::BaseRequest>()
      .Request(std::move(config))
      .Done([settle](const api::Response& response) { settle(response, true); },
            [settle](const api::Rejection& rejection) { settle(rejection.response, false); });
}

api::RequestConfig Get(std::string url, std::optional<Record> query = {}) {
  return {.method = "GET", .url = std::move(url), .query = std::move(query)};
}

api::RequestConfig WithBody(std::string method, std::string url, Value body) {
  return {.method = std::move(method), .url = std::move(url), .data = std::move(body)};
}

NewLumikoChatChannel& Chat() { return Use<NewLumikoChatChannel>(); }

/// For a row that the service no longer holds (handled, deleted or unblocked already, by a press
/// whose answer was lost or elsewhere), which would be refused at every press: the lists show what
/// the service holds instead.
/// `fetched` runs once the lists have come, before the caller hears.
Gone FetchTheListsAgain(NewFriendController& controller, std::function<void()> fetched = {}) {
  return [&controller, fetched](NewFriendController::Callback done) {
    controller.RequestFriendList([&controller, fetched, done](bool) {
      controller.RequestBlackList([&controller, fetched, done](bool) {
        controller.RequestGetApplyList([fetched, done](bool ok) {
          if (fetched) fetched();
          if (done) done(ok);
        });
      });
    });
  };
}

}  // namespace

void NewFriendController::RequestFriendList(Callback cb) {
  Exchange(
      alive_, Get("/contacts"), kFriendList,
      [](const Value& payload) { return Use<NewFriendModel>().UpadteFriendList(payload); },
      std::move(cb));
}

void NewFriendController::RequestBlackList(Callback cb) {
  Exchange(
      alive_, Get("/contacts/blocks"), kBlackList,
      [](const Value& payload) { return Use<NewFriendModel>().UpadteBlackList(payload); },
      std::move(cb));
}

void NewFriendController::RequestGetApplyList(Callback cb) {
  Exchange(
      alive_, Get("/contacts/new-friends"), kApplyList,
      [](const Value& payload) { return Use<NewFriendModel>().UpdateApplyList(payload); },
      std::move(cb));
}

void NewFriendController::RequestSearchFriend(const std::string& keyword, Callback cb) {
  const std::uint64_t search = ++searches_;
  if (keyword.empty()) {
    Toast(host::L("请输入澜苔号或澜苔ID"));
    if (cb) cb(false);
    return;
  }
  Exchange(
      alive_, Get("/users/search", Record{{"keyword", keyword}}), kSearch,
      [this, search](const Value& payload) {
        // The person found for an earlier keyword is not shown under the last one.
        if (search != searches_) return true;
        if (!payload.IsRecord()) return false;
        Use<NewFriendModel>().SetSearchFriend(payload);
        return true;
      },
      std::move(cb));
}

void NewFriendController::RequestAddFriend(const FriendRow& row, Callback cb) {
  const api::Response response =
      api::SendAndWait(WithBody("POST", "/contacts", Record{{"friend_id", row.id}}));
  const bool answered = response.Succeeded();
  const std::string nickname = row.nickname;
  Finish(
      response, answered, kAddFriend,
      [nickname](const Value&) {
        Toast(host::L("已向{}发送了好友申请", nickname));
        return true;
      },
      cb);
}

void NewFriendController::RequestHandleApply(std::int64_t type, std::int64_t id, Callback cb) {
  Exchange(
      alive_,
      WithBody("PUT", "/contacts/new-friends/" + std::to_string(id), Record{{"status", type}}),
      kHandleApply,
      [type, id](const Value&) {
        NewFriendModel& model = Use<NewFriendModel>();
        const auto row = model.DeleteApply(id);
        if (!row) return true;
        if (type == NewFriendModel::AGREE) model.AddFriend(*row);
        if (type == NewFriendModel::BLACK) model.AddBlack(*row);
        return true;
      },
      std::move(cb), FetchTheListsAgain(*this));
}

void NewFriendController::RequestHandleAllApply(std::int64_t type, Callback cb) {
  Exchange(
      alive_, WithBody("POST", "/contacts/new-friends-arr/", Record{{"status", type}}),
      kHandleAllApply,
      [](const Value&) {
        Toast(host::L("请求处理成功"));
        Use<NewFriendModel>().clearCache(2);
        return true;
      },
      std::move(cb));
}

void NewFriendController::RequestDeleteFriend(const FriendRow& row, Callback cb) {
  Exchange(
      alive_, {.method = "DELETE", .url = "/contacts/delete/" + std::to_string(row.id)},
      kDeleteFriend,
      [row](const Value&) {
        Toast(host::L("删除了{}", row.nickname));
        Use<NewFriendModel>().DeleteFriend(row.id);
        Chat().RemovePrivate(row.friend_id);
        return true;
      },
      std::move(cb), FetchTheListsAgain(*this));
}

void NewFriendController::RequestAddBlack(const FriendRow& row, Callback cb) {
  Exchange(
      alive_, Get("/contacts/block/" + std::to_string(row.friend_id)), kAddBlack,
      [row](const Value&) {
        Use<NewFriendModel>().DeleteFriend(row.id);
        Chat().UpdateFriendInfo(row.friend_id, 1);
        Chat().RemovePrivate(row.friend_id);
        return true;
      },
      std::move(cb));
}

void NewFriendController::RequestDeleteBlack(const FriendRow& row, Callback cb) {
  Exchange(
      alive_, Get("/contacts/unblock/" + std::to_string(row.friend_id)), kDeleteBlack,
      [row](const Value&) {
        Use<NewFriendModel>().DeleteBlack(row.id);
        Chat().UpdateFriendInfo(row.friend_id, 0);
        return true;
      },
      std::move(cb),
      // The chat server hears of an unblock that the service made while its answer was lost.
      FetchTheListsAgain(*this, [row] {
        if (!Use<NewFriendModel>().HasBlack(Value(row.friend_id)))
          Chat().UpdateFriendInfo(row.friend_id, 0);
      }));
}

void NewFriendController::RequestAddBlackByUserid(std::int64_t userId, Callback cb) {
  std::weak_ptr<int> alive = alive_;
  Exchange(
      alive_, WithBody("PUT", "/contacts/block/" + std::to_string(userId), Record{}), kHandleApply,
      [userId](const Value&) {
        Toast(host::L("拉黑请求处理成功"));
        Use<NewFriendModel>().DeleteFriendByUser(userId);
        Chat().UpdateFriendInfo(userId, 1);
        Chat().RemovePrivate(userId);
        return true;
      },
      [this, alive, cb](bool ok) {
        if (cb) cb(ok);
        if (ok && !alive.expired()) RequestBlackList();
      });
}

}  // namespace tovimar::lumiko
