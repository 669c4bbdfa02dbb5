/*
 * Shows the sign-in calendar and its reward popup from state that blocking requests load. ShowPage
 * sets the date first, because the cells are laid out from it, then loads cards, signed days and
 * rewards and opens the window; `Fill` copies the state to the page on each refresh. A press goes
 * to SetSignin, retroactive or SetAward, and Done or NotDone decides whether Refetch loads it all
 * again. `calendarMissing`, `awardsMissing` and `monthUnheard_` mark what is not known and keep
 * the `again_` timer running.
 */
#include "Mod/Lumiko/cellar/GUI/SignIn/SignInPage.h"

#include <algorithm>

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/Tips/Tips.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"

namespace tovimar::lumiko {
namespace {

// Lower than the popup's order, so that a reward opens above the calendar.
constexpr int kCalendarZOrder = 21;
constexpr int kPopupZOrder = 30;
constexpr std::chrono::seconds kAskAgainEvery{60};

/// The payload of a blocking request whose answer's `code` is 200.
std::optional<Value> Payload(const api::Response& response) {
  // An answer without a `code` fails this test as well. Callers take the empty result as "not
  // known", which differs from a payload that holds nothing.
  if (response.data["code"].ToInteger() != 200) return std::nullopt;
  return response.data["data"];
}

api::Response Ask(std::string method, std::string url, Value data = {}) {
  return api::SendAndWait(
      {.method = std::move(method), .url = std::move(url), .data = std::move(data)});
}

/// The day of a "yyyy-MM-dd" text: the number from the ninth character on.
std::int64_t DayOf(const Value& date) {
  const std::string text = date.TextOr();
  // A text ending in "-07" gives 7. A text too short or without a number gives 0, which lies
  // before every first day, so CellOf finds no cell and the entry is skipped.
  if (text.size() < 9) return 0;
  return Value(text.substr(8)).ToInteger().value_or(0);
}

std::string Message(const api::Response& response) { return response.data["message"].TextOr(); }

/// The service's words for an action it did not take; nothing without an answer, which the
/// request has told of.
std::optional<std::string> Refusal(const api::Response& response) {
  std::string message = Message(response);
  if (response.status == 0 || message.empty()) return std::nullopt;
  return message;
}

}  // namespace

void SignInPage::Register(Lifetime& owner) {
  auto& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("Mod.Lumiko.GUI.SignInPage.ShowPage", [](Args arguments) {
    Use<SignInPage>().ShowPage(arguments[0].IsNil() || arguments[0].IsTruthy());
  }));
}

std::int64_t SignInPage::FirstDay() const {
  const std::int64_t today = Value(day).ToInteger().value_or(0);
  // The cells end with today, but never begin before the 1st. Were `kCells` 7, day 10 would start
  // at 4 (10 - 7 + 1), and day 3 at 1, with the last cells after today.
  return std::max<std::int64_t>(1, today - static_cast<std::int64_t>(kCells) + 1);
}

// Takes a day of the month, not a position, and gives null for a day outside the cells, which
// callers must check.
SignInPage::Cell* SignInPage::CellOf(std::int64_t date) {
  const std::int64_t index = date - FirstDay();
  if (index < 0 || index >= static_cast<std::int64_t>(kCells)) return nullptr;
  return &signin_data[static_cast<std::size_t>(index)];
}

// Clears signed marks and rewards together, so it has to run after `day` is set and before either
// is filled in.
void SignInPage::initData() {
  const std::int64_t first = FirstDay();
  for (std::size_t i = 0; i < kCells; ++i)
    signin_data[i] = {.date = first + static_cast<std::int64_t>(i)};
  total_award = {};
}

std::optional<std::int64_t> SignInPage::GetSupplementCard() {
  const auto data = Payload(Ask("GET", "/user-props/re-sign-card"));
  // Nothing means the count is not known; 0 means there are no cards. The "resign" handler treats
  // the two differently.
  if (!data) return std::nullopt;
  return (*data)["re_sign_card_num"].ToInteger().value_or(0);
}

void SignInPage::GetSigninData(const std::string& monthText) {
  const api::Response response = Ask("GET", "/sign-in?month=" + monthText);
  // Runs even when the request failed, so no old marks stay. It wipes the rewards too, which is
  // why GetDayAward has to be called after this method.
  initData();
  const auto data = Payload(response);
  calendarMissing = !data;
  if (!data) return;
  signin_total_day = (*data)["sign_count"].ToInteger().value_or(0);
  full_attendance = (*data)["full_attendance"].IsTruthy();
  gain_total_award = (*data)["full_attendance_award"].IsTruthy();
  for (const Value& entry : (*data)["lists"].Items()) {
    // Signed days outside the shown cells are passed over, and a day listed twice changes nothing.
    if (Cell* cell = CellOf(DayOf(entry["sign_date"]))) cell->state = 1;
  }
}

// Fills only the reward fields of the cells and leaves their signed marks alone. On failure the
// rewards stay blank, as initData left them.
void SignInPage::GetDayAward(const std::string& monthText) {
  const auto data = Payload(Ask("GET", "/sign-in/daily-rewards?month=" + monthText));
  awardsMissing = !data;
  if (!data) return;
  for (const Value& entry : (*data)["daily_awards"].Items()) {
    Cell* cell = CellOf(DayOf(entry["sign_date"]));
    if (!cell) continue;
    cell->prop_id = entry["prop_id"].ToInteger().value_or(0);
    cell->prop_num = entry["prop_num"];
    cell->prop_icon_url = entry["props"].At(0)["prop_icon_url"].TextOr();
  }
  const Value& full = (*data)["full_attendance_awards"].At(0);
  // A month without a full attendance reward keeps the blank `total_award`.
  if (full.IsNil()) return;
  total_award = {.prop_id = full["prop_id"].ToInteger().value_or(0),
                 .prop_num = full["prop_num"],
                 .prop_icon_url = full["prop"]["prop_icon_url"].TextOr()};
}

void SignInPage::Done(const api::Response& response) {
  // The reward is the service's now: its wallet is what the HUD shows.
  CommonFunc::TakeServerMoney(response.data["data"]);
  // The month as it stands now, so that the page shows what was just signed.
  Refetch();
}

// The HTTP status decides here, not the body's `code`: status 200 with code 400 counts as a
// refusal and loads the month again. From 500 up nothing is fetched and the page stays as it is.
void SignInPage::NotDone(const api::Response& response) {
  if (response.status == 0) {
    // Without an answer the service may have made it all the same: its month and its wallet are
    // asked for once it answers.
    monthUnheard_ = true;
    CommonFunc::GetServerMoneyWhenBack();
    KeepAsking();
  } else if (response.status < 500) {
    // A refusal may come of what this page has not seen (a day signed on another device, or
    // with an answer that was lost): the month as the service has it.
    Refetch();
  }
}

void SignInPage::Refetch() {
  // With the calendar closed there is nothing to redraw, and the blocking requests are spared.
  if (!ui) return;
  supplement_card = GetSupplementCard();
  GetSigninData(MonthText());
  GetDayAward(MonthText());
  // Only a month that did arrive settles an action whose answer was lost; until then the timer
  // goes on.
  if (!calendarMissing) monthUnheard_ = false;
  RefreshShown();
  KeepAsking();
}

void SignInPage::KeepAsking() {
  // The requests block, so only an answer of the service brings them again, or a slow timer.
  if ((calendarMissing || awardsMissing || monthUnheard_) && !again_.IsActive()) {
    again_.Start([this] { AskAgain(); }, kAskAgainEvery);
  }
}

// Gives the text to show, or nothing to stay silent. Only code 400 brings the service's words;
// other failures show no tip from here.
std::optional<std::string> SignInPage::SetSignin() {
  const api::Response response = Ask("POST", "/sign-in", Record{});
  const auto code = response.data["code"].ToInteger();
  if (code == 200) {
    Done(response);
    return host::L("签到成功");
  }
  NotDone(response);
  if (code == 400) return Message(response);
  return std::nullopt;
}

std::optional<std::string> SignInPage::retroactive(const std::string& date) {
  const api::Response response = Ask("POST", "/sign-in/retroactive", Record{{"sign_date", date}});
  if (response.data["code"].ToInteger() == 200) {
    Done(response);
    return host::L("补签成功");
  }
  NotDone(response);
  return Refusal(response);
}

std::optional<std::string> SignInPage::SetAward() {
  // The service claims the reward on a GET.
  const api::Response response = Ask("GET", "/user-props/full-attendance-award");
  if (response.data["code"].ToInteger() == 200) {
    Done(response);
    return host::L("领取成功");
  }
  NotDone(response);
  return Refusal(response);
}

void SignInPage::ShowPage(bool bShow) {
  if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
  bForceHide = !bShow;
  // `tm_year` counts from 1900 and `tm_mon` from 0. The padding to two digits matches the
  // "yyyy-MM-dd" form of the service's dates.
  const std::tm now = ToLocalTime(UnixTime());
  year = fmt::format("{:04}", now.tm_year + 1900);
  month = fmt::format("{:02}", now.tm_mon + 1);
  day = fmt::format("{:02}", now.tm_mday);
  // Loaded before the window opens. The calls block, so each has finished when the next starts,
  // and the signed days must precede the rewards.
  supplement_card = GetSupplementCard();
  GetSigninData(MonthText());
  GetDayAward(MonthText());
  ui = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kUrl, kCalendarZOrder, "SignInPage"));
  const auto page = ui->GetPage();
  if (!page) return;
  page->On("sign_today", [this] { Act(SetSignin()); });
  page->On("resign", [this](Args arguments) {
    const std::int64_t date = arguments[0].ToInteger().value_or(0);
    // A count that did not come is no count of nought: the service, which knows the cards, decides.
    if (supplement_card && *supplement_card <= 0) return Act(host::L("补签卡不足"));
    // The day is padded, so 5 is sent as "-05" after the month.
    Act(retroactive(fmt::format("{}-{:02}", MonthText(), date)));
  });
  // Without the month or its rewards the page offers no claim: what it would claim is not known.
  page->On("claim_award", [this] {
    if (!calendarMissing && !awardsMissing) Act(SetAward());
  });
  page->On("show_reward", [this](Args arguments) { ShowPopup(arguments[0]); });
  page->On("close_signin", [this] {
    if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
  });
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    if (const auto shown = weak.lock()) Fill(*shown);
  });
  // The timer of an earlier showing is stopped first, or KeepAsking would leave it running on its
  // old schedule. The month has just been asked for, so an unheard action no longer matters; if
  // that failed, `calendarMissing` keeps the timer going.
  again_.Stop();
  monthUnheard_ = false;
  KeepAsking();
}

void SignInPage::AskAgain() {
  // Closing the calendar does not stop the timer itself; the next turn notices and stops it.
  if (!ui || !ui->IsVisible() || (!calendarMissing && !awardsMissing && !monthUnheard_)) {
    return again_.Stop();
  }
  Refetch();
}

void SignInPage::Act(const std::optional<std::string>& text) {
  if (text) Use<Tips>().ShowPage(*text);
}

void SignInPage::Fill(host::Page& page) const {
  const std::int64_t today = Value(day).ToInteger().value_or(0);
  List cells;
  const bool known = !calendarMissing;
  for (const Cell& cell : signin_data) {
    // Without the month every cell looks unsigned, so `known` keeps the page from offering days
    // that may be signed already. With today at 10, an unsigned 8 can be made up, an unsigned 10
    // can be signed, and an 11 offers neither.
    const bool past = known && cell.date < today;
    cells.emplace_back(Record{
        {"date", cell.date},
        {"label", fmt::format("{}日", cell.date)},
        {"signed", cell.state == 1},
        {"today", known && cell.date == today && cell.state == 0},
        {"resign", past && cell.state == 0},
        {"icon", cell.prop_icon_url},
        {"count", awardsMissing ? std::string()
                                : fmt::format("x{}", cell.prop_num.ToText().value_or("0"))}});
  }
  page.SetValue("calendar_missing", calendarMissing);
  page.SetValue("awards_missing", awardsMissing);
  page.SetValue("cellRows", std::move(cells));
  page.SetValue("title_text", fmt::format("{}年{}月签到", year, month));
  page.SetValue("total_text", calendarMissing ? host::L("签到记录暂时获取不到，请稍后再试")
                                              : fmt::format("本月已签到{}天", signin_total_day));
  page.SetValue("card_text", fmt::format("补签卡：{}",
                                         supplement_card ? std::to_string(*supplement_card) : "-"));
  page.SetValue("award_icon", total_award.prop_icon_url);
  page.SetValue("award_count",
                awardsMissing ? host::L("奖励暂时获取不到")
                              : fmt::format("x{}", total_award.prop_num.ToText().value_or("0")));
  // The order matters: a claimed reward still has `full_attendance` set, and must read as claimed.
  page.SetValue("award_text", gain_total_award  ? host::L("已领取")
                              : full_attendance ? host::L("领取满勤奖")
                                                : host::L("满勤奖励"));
  page.SetValue("award_ready", full_attendance && !gain_total_award);
  // The same condition that the "claim_award" handler tests before it sends anything.
  page.SetValue("award_known", !calendarMissing && !awardsMissing);
}

void SignInPage::ShowPopup(const Value& index, bool bShow) {
  if (popup) std::exchange(popup, std::nullopt)->CloseWindow();
  bForceHide = !bShow;
  // A day of the month, despite the name: FillPopup looks it up with CellOf.
  ClickIndex = index.ToInteger().value_or(0);
  popup =
      AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kRewardUrl, kPopupZOrder, "SignInReward"));
  const auto page = popup->GetPage();
  if (!page) return;
  page->On("close_reward", [this] {
    if (popup) std::exchange(popup, std::nullopt)->CloseWindow();
  });
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    if (const auto shown = weak.lock()) FillPopup(*shown);
  });
  FillPopup(*page);
}

void SignInPage::FillPopup(host::Page& page) {
  const Cell* shown = CellOf(ClickIndex);
  // A day without a cell is shown as a blank reward, "x0" with no icon.
  const Cell cell = shown ? *shown : Cell{};
  page.SetValue("reward_title", fmt::format("{}日签到奖励", ClickIndex));
  page.SetValue("reward_icon", awardsMissing ? std::string() : cell.prop_icon_url);
  page.SetValue("reward_count", awardsMissing
                                    ? host::L("奖励暂时获取不到，请稍后再试")
                                    : fmt::format("x{}", cell.prop_num.ToText().value_or("0")));
}

void SignInPage::RefreshShown() {
  if (ui) ui->Refresh();
  // The popup reads the same cells as the calendar, so both are redrawn after a load.
  if (popup) popup->Refresh();
}

}  // namespace tovimar::lumiko
