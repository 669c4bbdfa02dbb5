#include "Mod/Lumiko/cellar/GUI/OnlineHall/OnlineHallView.h"

#include <algorithm>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/core/Log.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "OnlineHallView";
constexpr int kZorder = 30;

}  // namespace

void OnlineHallView::Register(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter("OnlineHallView.ShowPage", [] {
    OnlineHallView& hall = Use<OnlineHallView>();
    hall.OnInit();
    hall.ShowPage();
  }));
}

void OnlineHallView::PageInit(const std::shared_ptr<host::Page>& page) {
  page_ = page;
  const std::weak_ptr<host::Page> weak = page;
  page->On("hall_close", [this] { ClosePage(); });
  page->On("join", [this](Args arguments) {
    if (const auto index = arguments[0].ToInteger(); index && *index > 0)
      JoinRoom(static_cast<std::size_t>(*index));
  });
  page->On("more", [this] { NextPage(); });
  page->On("search", [this, weak] {
    if (const auto shown = weak.lock()) Search(shown->GetText("hall_keyword"));
  });
  page->OnRefresh([this, weak] {
    if (const auto shown = weak.lock()) Fill(*shown);
  });
  Fill(*page);
}

void OnlineHallView::Fill(host::Page& page) const {
  List rows;
  for (std::size_t i = 0; i < room_list.size(); ++i) {
    const Value& room = room_list[i];
    rows.emplace_back(Record{{"position", static_cast<std::int64_t>(i + 1)},
                             {"name", room["name"].TextOr()},
                             {"author", room["user"]["nickname"].TextOr()},
                             {"visits", room["visits"].TextOr("0")},
                             {"cover", room["cover_url"].TextOr()},
                             {"has_cover", !room["cover_url"].TextOr().empty()}});
  }
  const auto current = pagination["current_page"].ToInteger().value_or(1);
  const auto last = pagination["last_page"].ToInteger().value_or(1);
  // A list that did not come is told as such, not as a hall without worlds.
  const bool missing = rows.empty() && !requestLock && listMissing_;
  // A list on its way with nothing listed yet has no count: the last one was another query's.
  const bool counted = !missing && !(rows.empty() && requestLock);
  page.SetValues({{"roomRows", rows},
                  {"no_rooms", rows.empty() && !requestLock && !listMissing_},
                  {"rooms_missing", missing},
                  {"room_counted", counted},
                  {"listing", requestLock},
                  {"has_more", !requestLock && current < last},
                  {"room_total", pagination["total"].TextOr(std::to_string(rows.size()))}});
}

void OnlineHallView::OnInit() {
  // A join pressed in an earlier opening is left behind with it.
  ++joinSerial_;
  joining_ = false;
  curr_tab = "0";
  room_list.clear();
  search_params = {};
  pagination = Record();
  GetRoomList(search_params, true);
}

void OnlineHallView::SwitchTab(const std::string& name) {
  curr_tab = name;
  search_params = {};
  if (name != "0") search_params.Set("category", Value(name).ToNumber().value_or(0));
  GetRoomList(search_params, true);
}

void OnlineHallView::Search(const std::string& keyword) {
  search_params = {};
  if (curr_tab != "0") search_params.Set("category", Value(curr_tab).ToNumber().value_or(0));
  if (!keyword.empty()) search_params.Set("keyword", keyword);
  GetRoomList(search_params, true);
}

void OnlineHallView::NextPage() {
  Record params = search_params;
  params.Set("page", pagination["current_page"].ToInteger().value_or(1) + 1);
  GetRoomList(params, false);
}

void OnlineHallView::GetRoomList(const Record& params, bool clear) {
  if (clear) room_list.clear();
  if (requestLock) {
    if (clear) waiting_ = params;
    if (const auto page = page_.lock()) page->Refresh(0ms);
    return;
  }
  requestLock = true;
  const auto refresh = [this] {
    if (const auto page = page_.lock()) page->Refresh(0ms);
  };
  std::weak_ptr<int> alive = alive_;
  const auto settle = [this, alive, refresh, clear](const Value* body) {
    if (alive.expired()) return;
    requestLock = false;
    if (waiting_) {
      const Record next = *std::exchange(waiting_, std::nullopt);
      return GetRoomList(next, true);
    }
    bool shifted = false;
    if (body && (*body)["data"].IsList()) {
      pagination = (*body)["pages"];
      // A world shared since the last page moves the rest down by one: the one pushed onto this
      // page is listed already.
      for (const Value& room : (*body)["data"].Items()) {
        if (Listed(room)) {
          shifted = true;
        } else {
          room_list.push_back(room);
        }
      }
      listMissing_ = false;
    } else {
      log::Warn(kTag, "the room list did not come");
      listMissing_ = true;
    }
    // The worlds that pushed the others down stand at the head of the list, which came before
    // them: without them the list would hold fewer worlds than its count says.
    if (shifted && !clear) return FetchNewest();
    refresh();
  };
  Use<api::BaseRequest>()
      .Get("/new-ugc/list", params)
      .Done(
          [this, alive, settle](const api::Response& response) {
            if (!alive.expired()) listAgain_.Stop();
            settle(&response.data);
          },
          [this, alive, settle](const api::Rejection& rejection) {
            settle(nullptr);
            if (alive.expired()) return;
            // The open hall that says so lists its worlds once the service is back; a refusal
            // would be given again.
            if (const int status = rejection.response.status; status != 0 && status < 500) {
              return listAgain_.Stop();
            }
            listAgain_.Start(
                [this] {
                  const auto page = page_.lock();
                  return page && page->IsOpen() && listMissing_ && room_list.empty();
                },
                [this] {
                  if (!requestLock) GetRoomList(search_params, true);
                });
          });
  refresh();
}

bool OnlineHallView::Listed(const Value& room) const {
  return std::ranges::any_of(room_list,
                             [&](const Value& each) { return each["id"] == room["id"]; });
}

void OnlineHallView::FetchNewest() {
  requestLock = true;
  std::weak_ptr<int> alive = alive_;
  const auto settle = [this, alive](const Value* body) {
    if (alive.expired()) return;
    requestLock = false;
    if (waiting_) {
      const Record next = *std::exchange(waiting_, std::nullopt);
      return GetRoomList(next, true);
    }
    if (body && (*body)["data"].IsList()) {
      List newest;
      for (const Value& room : (*body)["data"].Items()) {
        if (!Listed(room)) newest.push_back(room);
      }
      room_list.insert(room_list.begin(), newest.begin(), newest.end());
      // The count as the service has it now; the pages still run as the last one said.
      if (const Value& total = (*body)["pages"]["total"]; !total.IsNil()) {
        pagination.Set("total", total);
      }
    } else {
      log::Warn(kTag, "the newest rooms did not come");
    }
    if (const auto page = page_.lock()) page->Refresh(0ms);
  };
  Use<api::BaseRequest>()
      .Get("/new-ugc/list", search_params)
      .Done([settle](const api::Response& response) { settle(&response.data); },
            [settle](const api::Rejection&) { settle(nullptr); });
}

void OnlineHallView::JoinRoom(std::size_t index) {
  if (index < 1 || index > room_list.size() || joining_) return;
  joining_ = true;
  const Value room = room_list[index - 1];
  joiningPage_ = search_params;
  if (const auto perPage = pagination["per_page"].ToInteger(); perPage && *perPage > 0) {
    joiningPage_.Set("page", static_cast<std::int64_t>(index - 1) / *perPage + 1);
  }
  RoomDetail(room["id"], [this, room] {
    CommonFunc::LoadWorldWithRemoteUrl(room["id"], room["upload_file"]["file_url"].TextOr(), "");
    ClosePage();
  });
}

bool OnlineHallView::JoinWanted(std::uint64_t serial, const std::string& token) const {
  if (serial != joinSerial_ || Store::LumikoToken() != token) return false;
  const auto page = page_.lock();
  return page && page->IsOpen();
}

void OnlineHallView::ReadVisits(const Record& params) {
  std::weak_ptr<int> alive = alive_;
  // No press asks for the counts: the child was told of the join, and hears nothing of each try.
  Use<api::BaseRequest>()
      .Request({.method = "GET", .url = "/new-ugc/list", .query = params, .quiet = true})
      .Done(
          [this, alive](const api::Response& response) {
            if (alive.expired()) return;
            visitsBack_.Stop();
            for (const Value& counted : response.data["data"].Items()) {
              for (Value& room : room_list) {
                if (room["id"] == counted["id"]) room.Set("visits", counted["visits"]);
              }
            }
            if (const auto page = page_.lock()) page->Refresh(0ms);
          },
          [this, alive, params](const api::Rejection& rejection) {
            if (alive.expired()) return;
            // A refusal would be heard again at each try; a service too slow or too busy is not
            // one.
            if (const int status = rejection.response.status;
                status != 0 && status < 500 && status != 408 && status != 429) {
              return visitsBack_.Stop();
            }
            if (visitsBack_.IsActive()) return;
            // The counts are the open hall's, for the account that joined.
            const std::string token = Store::LumikoToken();
            visitsBack_.Start(
                [this, params, token] {
                  const auto page = page_.lock();
                  if (!page || !page->IsOpen() || Store::LumikoToken() != token) {
                    return visitsBack_.Stop();
                  }
                  ReadVisits(params);
                },
                10s);
          });
}

void OnlineHallView::RoomDetail(const Value& ugc_id, std::function<void()> cb) {
  // In place of the request's own notice: one failure, one notice.
  const auto refuse = [] { api::ToastFailure(host::L("进入房间失败"), host::kNoticeRed); };
  std::weak_ptr<int> alive = alive_;
  // An answer that comes once the child has closed the hall, or once another account has signed
  // in, leads nobody into the room.
  const std::uint64_t serial = ++joinSerial_;
  const std::string token = Store::LumikoToken();
  Use<api::BaseRequest>()
      .Get("/new-ugc/show", Record{{"ugc_id", ugc_id}})
      .Done(
          [this, alive, cb, refuse, serial, token](const api::Response& response) {
            if (alive.expired() || serial != joinSerial_) return;
            joining_ = false;
            if (!JoinWanted(serial, token)) return;
            if (response.data["code"].ToInteger() != 200) return refuse();
            if (cb) cb();
          },
          [this, alive, refuse, serial, token](const api::Rejection& rejection) {
            if (alive.expired() || serial != joinSerial_) return;
            joining_ = false;
            if (!JoinWanted(serial, token)) return;
            log::Warn(kTag, "error: /new-ugc/show");
            refuse();
            // The service may have counted the visit whose answer did not come: the room's page
            // of the list is read again for its count.
            if (const int status = rejection.response.status; status == 0 || status >= 500) {
              visitsBack_.Stop();
              ReadVisits(joiningPage_);
            }
          });
}

void OnlineHallView::ShowPage() {
  if (popui && popui->IsVisible()) {
    if (const auto page = page_.lock()) page->Refresh(0ms);
    return;
  }
  popui = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, kZorder, "OnlineHallView"));
  if (const auto page = popui->GetPage()) PageInit(page);
}

void OnlineHallView::ClosePage() {
  visitsBack_.Stop();
  listAgain_.Stop();
  if (popui) std::exchange(popui, std::nullopt)->CloseWindow();
}

}  // namespace tovimar::lumiko
