/*
 * Keeps the service's announcements in noticeList and shows them on a page with one row for each
 * and one opened article. StaticInit hooks the world events and two named operations; once the
 * main hall has loaded, OnWorldLoaded fetches the list and starts a timer that ends in ShowPage.
 * ShowPage reads only the cached list, so GetNoticeList must have filled it before. A click on a
 * row comes back as open_notice and runs Fill again with that id.
 */
#include "Mod/Lumiko/cellar/Notice/Notice.h"

#include <cmath>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Text.h"
#include "engine/runtime/Time.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"

namespace tovimar::lumiko {
namespace {

constexpr std::size_t kTitleLength = 6;
constexpr double kNewDays = 7;
constexpr double kSecondsPerDay = 86'400;
constexpr auto kShowDelay = 2000ms;

}  // namespace

void Notice::StaticInit(Lifetime& owner) {
  // Set before the connected_ check, so a repeated call arms the showing again without adding a
  // second set of listeners.
  showPageFlag = true;
  if (std::exchange(connected_, true)) return;
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(Use<host::Events>().AddEventListener(host::kWorldLoaded,
                                                  [this](const Value&) { OnWorldLoaded(); }));
  // The page shows itself over the hall: a hall left before it came, for a course or the sign-in
  // page, keeps it for the next time the hall is entered.
  owner.Keep(Use<host::Events>().AddEventListener(host::kWorldUnloaded,
                                                  [this](const Value&) { noticeTimer.Stop(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.Notice.GetNoticeList",
                               [this] { return ToValue(GetNoticeList()); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.HUD.ClickNotice", [this] { ShowPage(); }));
}

void Notice::OnWorldLoaded() {
  const Value& course = Use<SystemLumiko>().Coursewares;
  // A course record without a readable project id gives an empty optional, which is unequal to 1
  // and so counts as another world.
  if (course["wevora_project_id"].ToInteger() != kMainHall || !showPageFlag) return;
  if (GetNoticeList().empty()) return;
  noticeTimer = Timer::After(kShowDelay, lifetime_.Bind([this] {
    ShowPage();
    showPageFlag = false;
  }));
}

const std::vector<Announcement>& Notice::GetNoticeList() {
  const std::int64_t now = UnixTime();
  if (now - updateTime < kRefreshSeconds) return noticeList;
  // Stamped before the answer is known, so a failed fetch also waits out the 300 seconds: after a
  // failure at 1000 the next request goes out at 1300 at the earliest, and callers get the old
  // list meanwhile.
  updateTime = now;
  const api::Response answer = api::SendAndWait({.url = "/game-announcements"});
  if (answer.status != 200) return noticeList;
  // A 200 answer whose data cannot be read as a list empties the copy, while any other status
  // keeps it.
  noticeList = FromValue<std::vector<Announcement>>(answer.data["data"])
                   .value_or(std::vector<Announcement>{});
  return noticeList;
}

void Notice::ShowPage() {
  if (noticeList.empty()) return;
  MakeBadges();
  page.CloseWindow();
  page = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, 30, "Notice"));
  const auto shown = page.GetPage();
  if (!shown) return;
  // The handler is stored in the page, so a strong pointer here would make the page keep itself
  // alive.
  const std::weak_ptr<host::Page> weak = shown;
  shown->On("open_notice", [this, weak](Args arguments) {
    if (const auto open = weak.lock()) Fill(*open, arguments[0].ToInteger().value_or(0));
  });
  Fill(*shown, noticeList.front().id);
}

void Notice::Fill(host::Page& shown, std::int64_t selected) {
  List rows;
  for (const Announcement& notice : noticeList) {
    // An announcement without a badge shows none, rather than an empty one.
    const std::string& badge = GetStatus(notice.flag, notice.publish_time).title;
    rows.emplace_back(Record{{"id", notice.id},
                             {"title", HandleTitle(notice.title)},
                             {"badge", badge.empty() ? Value() : Value(badge)},
                             {"selected", notice.id == selected}});
  }
  // Null when no announcement has the id, as after the list was replaced while the page stood
  // open; the rows still show, beside an empty article.
  const Announcement* article = GetArticleByID(selected);
  shown.SetValues({{"noticeRows", std::move(rows)},
                   {"article_title", article ? article->title : ""},
                   {"article_time", article ? article->publish_time : ""},
                   {"lineRows", HandleNotice(article ? article->content : "")}});
}

void Notice::MakeBadges() {
  if (!Status.empty()) return;
  const auto badge = [](std::string_view title, std::string_view sprite, int width, int height,
                        int left, int top) {
    return Badge{
        .title = L(std::string(title)),
        .style = fmt::format("position:relative;width:{}px;height:{}px;left:{}px;top:{}"
                             "px;background:url({});",
                             width, height, left, top, atlas::GetIconUrl("notice", sprite))};
  };
  // GetStatus indexes this order: 0 for no badge, 1 and 2 for the service's own flags, 3 for new.
  Status = {Badge{}, badge("火热", "login_headline_btn_fireheat.png", 49, 69, 13, -195),
            badge("限时", "login_headline_btn_time.png", 78, 56, 10, -180),
            badge("新", "login_headline_btn_new.png", 76, 58, 10, -180)};
}

bool Notice::IsNew(std::string_view noticeTime) {
  const auto time = Utils::ReadDateTime(noticeTime);
  if (!time) return false;
  // Divided as a double, so the limit is exact to the second: 604,800 seconds give 7.0 and count
  // as new, 604,801 do not.
  return std::abs(static_cast<double>(UnixTime() - *time)) / kSecondsPerDay <= kNewDays;
}

const Notice::Badge& Notice::GetStatus(std::int64_t flag, std::string_view time) {
  MakeBadges();
  if (flag == 1 || flag == 2) return Status[static_cast<std::size_t>(flag)];
  return IsNew(time) ? Status[3] : Status[0];
}

List Notice::HandleNotice(std::string_view text) {
  content = text::Split(text, "\n");
  List lines;
  for (const std::string& line : content) lines.emplace_back(Record{{"pContent", line}});
  return lines;
}

const Announcement* Notice::GetArticleByID(std::int64_t id) const {
  const Announcement* found = nullptr;
  for (const Announcement& notice : noticeList) {
    // There is no early exit, so of two equal ids the later article opens, while Fill marks both
    // rows selected.
    if (notice.id == id) found = &notice;
  }
  return found;
}

std::string Notice::HandleTitle(std::string_view title) {
  return CommonFunc::ShortTitle(title, kTitleLength);
}

}  // namespace tovimar::lumiko
