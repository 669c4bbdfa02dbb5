/*
 * Shows a sign-in calendar of `kDays` days, signs the current day and presents its reward. The
 * service's log is held in `DataModel`, `UpdateSignList` derives the day states from it, and
 * `Fill` draws them whenever the page refreshes. Both requests go through `Request`, which drops
 * answers meant for a former user or a destroyed object. When no answer comes, `again_` repeats
 * the log request for as long as the page is open and the log is missing or stale.
 */
#include "Mod/Lumiko/cellar/GUI/SignInNewInvite/SignInNewInvite.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/Common/CommonReward.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Log.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "SignInNewInvite";
/// The skin's share popup, answered once that part is there.
constexpr char kShareSkin[] = "Mod.Lumiko.ShareSkin.ShowPage";
constexpr std::int64_t kSkinObtained = 2;
// Prop ids up to this one are shown as received items after the wallet is fetched, and higher ones
// go to the skin popup.
constexpr std::int64_t kLastCurrency = 4;

/// The service's refusals arrive as failures with its message. A retry that fails again, as the
/// open page asks while the service is away, tells nothing new.
void RedMessage(const api::Response& response) {
  api::ToastFailure(response, response.data["message"].TextOr(host::L(api::kUnreachableNotice)),
                    host::kNoticeRed);
}

/// Status 200 counts unless a `code` in it refuses; another success status changes nothing. An
/// answer that comes after another user has signed in is dropped.
void Request(const std::weak_ptr<int>& alive, std::string url,
             std::function<void(const Value& data)> onAnswer,
             std::function<void(int status)> onFailure = {}) {
  // The user is noted when the request is made, and the answer counts only if the same user is
  // still signed in when it comes.
  const auto asker = Use<host::UserRecord>().id;
  const auto current = [alive, asker] {
    return !alive.expired() && Use<host::UserRecord>().id == asker;
  };
  Use<api::BaseRequest>()
      .Get(std::move(url))
      .Done(
          [current, onAnswer, onFailure](const api::Response& response) {
            if (!current()) return;
            const Value& code = response.data["code"];
            // The failure handler gets the status, 200 here, and not the code. Callers can thus
            // tell a refusal from the 0 of a request without an answer, which alone makes them ask
            // again.
            if (response.status == 200 && !code.IsNil() && code.ToInteger() != 200) {
              RedMessage(response);
              if (onFailure) onFailure(response.status);
              return;
            }
            if (response.status == 200) return onAnswer(response.data["data"]);
            log::Info(kTag, "{} answered {}", response.config.url, response.status);
          },
          [current, onFailure](const api::Rejection& rejection) {
            // A dropped failure does not reach `onFailure` either, so whatever a caller set for
            // the time of the request has to be cleared elsewhere, as `FollowUser` does.
            if (!current()) return;
            RedMessage(rejection.response);
            if (onFailure) onFailure(rejection.response.status);
          });
}

}  // namespace

void SignInNewInvite::FollowUser() {
  const auto user = Use<host::UserRecord>().id;
  if (user == owner_) return;
  owner_ = user;
  DataModel.reset();
  // The handlers of a sign-in under way for the former user will not run, so `signing_` is cleared
  // here. Otherwise the new user's button would stay dead.
  logStale_ = signing_ = false;
}

void SignInNewInvite::ShowInviteepage() {
  FollowUser();
  RequestSignData();
  if (windowMain) std::exchange(windowMain, std::nullopt)->CloseWindow();
  windowMain = AdaptWindow::QuickWindow(invitee);
  const auto page = windowMain->GetPage();
  if (!page) return;
  pageCtrl_ = page;
  page->On("close", [this] {
    // Stops the repeat at once, without waiting for its next turn to find the page closed.
    again_.Stop();
    if (windowMain) std::exchange(windowMain, std::nullopt)->CloseWindow();
  });
  page->On("sign_today", [this] { SignInInvite(); });
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    if (const auto shown = weak.lock()) Fill(*shown);
  });
}

// Also draws a page whose log has not come: no rows, `loaded` false, and `missing` true only after
// a request has failed. A failed refresh of a log already held is not reported as missing.
void SignInNewInvite::Fill(host::Page& page) {
  List days;
  bool signable = false;
  for (const Day& day : GetSignList().value_or(std::vector<Day>{})) {
    signable = signable || day.state == Signin;
    days.emplace_back(Record{{"index", day.index},
                             {"state", static_cast<std::int64_t>(day.state)},
                             {"prop_id", day.prop_id},
                             {"prop_count", day.prop_count},
                             {"prop_icon_url", day.prop_icon_url},
                             {"prop_name", day.prop_name},
                             {"item_path", day.item_path},
                             {"signed", day.state == Signed},
                             {"today", day.state == Signin},
                             {"title", host::L("第{}天", day.index)}});
  }
  page.SetValues({{"dayRows", std::move(days)},
                  {"signable", signable},
                  {"loaded", DataModel.has_value()},
                  {"missing", !DataModel && logFailed_},
                  {"signed_count", DataModel ? DataModel->sign_count : 0}});
}

void SignInNewInvite::RequestSignData() {
  FollowUser();
  Request(
      alive_, "/together/sign/log",
      [this](const Value& data) {
        // Only the raw log is stored here. `UpdateSignList` has to follow before the refresh, as
        // `signlist` starts empty.
        DataModel = Log{.sign_count = data["days"].ToInteger().value_or(0),
                        .rewards = data["lists"].Items(),
                        .today_signed = data["is_sign"].ToInteger().value_or(0)};
        UpdateSignList();
        logFailed_ = logStale_ = false;
        again_.Stop();
        if (const auto page = pageCtrl_.lock()) page->Refresh(0ms);
      },
      [this](int status) {
        logFailed_ = true;
        const auto page = pageCtrl_.lock();
        // With no open page there is nobody to show the log to, so neither a refresh nor a repeat
        // is started.
        if (!page || !page->IsOpen()) return;
        page->Refresh(0ms);
        // Only a request that found no service is asked again: a refusal would be refused again.
        if (status == 0) AskLogAgainWhenBack();
      });
}

void SignInNewInvite::AskLogAgainWhenBack() {
  if (again_.IsActive()) return;
  again_.Start(
      [this] {
        const auto shown = pageCtrl_.lock();
        // A held log is not enough to stop while `logStale_` is set: after a sign-in without an
        // answer the repeat goes on until a fresh log clears the flag.
        if ((DataModel && !logStale_) || !shown || !shown->IsOpen()) return again_.Stop();
        RequestSignData();
      },
      std::chrono::seconds{10});
}

// With a count of 2 and today not signed, days 1 and 2 are signed, day 3 is today's and later ones
// are not signed. With `today_signed` at 1, day 3 is not signable either. Presents are matched by
// position, day 1 with `rewards[0]`.
void SignInNewInvite::UpdateSignList() {
  if (!DataModel) return;
  Log& log = *DataModel;
  log.signlist.clear();
  for (std::int64_t i = 1; i <= kDays; ++i) {
    SignType state = NotSign;
    if (i <= log.sign_count) {
      state = Signed;
    } else if (log.today_signed != 1 && i == log.sign_count + 1) {
      state = Signin;
    }
    // A shorter list of presents leaves the later days without one.
    const Value present = static_cast<std::size_t>(i) <= log.rewards.size()
                              ? log.rewards[static_cast<std::size_t>(i) - 1]
                              : Value(Record{});
    log.signlist.push_back({.index = i,
                            .state = state,
                            .prop_id = present["prop_id"],
                            .prop_count = present["pre_num"],
                            .prop_icon_url = present["prop_icon_url"],
                            .prop_name = present["prop"]["prop_name"],
                            .item_path = present["prop"]["item_path"]});
  }
}

std::optional<std::vector<SignInNewInvite::Day>> SignInNewInvite::GetSignList() {
  FollowUser();
  if (!DataModel) return std::nullopt;
  // The caller gets a copy, so its list stays as it was when the log is replaced.
  return DataModel->signlist;
}

void SignInNewInvite::SignInInvite() {
  FollowUser();
  // A second press while the first is under way sends nothing.
  if (signing_) return;
  signing_ = true;
  Request(
      alive_, "/together/sign",
      [this](const Value& data) {
        signing_ = false;
        if (!DataModel) return;
        const auto day = data["day_num"].ToInteger();
        // The present is looked up by the day that the service names. Without a `day_num` no
        // present is shown, but the calendar still moves on.
        if (day) ShowPresentsDay(*day);
        // Flag and count change together before the list is rebuilt. Going from 2 to 3 with the
        // flag left at 0 would offer day 4 on the same day.
        DataModel->today_signed = 1;
        DataModel->sign_count += 1;
        UpdateSignList();
        if (const auto page = pageCtrl_.lock()) page->Refresh(0ms);
      },
      [this](int status) {
        signing_ = false;
        // A refusal has already been shown by `Request` and leaves the calendar unchanged.
        if (status != 0) return;
        // No answer: the service may have signed the day and credited its present all the same.
        // Its log and its wallet say so once it answers again.
        logStale_ = true;
        CommonFunc::GetServerMoneyWhenBack();
        AskLogAgainWhenBack();
      });
}

void SignInNewInvite::ShowPresentsDay(std::int64_t day) {
  // Days count from 1. One outside the list is passed over, so the index below stays in range.
  if (!DataModel || day < 1 || static_cast<std::size_t>(day) > DataModel->signlist.size()) return;
  const Day present = DataModel->signlist[static_cast<std::size_t>(day) - 1];
  // A present without an id reads as 0 and so takes the currency path.
  const std::int64_t id = present.prop_id.ToInteger().value_or(0);
  if (id <= kLastCurrency) {
    // The service has credited the day's present.
    CommonFunc::GetServerMoney();
    Use<CommonReward>().ShowPage(List{Record{{"thumbnail", present.prop_icon_url},
                                             {"name", present.prop_name},
                                             {"category", 1},
                                             {"count", present.prop_count}}});
    return;
  }
  // Without the popup the skin is only logged, and the signed day stands all the same.
  if (!Use<host::Filters>().HasFilter(kShareSkin)) {
    return log::Info(kTag, "no skin popup to show {} in", present.prop_name.TextOr());
  }
  host::ApplyFilters(
      kShareSkin, {List{Record{{"item_path", present.item_path}, {"item_name", present.prop_name}}},
                   kSkinObtained});
}

}  // namespace tovimar::lumiko
