#include "Mod/Lumiko/cellar/GUI/HomeRank/HomeRank.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Tips/Tips.h"
#include "host/core/GameLogic.h"
#include "host/core/Notices.h"

namespace tovimar::lumiko {
namespace {

constexpr int kTop = 100;
/// How often a list that found no service is asked for again while the page is open.
constexpr std::chrono::seconds kListAgainEvery{10};
constexpr char kNoResult[] = "未搜索到结果，请重新输入";

void Failed(const api::Response& response, std::string text) {
  api::ToastFailure(response, std::move(text), host::kNoticeRed);
}

List Answer(const api::Response& response) {
  List rows;
  for (const Value& row : response.data["data"].Items()) rows.push_back(row);
  return rows;
}

}  // namespace

void HomeRank::ShowPage() {
  if (HomeRankPage) std::exchange(HomeRankPage, std::nullopt)->CloseWindow();
  type = "1";
  listMissing = false;
  GetHomeRankList();
  HomeRankPage = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, 30, "HomeRank"));
  const auto page = HomeRankPage->GetPage();
  if (!page) return;
  GetPageCtrl(page);
  page->SetValue("search", "");
  page->On("rank_tab", [this](Args arguments) {
    type = arguments[0].ToText().value_or("1");
    type == "2" ? GetActivityList() : GetHomeRankList();
  });
  page->On("rank_search", [this] { Search(); });
  page->On("rank_enter", [this](Args arguments) { ClickJumpTo(arguments[0]); });
  page->On("rank_close", [this] { ClosePage(); });
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    if (const auto shown = weak.lock()) Fill(*shown);
  });
}

void HomeRank::Fill(host::Page& page) const {
  List rows;
  for (const Value& row : HomeRankList) {
    rows.emplace_back(Record{{"id", row["id"]},
                             {"rank", row["rank"].ToText().value_or("——")},
                             {"name", row["name"].ToText().value_or("")},
                             {"nickname", row["nickname"].ToText().value_or("")},
                             {"likes", row["user_houses_like"].ToInteger().value_or(0)},
                             {"open", row["is_open"].ToInteger() != 0}});
  }
  page.SetValue("rankRows", std::move(rows));
  page.SetValue("rank_type", type);
  page.SetValue("rank_condition", condition);
  page.SetValue("rank_missing", listMissing);
}

void HomeRank::GetHomeRankList() {
  api::Send({.url = "/house/excellents", .query = Record{{"top_n", kTop}}},
            [this, asked = type](const api::Response& response) {
              if (!response.Succeeded()) {
                Failed(response, "家园排行榜获取失败，请重试");
                return MissedList(asked, response);
              }
              HomeTopList = Answer(response);
              // A list of a tab left since it was asked for is not shown under the other tab.
              if (asked != type) return;
              listAgain_.Stop();
              HomeRankList = HomeTopList;
              listMissing = false;
              condition = 1;
              RefreshPage();
            });
}

void HomeRank::GetActivityList() {
  api::Send({.url = "/house/activities", .query = Record{{"top_n", kTop}, {"activity_id", 1}}},
            [this, asked = type](const api::Response& response) {
              if (!response.Succeeded()) {
                Failed(response, "新春活动排行榜获取失败，请重试");
                return MissedList(asked, response);
              }
              HomeActivityList = Answer(response);
              // A list of a tab left since it was asked for is not shown under the other tab.
              if (asked != type) return;
              listAgain_.Stop();
              HomeRankList = HomeActivityList;
              listMissing = false;
              condition = 1;
              RefreshPage();
            });
}

void HomeRank::Search() {
  const auto page = page_.lock();
  const std::string keyword = page ? page->GetText("search") : "";
  // The query is percent-encoded, so "&" and blanks reach the service inside the keyword.
  api::Send({.url = "/house/excellents", .query = Record{{"keyword", keyword}}},
            [this](const api::Response& response) {
              // A search of a child who has signed out since finds nothing for the next one.
              if (!api::ForTheSignedInUser(response)) return;
              if (!response.Succeeded()) return Use<Tips>().ShowPage(kNoResult);
              HomeSearchList = Answer(response);
              HomeRankList = HomeSearchList;
              // The results take the place of a tab's list that did not come.
              listMissing = false;
              listAgain_.Stop();
              condition = 2;
              if (HomeSearchList.empty()) Use<Tips>().ShowPage(kNoResult);
              RefreshPage();
            });
}

void HomeRank::MissedList(const std::string& asked, const api::Response& response) {
  // A list asked for under a tab left since then leaves the tab on show as it is.
  if (asked != type) return;
  listMissing = true;
  RefreshPage();
  // One that found no service comes once it is back; a refusal stays told.
  if (response.status != 0 && response.status < 500) return listAgain_.Stop();
  if (listAgain_.IsActive()) return;
  listAgain_.Start([this] { AskTabAgain(); }, kListAgainEvery);
}

void HomeRank::AskTabAgain() {
  const auto page = page_.lock();
  if (!page || !page->IsOpen() || !listMissing) return listAgain_.Stop();
  type == "2" ? GetActivityList() : GetHomeRankList();
}

void HomeRank::RefreshPage() {
  if (const auto page = page_.lock()) page->Refresh(10ms);
}

void HomeRank::ClosePage() {
  listAgain_.Stop();
  if (const auto page = page_.lock()) page->CloseWindow();
  HomeRankPage.reset();
}

void HomeRank::ClickJumpTo(const Value& id) {
  const Value* found = nullptr;
  for (const Value& row : HomeRankList) {
    if (row["id"].ToText() == id.ToText()) found = &row;
  }
  // An id that the list on show lacks is no home to go to.
  if (!found) return;
  if ((*found)["is_open"].ToInteger() == 0)
    return Use<Tips>().ShowPage("该用户家园未公开，无法进入");
  const auto house = (*found)["id"].ToInteger();
  if (!house) return;
  ClosePage();
  host::GameLogic::RunCommand(fmt::format("/loadBrindleHouse {}", *house));
}

}  // namespace tovimar::lumiko
