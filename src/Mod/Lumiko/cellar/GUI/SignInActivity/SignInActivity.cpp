/*
 * Holds two sign-in calendars for the signed-in user, the cycle one in `DataModel` and the
 * festival one in `festivalDays_` with its count, and shows either in one window. Answers from the
 * service write that state, and a refresh of the open page then redraws its rows through
 * `FillMain`. A sign-in that is accepted moves the held counts on by itself and shows the day's
 * reward, while one that is not goes through `NotSigned`, which decides whether and when to fetch
 * again. `FollowUser` empties the state when another user signs in, so it has to run before held
 * data is read. Handlers test `alive_` before they touch the object.
 */
#include "Mod/Lumiko/cellar/GUI/SignInActivity/SignInActivity.h"

#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/GUI/EduMall/EduMall.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Log.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "SignInActivity";
constexpr int kZOrder = 31;
constexpr char kPages[] = "Mod/Lumiko/cellar/GUI/SignInActivity/";
// The pace shared by the three repeating requests, `back_`, `listBack_` and `daysBack_`.
constexpr std::chrono::seconds kAskAgainEvery{10};

struct PageParams {
  std::string_view name;
  std::string_view file;
};
constexpr PageParams kPageParams[] = {{SignInActivity::kDayPage, "SignInDay.html"},
                                      {SignInActivity::kNewYearPage, "SignInNewYear.html"},
                                      {SignInActivity::kTipPage, "SignInTip.html"}};

// A name that the table does not know still opens a window, with the day page's file but under its
// own window name. "new_year" gives SignInNewYear.html in a window named SignInActivity_new_year.
ShowRecord Filling(std::string_view name) {
  const auto found = std::ranges::find(kPageParams, name, &PageParams::name);
  const std::string_view file = found == std::end(kPageParams) ? "SignInDay.html" : found->file;
  return {.url = fmt::format("{}{}", kPages, file),
          .alignment = "_fi",
          .zorder = kZOrder,
          .name = fmt::format("SignInActivity_{}", name)};
}

/// The service's words for a failure; a request without an answer has told of it already, and one
/// that asks again by itself tells nothing.
void Red(const api::Rejection& rejection) {
  if (rejection.response.config.quiet) return;
  // The message in the answer's body goes before the rejection's own text, and when both are empty
  // no toast appears.
  const auto message = rejection.response.data["message"].ToText();
  const std::string text = message && !message->empty() ? *message : rejection.error;
  if (!text.empty()) Utils::Toast(text, "#FF0000");
}

/// The service's `code`, where a success status can still carry a refusal.
bool Accepted(const api::Response& response) {
  // A missing `code` counts as accepted. Status 200 with code 200 passes, while status 200 with
  // code 403, or with a code that is no number, is a refusal.
  const Value& code = response.data["code"];
  return response.status == 200 && (code.IsNil() || code.ToInteger() == 200);
}

std::string Text(const Value& value) { return value.ToText().value_or(""); }

/// The count of days signed that a sign-in's answer gives, the day just signed among them.
std::optional<std::int64_t> SignedDay(const api::Response& response) {
  // A count of 0 is treated like a missing one, because the day just signed must be in it. Callers
  // then fall back on their own count plus one.
  const auto day = response.data["data"]["sign_count"].ToInteger();
  if (day && *day > 0) return day;
  return std::nullopt;
}

// The page receives these words as a row's `state`. `FillMain` writes the same three for festival
// rows without calling this, so a changed word has to change in both places.
std::string StateName(SignInActivity::SignType state) {
  switch (state) {
    case SignInActivity::SignType::Signed:
      return "signed";
    case SignInActivity::SignType::Signin:
      return "signin";
    case SignInActivity::SignType::NotSign:
      break;
  }
  return "notsign";
}

// The popup's list is replaced, not added to, so it shows this one present alone. A present
// without a count is shown as one.
void ShowPresent(const Value& icon, const Value& name, const Value& num) {
  EduMall& mall = Use<EduMall>();
  mall.payPresents = {{.icon_url = icon.ToText().value_or(""),
                       .name = name.ToText().value_or(""),
                       .num = num.ToText().value_or("1")}};
  mall.ShowpagePresent();
}

}  // namespace

void SignInActivity::Register(Lifetime& owner) {
  auto& filters = Use<host::Filters>();
  auto& self = Use<SignInActivity>();
  owner.Keep(
      filters.AddFilter("SignInActivity.GetDataModel", [&self] { return self.DataModelValue(); }));
  owner.Keep(
      filters.AddFilter("SignInActivity.refreshFlag", [&self] { return self.refreshFlag_; }));
  owner.Keep(filters.AddFilter("SignInActivity.OnInit", [&self](Args arguments) {
    // The callback is copied out of the arguments because the answer may come after this filter
    // has returned. It receives the record of `DataModelValue`, not the `Calendar`, and an
    // argument that is no function still lets the fetch run.
    const Value callback = arguments[0];
    self.OnInit([&self, callback](const Calendar&) {
      if (callback.IsFunction()) callback.Call({self.DataModelValue()});
    });
  }));
  owner.Keep(filters.AddFilter("SignInActivity.GetItems", [&self](Args arguments) {
    return self.GetItems(arguments[0].IsTruthy());
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.HUD.ClickNewYearSignin", [&self] {
    // The page is chosen from the calendar already held: type 1 opens the festival page, any other
    // type or no calendar at all the day page. The fetch below only refreshes that window and does
    // not switch it to the other page.
    const auto& model = self.GetDataModel();
    self.Showpage(model && model->type == 1 ? kNewYearPage : kDayPage);
    // The day may have turned since the calendar came: the page shows it as it stands now.
    self.RequestSignData([&self](const Calendar&) {
      if (self.windowMain_) self.windowMain_->Refresh();
    });
  }));
}

// The one place where a change of user is noticed. Requests under way are not cancelled here:
// their handlers keep the `asked` id they started with and drop the answer when it no longer
// equals `owner_`.
void SignInActivity::FollowUser() {
  const auto user = Use<host::UserRecord>().id;
  if (user == owner_) return;
  owner_ = user;
  // Timers stop along with the data, or a repeat begun for the former user would go on under the
  // new one.
  back_.Stop();
  listBack_.Stop();
  daysBack_.Stop();
  DataModel.reset();
  festivalDays_ = {};
  festivalDaysCame_ = festivalDaysMissing_ = false;
  festivalSignCount_ = 0;
  festivalTodaySigned_ = false;
}

// The reference is to the member itself, so a later answer or a change of user alters what it
// shows. Take a copy of whatever must outlast that.
const std::optional<SignInActivity::Calendar>& SignInActivity::GetDataModel() {
  FollowUser();
  return DataModel;
}

const std::vector<SignInActivity::Day>& SignInActivity::GetSignList() {
  // A reference is returned, so the empty list has to outlive the call, hence the static.
  static const std::vector<Day> kNone;
  const auto& model = GetDataModel();
  return model ? model->signlist : kNone;
}

Value SignInActivity::DataModelValue() {
  // The day list with its states is left out of the record. A reader of the filter gets the count,
  // the today flag and the raw rewards instead.
  const auto& model = GetDataModel();
  if (!model) return {};
  return Record{{"start_date", model->start_date},
                {"end_date", model->end_date},
                {"type", model->type},
                {"sign_count", model->sign_count},
                {"today_signed", model->today_signed},
                {"total_count", model->total_count},
                {"rewards", model->rewards}};
}

void SignInActivity::RequestSignData(std::function<void(const Calendar&)> callback) {
  FollowUser();
  std::weak_ptr<int> alive = alive_;
  const auto asked = owner_;
  Use<api::BaseRequest>()
      .Get("/circle-sign/list")
      .Done(
          [this, alive, asked, callback](const api::Response& response) {
            // The token is tested before anything that reaches through `this`, since the handler
            // may run after the object is gone. Another success status than 200 leaves the held
            // calendar as it was.
            if (alive.expired() || response.status != 200) return;
            FollowUser();
            // An answer for the user signed in before is of no use to this one.
            if (asked != owner_) return;
            const Value& data = response.data["data"];
            // This replaces the whole calendar and leaves `signlist` empty, so `UpdateSignList`
            // must run before the callback or a refresh reads the days.
            DataModel = Calendar{.start_date = data["start_date"],
                                 .end_date = data["end_date"],
                                 .type = data["type"].ToInteger().value_or(0),
                                 .sign_count = data["sign_count"].ToInteger().value_or(0),
                                 .today_signed = data["today_signed"].IsTruthy(),
                                 .total_count = data["total_count"].ToInteger().value_or(0),
                                 .rewards = data["rewards"]};
            listBack_.Stop();
            UpdateSignList();
            if (callback) callback(*DataModel);
          },
          [this, alive, asked, callback](const api::Rejection& rejection) {
            if (alive.expired()) return;
            Red(rejection);
            // Without a first calendar the HUD shows no sign-in button: it is asked for again,
            // for the same caller, once the service answers. One that it refuses is not asked
            // again: the refusal would come at once, as often as it is asked.
            const int status = rejection.response.status;
            // Status 404 is a refusal and ends both repeats, while 0 (no answer) and 503 go on to
            // the lines below.
            if (status != 0 && status < 500) {
              listBack_.Stop();
              back_.Stop();
              return;
            }
            // With a calendar in hand there is something to show, so no repeat starts for it. When
            // the repeat's own request fails it ends here as well, because the timer is already
            // active.
            if (DataModel || listBack_.IsActive()) return;
            listBack_.Start(
                [this, asked, callback] {
                  FollowUser();
                  if (DataModel || asked != owner_) return listBack_.Stop();
                  RequestSignData(callback);
                },
                kAskAgainEvery);
          });
}

void SignInActivity::UpdateSignList() {
  if (DataModel) UpdateSignList(*DataModel);
}

// Rebuilds the list from scratch, so it can be called after each change of the count or the flag.
// With a total of 7, a count of 3 and today not signed, days 1 to 3 are signed, day 4 is signable
// and 5 to 7 are not signed. With today signed, day 4 is not signable either. A total of 0 gives
// an empty list.
void SignInActivity::UpdateSignList(Calendar& model) {
  model.signlist.clear();
  for (std::int64_t i = 1; i <= model.total_count; ++i) {
    // Rewards are keyed by the day number as text, counted from 1, and the day's reward is the
    // entry "1" under it. The fields read below have fallbacks for a day without one.
    const Value& reward = model.rewards[std::to_string(i)]["1"];
    const SignType state = i <= model.sign_count                              ? SignType::Signed
                           : !model.today_signed && i == model.sign_count + 1 ? SignType::Signin
                                                                              : SignType::NotSign;
    model.signlist.push_back({.index = i,
                              .state = state,
                              .type = reward["type"].ToInteger().value_or(1),
                              .prop_id = reward["prop_id"],
                              .prop_count = reward["prop_count"],
                              .prop_icon_url = Text(reward["prop_icon_url"]),
                              .prop_name = Text(reward["prop_name"]),
                              .item_name = Text(reward["item_name"]),
                              .item_path = Text(reward["item_path"])});
  }
}

void SignInActivity::Showpage(std::optional<std::string> pageName) {
  // The member is emptied before the window closes, so code that runs during the close finds no
  // main window instead of one half closed.
  if (windowMain_) std::exchange(windowMain_, std::nullopt)->CloseWindow();
  // Without a name the current page is opened anew, which is how `SignInDay` redraws the calendar.
  if (pageName) curPageName_ = std::move(*pageName);
  windowMain_ = AdaptWindow::QuickWindow(Filling(curPageName_));
  // Asked once the page is there, which an answer that did not come tells of.
  if (curPageName_ == kNewYearPage) GetItems(true);
  const auto page = windowMain_->GetPage();
  if (!page) return;
  page->On("sign_day", [this] { SignInDay(); });
  page->On("sign_new_year", [this] { SignIn(); });
  page->On("show_tip", [this] { ShowTipPage(); });
  page->On("open_month", [this] {
    // The month's calendar lies lower than this page.
    if (windowMain_) std::exchange(windowMain_, std::nullopt)->CloseWindow();
    host::ApplyFilters("Mod.Lumiko.GUI.SignInPage.ShowPage", {true});
  });
  page->On("close_signin", [this] {
    if (windowMain_) std::exchange(windowMain_, std::nullopt)->CloseWindow();
  });
  // The page keeps this handler, so holding the page itself in it would make a cycle that keeps
  // the page alive. The weak pointer avoids that.
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    if (const auto shown = weak.lock()) FillMain(*shown);
  });
}

// Sets the rows of both calendars whichever page is open, so one refresh handler serves both. It
// reads only what is held and sends no request.
void SignInActivity::FillMain(host::Page& page) {
  List days;
  for (const Day& day : GetSignList()) {
    // A skin is named by `item_name`, other rewards by `prop_name`.
    const bool skin = day.type == 2;
    days.emplace_back(Record{{"index", day.index},
                             {"label", fmt::format("第{}天", day.index)},
                             {"state", StateName(day.state)},
                             {"signable", day.state == SignType::Signin},
                             {"icon", day.prop_icon_url},
                             {"name", skin ? day.item_name : day.prop_name},
                             {"count", fmt::format("x{}", day.prop_count.ToText().value_or("1"))}});
  }
  page.SetValue("dayRows", std::move(days));
  const auto& model = GetDataModel();
  page.SetValue("period",
                model ? fmt::format("{} 至 {}", Text(model->start_date), Text(model->end_date))
                      : std::string());
  page.SetValue("signed_text", model ? fmt::format("已签到{}天", model->sign_count) : "");

  List festival;
  std::int64_t index = 0;
  for (const Value& entry : festivalDays_.Items()) {
    ++index;
    // The same rule as in `UpdateSignList`, worked out on each draw from the two festival fields.
    // With a count of 2 and today not signed, days 1 and 2 are signed and day 3 is signable. Once
    // today is signed, no day is.
    const bool signedDay = index <= festivalSignCount_;
    const bool signable = !signedDay && !festivalTodaySigned_ && index == festivalSignCount_ + 1;
    // The icon comes from the first of the day's props. The name does too up to day 6, but from
    // day 7 on it comes from `prop`, which matches the turn to a skin in `ShowPresents`.
    const Value& first = entry["props"].At(0);
    festival.emplace_back(
        Record{{"index", index},
               {"label", fmt::format("第{}天", index)},
               {"state", signedDay  ? "signed"
                         : signable ? "signin"
                                    : "notsign"},
               {"signable", signable},
               {"icon", Text(first["prop_icon_url"])},
               {"name", index >= 7 ? Text(entry["prop"]["prop_name"]) : Text(first["prop_name"])},
               {"count", fmt::format("x{}", entry["prop_num"].ToText().value_or("1"))}});
  }
  page.SetValue("festivalRows", std::move(festival));
  // Days that did not come are not shown as none signed.
  page.SetValue("festival_signed_text", festivalDaysMissing_ && !festivalDaysCame_
                                            ? host::L("签到记录暂时获取不到，请稍后再试")
                                            : fmt::format("已签到{}天", festivalSignCount_));
}

void SignInActivity::ShowTipPage() {
  // The tip has a window of its own and leaves `curPageName_` alone, so the calendar stays open
  // and a later `Showpage()` still opens the calendar's page.
  if (windowTip_) std::exchange(windowTip_, std::nullopt)->CloseWindow();
  windowTip_ = AdaptWindow::QuickWindow(Filling(kTipPage));
  if (const auto page = windowTip_->GetPage()) {
    page->On("close_tip", [this] {
      if (windowTip_) std::exchange(windowTip_, std::nullopt)->CloseWindow();
    });
  }
}

// The image's prefix decides before the page does, so a "comm_" image comes from the common1 atlas
// on whichever page it is used.
std::string SignInActivity::GetIcon(std::string_view imageName) const {
  if (imageName.starts_with("comm_")) return atlas::GetIconUrl("common1", imageName);
  if (imageName.starts_with("login_")) return atlas::GetIconUrl("newlogin", imageName);
  // Both calendars draw from the festival atlas; the tip page has none of its own.
  static constexpr std::pair<std::string_view, std::string_view> imageParams[] = {
      {kNewYearPage, "newyear"}, {kDayPage, "newyear"}};
  for (const auto& [page, area] : imageParams) {
    if (page == curPageName_) return atlas::GetIconUrl(area, imageName);
  }
  return atlas::GetIconUrl("newyear", imageName);
}

void SignInActivity::SignInDay() {
  std::weak_ptr<int> alive = alive_;
  const auto asked = owner_;
  Use<api::BaseRequest>()
      .Post("/circle-sign/sign", Record{})
      .Done(
          [this, alive, asked](const api::Response& response) {
            if (alive.expired()) return;
            if (!Accepted(response)) {
              Red({.response = response});
              return NotSigned(response);
            }
            refreshFlag_ = true;
            FollowUser();
            if (!DataModel || asked != owner_) return;
            // The day that the service signed, which is not the next of the page's when a night
            // has passed since the page came and broke the cycle.
            DataModel->sign_count = SignedDay(response).value_or(DataModel->sign_count + 1);
            // The count may go down here: with 5 held and a broken cycle the service answers 1,
            // and day 1 is the one rewarded and shown as signed. Without a count in the answer, 5
            // becomes 6. The flag has to be set as well, or the rebuilt list would offer the
            // following day at once.
            DataModel->today_signed = true;
            ShowPresentsDay(DataModel->sign_count);
            UpdateSignList();
            // The calendar shows the new states when it is still open; one that the child closed
            // before the answer came stays closed, and the reward alone tells of the day.
            if (windowMain_ && windowMain_->IsVisible()) Showpage();
          },
          [this, alive](const api::Rejection& rejection) {
            if (alive.expired()) return;
            Red(rejection);
            NotSigned(rejection.response);
          });
}

// Three cases by status. With 0 the outcome is unknown and the calendars are asked for repeatedly.
// Below 500, which includes a 200 whose `code` refuses, they are fetched once right away. From 500
// on nothing is fetched.
void SignInActivity::NotSigned(const api::Response& response) {
  if (response.status == 0) {
    // The service may have signed the day and paid its reward all the same.
    CommonFunc::GetServerMoneyWhenBack();
    const auto asked = owner_;
    // A timer apart from `listBack_`, which stops as soon as any calendar is held. Here one
    // usually is held and may be behind, so only a fresh answer, a refusal or a change of user
    // ends the repeat.
    back_.Start(
        [this, asked] {
          FollowUser();
          if (asked != owner_) return back_.Stop();
          Reload();
        },
        kAskAgainEvery);
    return;
  }
  if (response.status < 500) Reload();
}

void SignInActivity::Reload() {
  // The callback runs only after a successful answer, so `back_` goes on through failures that
  // brought none.
  RequestSignData([this](const Calendar&) {
    back_.Stop();
    if (windowMain_) windowMain_->Refresh();
  });
  // Sent outside the callback, so a cycle calendar that fails does not hold back the festival's
  // days.
  GetItems(true);
}

// `signCount` counts from 1, so day 1 is `list[0]`. `ShowPresents`, its festival counterpart,
// takes a number that counts from 0.
void SignInActivity::ShowPresentsDay(std::int64_t signCount) {
  const auto& list = GetSignList();
  // A count beyond the calendar has no day and so no reward to show.
  if (signCount < 1 || signCount > static_cast<std::int64_t>(list.size())) {
    return log::Warn(kTag, "no day {} in a calendar of {}", signCount, list.size());
  }
  const Day& day = list[static_cast<std::size_t>(signCount - 1)];
  // A skin returns before the wallet is fetched, as it is no currency.
  if (day.type == 2) return ShowSkin(day.item_path, day.item_name);
  // The service has credited the day's reward.
  CommonFunc::GetServerMoney();
  ShowPresent(day.prop_icon_url, day.prop_name, day.prop_count);
}

void SignInActivity::ShowSkin(const std::string& itemPath, const std::string& itemName) {
  const Value skins = List{Record{{"item_path", itemPath}, {"item_name", itemName}}};
  // Asked first because the popup belongs to another part, which registers the filter only when it
  // is there.
  if (Use<host::Filters>().HasFilter("Mod.Lumiko.ShareSkin.ShowPage")) {
    host::ApplyFilters("Mod.Lumiko.ShareSkin.ShowPage", {skins, 2});
    return;
  }
  // Until the skin popup is there, the skin is shown as a received item.
  ShowPresent("", itemName, 1);
}

void SignInActivity::SignIn() {
  // Runs before `before` and `asked` are taken, so that both belong to the user who presses now.
  FollowUser();
  std::weak_ptr<int> alive = alive_;
  // Kept from the moment of the press. If a reload raises the held count from 3 to 4 before the
  // answer arrives, the fallback still gives day 4 and not 5.
  const std::int64_t before = festivalSignCount_;
  const auto asked = owner_;
  Use<api::BaseRequest>()
      .Post("/new-year-activities/sign-in", Record{})
      .Done(
          [this, alive, before, asked](const api::Response& response) {
            if (alive.expired()) return;
            if (!Accepted(response)) {
              Red({.response = response});
              return NotSigned(response);
            }
            refreshFlag_ = true;
            FollowUser();
            // The day and its reward are of the one who pressed, not of who signed in since.
            if (asked != owner_) return;
            // The day that the service signed: another device may have signed one since the
            // page's days came.
            const std::int64_t day = SignedDay(response).value_or(before + 1);
            // The held count and flag change before the refresh below, which draws the festival
            // rows from them.
            festivalSignCount_ = day;
            festivalTodaySigned_ = true;
            // Day 3 is entry 2 of the days, so the number handed over is one less than the day.
            ShowPresents(day - 1);
            Use<MainUIButtons>().show_common_left_ui();
            if (windowMain_) windowMain_->Refresh();
          },
          [this, alive](const api::Rejection& rejection) {
            if (alive.expired()) return;
            Red(rejection);
            NotSigned(rejection.response);
          });
}

void SignInActivity::ShowPresents(std::int64_t signCount) {
  // Without the flag this reads the held days and sends no request.
  const Value& entry = GetItems().At(static_cast<std::size_t>(signCount));
  if (entry.IsNil()) return log::Warn(kTag, "no festival day {}", signCount + 1);
  // Entry 6 is day 7, from which on the reward is shown as a skin.
  if (signCount >= 6) {
    return ShowSkin(Text(entry["item_path"]), Text(entry["prop"]["prop_name"]));
  }
  CommonFunc::GetServerMoney();
  const Value& first = entry["props"].At(0);
  ShowPresent(first["prop_icon_url"], first["prop_name"], entry["prop_num"]);
}

// What is returned is the member itself, with or without the flag, so a caller that keeps the
// reference reads whichever days came last. A page gets newly loaded days through its refresh, not
// through this value.
const Value& SignInActivity::GetItems(bool flag) {
  FollowUser();
  if (!flag) return festivalDays_;
  std::weak_ptr<int> alive = alive_;
  const auto asked = owner_;
  Use<api::BaseRequest>()
      .Get("/new-year-activities/sign-in")
      .Done(
          [this, alive, asked](const api::Response& response) {
            if (alive.expired() || asked != owner_) return;
            if (!Accepted(response)) {
              Red({.response = response});
              return DaysMissing(false);
            }
            const Value& data = response.data["data"];
            festivalDays_ = data["days"];
            // The service's count and flag replace those that `SignIn` moved on by itself, so a
            // day signed on another device shows up too.
            festivalSignCount_ = data["sign_count"].ToInteger().value_or(0);
            festivalTodaySigned_ = data["today_signed"].IsTruthy();
            festivalDaysCame_ = true;
            festivalDaysMissing_ = false;
            daysBack_.Stop();
            if (windowMain_) windowMain_->Refresh();
          },
          [this, alive, asked](const api::Rejection& rejection) {
            if (alive.expired() || asked != owner_) return;
            const int status = rejection.response.status;
            // With 403 the user is told and no repeat follows. With 0 or 503 no toast is shown
            // from here, and the page's own text tells of the missing days.
            const bool refused = status != 0 && status < 500;
            if (refused) Red(rejection);
            DaysMissing(!refused);
          });
  return festivalDays_;
}

void SignInActivity::DaysMissing(bool askAgain) {
  // Matters to the page only while `festivalDaysCame_` is false. Days that came earlier stay on
  // show when a later request fails.
  festivalDaysMissing_ = true;
  // Days that the service refused are not asked for again while the page is open.
  if (!askAgain) daysBack_.Stop();
  if (!windowMain_ || curPageName_ != kNewYearPage) return;
  windowMain_->Refresh();
  // A repeat is started only for an open festival page that has no days yet. The check for an
  // active timer keeps each failed repeat from starting it anew.
  if (!askAgain || festivalDaysCame_ || daysBack_.IsActive()) return;
  daysBack_.Start(
      [this] {
        // Closing the window or moving to the day page does not stop the timer directly. It
        // notices on its next turn and ends itself.
        if (festivalDaysCame_ || !windowMain_ || curPageName_ != kNewYearPage) {
          return daysBack_.Stop();
        }
        GetItems(true);
      },
      kAskAgainEvery);
}

}  // namespace tovimar::lumiko
