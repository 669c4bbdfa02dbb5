/*
 * Shows the signed-in user's friends, blacklist, friend requests and search result in one page and
 * one pop-up at a time. Window events bound in Bind call the methods that ask the service; their
 * answers are written to `vars`, and a refresh makes Fill copy `vars` into the window. Lists are
 * loaded and windows opened only after FollowUser has dropped what belonged to an earlier user.
 * Most requests answer later through Ask, whereas adding, blocking, unblocking and loading the
 * blacklist block until the answer is in.
 */
#include "Mod/Lumiko/cellar/GUI/Friend/FriendUI.h"

#include <algorithm>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Feedback/Feedback.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Utf8.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"
#include "host/ui/ZemPages.h"

namespace tovimar::lumiko {
namespace {

constexpr auto kRefreshDelay = 200ms;
// In characters; it also cuts the nickname in the notice of a sent friend request.
constexpr std::size_t kShortMobile = 7;
// The three levels belong together: the backdrop at 21 covers the page at 20 and lies under the
// pop-up at 30.
constexpr int kPageZorder = 20;
constexpr int kPopupZorder = 30;
constexpr int kBackdropZorder = 21;

// The views point at string literals, which last as long as the program.
struct PageFile {
  std::string_view url;
  std::string_view name;
};
// Pages are numbered from 1 in this order: ShowPage(3) takes the entry at 2, the blacklist.
constexpr PageFile kPages[] = {
    {"Mod/Lumiko/cellar/GUI/Friend/MyFriend.html", "FriendUIMyFriend"},
    {"Mod/Lumiko/cellar/GUI/Friend/RecentPlayer.html", "FriendUIRecent"},
    {"Mod/Lumiko/cellar/GUI/Friend/BlackList.html", "FriendUIBlackList"}};
// Also numbered from 1, and the code opens them by number: 2 after a search, 3 for requests, 4
// before a deletion, 5 after a report. A new entry in the middle would shift these.
constexpr PageFile kPopups[] = {
    {"Mod/Lumiko/cellar/GUI/Friend/popup/search.html", "FriendUISearch"},
    {"Mod/Lumiko/cellar/GUI/Friend/popup/add.html", "FriendUIAdd"},
    {"Mod/Lumiko/cellar/GUI/Friend/popup/apply.html", "FriendUIApply"},
    {"Mod/Lumiko/cellar/GUI/Friend/popup/delete.html", "FriendUIDelete"},
    {"Mod/Lumiko/cellar/GUI/Friend/popup/report.html", "FriendUIReport"}};

/// Every toast of this module is green.
void Toast(std::string_view text) { Utils::Toast(std::string(text), host::kNoticeGreen); }

std::string NicknameOr(const Value& user) {
  const Value& nickname = user["nickname"];
  if (!nickname.IsNil() && !nickname.TextOr().empty()) return nickname.TextOr();
  // Never the whole number of another user.
  return std::string(utf8::Sub(user["mobile"].TextOr(), 0, kShortMobile));
}

// Only nil gives way to the fallback; an empty text is kept.
Value Or(const Value& value, const Value& fallback) { return value.IsNil() ? fallback : value; }

/// A list answer: the list itself, or the record of the newer pages, which holds it in `data`.
const List& Rows(const Value& payload) {
  return payload.IsList() ? payload.Items() : payload["data"].Items();
}

/// Answered asynchronously; `answered` is false when no answer came or its status is outside
/// 200 to 299. An answer that comes after another user has signed in is dropped, as one that
/// never came.
void Ask(const std::weak_ptr<int>& alive, api::RequestConfig config,
         std::function<void(const api::Response&, bool answered)> then) {
  // Noted when the request leaves and compared when the answer comes. If user A asks and B has
  // signed in since, A's rows would otherwise land in B's `vars`. In that case `then` does not run
  // at all, not even as a failure.
  const auto asker = Use<host::UserRecord>().id;
  const auto settle = [alive, asker, then](const api::Response& response, bool answered) {
    if (!alive.expired() && Use<host::UserRecord>().id == asker) then(response, answered);
  };
  Use<api::BaseRequest>()
      .Request(std::move(config))
      .Done([settle](const api::Response& response) { settle(response, true); },
            [settle](const api::Rejection& rejection) { settle(rejection.response, false); });
}

/// A blocking GET that counts with status 200, unless a `code` comes that refuses: a refusal that
/// comes with a success status is a refusal still.
bool Accepted(const api::Response& response) {
  const Value& code = response.data["code"];
  return response.status == 200 && (code.IsNil() || code.ToInteger() == 200);
}

bool Accepted(const std::string& url) { return Accepted(api::SendAndWait({.url = url})); }

// What is not a number becomes 0, which ShowPage and ShowPopup take as nothing to open.
int PageIndex(const Value& index) { return static_cast<int>(index.ToInteger().value_or(0)); }

}  // namespace

// `nested` names the field that holds the other user, "friend" or "user". The row carries two ids:
// `id` is that of the contact record, by which requests are answered and friends deleted, and
// `friend_id` is that of the user, by which rows are found and reports made.
Record FriendUI::ContactRow(const Value& record, std::string_view nested) {
  const Value& user = record[nested];
  Record row{{"id", record["id"]},
             {"no", Or(record["no"], Or(user["no"], "000000"))},
             {"friend_id", user["id"]},
             {"nickname", NicknameOr(user)},
             {"gender", user["gender"]},
             {"head", user["avatar_url"]},
             {"last_time", user["last_login_at"]},
             {"remark", record["remark"]}};
  // Under "user" the flag lies in the nested record, under "friend" in the outer one. Without a
  // flag the row counts as offline.
  const Value& online = nested == "user" ? user["is_online"] : record["is_online"];
  row.Set("is_online", online.AsBool().value_or(false));
  return row;
}

// A search finds a bare user with no contact record around it, so this row has no `id` and no
// `remark`; adding goes by `friend_id`.
Record FriendUI::SearchRow(const Value& user) {
  return {{"no", Or(user["no"], "000000")},
          {"friend_id", user["id"]},
          {"nickname", NicknameOr(user)},
          {"gender", user["gender"]},
          {"head", user["avatar_url"]},
          {"is_online", user["is_online"].AsBool().value_or(false)},
          {"last_time", user["last_login_at"]}};
}

// Online rows come first, and within both halves the nicknames run downwards: a and b online with
// z offline gives b, a, z. Rows that tie keep the order of the answer.
void FriendUI::Order(List& rows) {
  std::ranges::stable_sort(rows, [](const Value& a, const Value& b) {
    const bool onlineA = a["is_online"].IsTruthy();
    const bool onlineB = b["is_online"].IsTruthy();
    if (onlineA != onlineB) return onlineA;
    return a["nickname"].TextOr() > b["nickname"].TextOr();
  });
}

// Called at the start of the methods that load lists or open windows. While the user is the same
// it changes nothing; after a change it drops everything in `vars`, the search result and the
// chosen friend included.
void FriendUI::FollowUser() {
  const auto user = Use<host::UserRecord>().id;
  if (user == owner_) return;
  owner_ = user;
  vars = {};
  friendsMissing_ = blacksMissing_ = false;
}

void FriendUI::Register(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("Mod.Lumiko.GUI.Friend.FriendUI.GetFriend",
                               [] { Use<FriendUI>().GetFriend(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.GUI.Friend.FriendUI.friends", [] {
    FriendUI& friends = Use<FriendUI>();
    friends.FollowUser();
    return friends.vars["friends"];
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.GUI.Friend.FriendUI.SetOnline", [](Args arguments) {
    FriendUI& friends = Use<FriendUI>();
    friends.FollowUser();
    Value* list = friends.vars.Find("friends");
    // Before the friends have come there is no list to mark; the flag then comes with the list
    // itself.
    if (!list || !list->IsList()) return;
    for (Value& row : list->MutableList()) {
      // Compared as text, so that the number 12 and the text "12" name the same friend. Rows keep
      // their places, as only GetFriend sorts.
      if (row["friend_id"].TextOr() == arguments[0].TextOr()) row.Set("is_online", arguments[1]);
    }
    friends.RefreshLater();
  }));
  owner.Keep(filters.AddFilter("FriendUI.ShowPage",
                               [](Args arguments) { Use<FriendUI>().ShowPage(arguments[0]); }));
  owner.Keep(filters.AddFilter("FriendUI.ShowPopup",
                               [](Args arguments) { Use<FriendUI>().ShowPopup(arguments[0]); }));
  // "/open zem://friends?page=3" opens a page of this module.
  owner.Keep(Use<host::ZemPages>().Register("friends", [](const Record& query) {
    Use<FriendUI>().ShowPage(query["page"].IsNil() ? Value(1) : query["page"]);
  }));
}

// Reaches the page only, not the pop-up, which is refreshed through the function that Bind makes
// for it.
void FriendUI::RefreshLater() const {
  if (ui && ui->IsVisible()) ui->Refresh(kRefreshDelay);
}

void FriendUI::Search(const std::string& keyword, StillOpen asked) {
  FollowUser();
  Ask(alive_, {.url = "/users/search", .query = Record{{"keyword", keyword}}},
      [this, asked](const api::Response& response, bool answered) {
        const Value& user = response.data["data"];
        // A failed request and a search without a hit end alike: one notice, and the search window
        // stays open.
        if (!answered || !user.IsRecord() || user["id"].IsNil()) {
          Toast(host::L("找不到符合要求的用户"));
          // Drops the hit of an earlier search, so that "add" cannot send a request to that user.
          vars.Erase("search");
          return;
        }
        vars.Set("search", SearchRow(user));
        // The hit is stored even if the window has closed; only the pop-up depends on it. A caller
        // that passes no `asked` gets the pop-up in any case.
        if (!asked || asked()) ShowPopup(2);
      });
}

void FriendUI::Add_Friend(const Value& fid) {
  FollowUser();
  const api::Response response =
      api::SendAndWait({.method = "POST", .url = "/contacts", .data = Record{{"friend_id", fid}}});
  if (response.Confirmed()) {
    // The name comes from the last search, so `vars` must still hold its result when this runs.
    const std::string nickname = vars["search"]["nickname"].TextOr();
    return Toast(host::L("已向{}发送了好友申请", utf8::Sub(nickname, 0, kShortMobile)));
  }
  if (const auto message = response.data["message"].ToText()) Toast(*message);
}

void FriendUI::GetApply(std::function<void()> callback) {
  FollowUser();
  Ask(alive_, {.url = "/contacts/new-friends"},
      [this, callback](const api::Response& response, bool answered) {
        // Without an answer the callback is not run, so the pop-up of requests does not open.
        if (!answered) return;
        if (response.Confirmed()) {
          List rows;
          std::int64_t position = 0;
          for (const Value& record : Rows(response.data["data"])) {
            ++position;
            // Only requests with status 0 are listed, up to the limit. `position` counts the
            // skipped ones too: statuses 1, 0, 0 give rows with the indexes 2 and 3.
            if (record["status"].ToInteger() != 0 || rows.size() >= kMaxApplications) continue;
            Record row = ContactRow(record, "user");
            row.Set("index", position);
            rows.emplace_back(std::move(row));
          }
          vars.Set("apply", std::move(rows));
        }
        // Also runs when the answer was a refusal; the rows loaded earlier are then still in
        // place.
        if (callback) callback();
      });
}

// `kind` is sent as the new status: 1 accepts, 2 refuses and 3 blacklists, as Bind assigns them.
void FriendUI::HandleApply(const Value& aid, std::int64_t kind, std::function<void()> callback) {
  FollowUser();
  Ask(alive_,
      {.method = "PUT",
       .url = "/contacts/new-friends/" + aid.TextOr(),
       .data = Record{{"status", kind}}},
      [this, aid, kind, callback](const api::Response& response, bool answered) {
        // One handled already (by a press whose answer was lost, or elsewhere) or gone would be
        // refused at every press: its row goes, and the friends come as the service has them.
        const bool gone = response.status == 404 || response.status == 409;
        // Any other failure leaves the row where it is, so the user can press again.
        if (!gone && (!answered || !response.Confirmed())) return;
        if (Value* apply = vars.Find("apply"); apply && apply->IsList()) {
          std::erase_if(apply->MutableList(), [&](const Value& row) { return row["id"] == aid; });
        }
        // Accepting changes the friends, so they are loaded anew and the callback is handed on, to
        // run once they have come. Refusing and blacklisting need only the row removed.
        if (kind == 1 || gone) return GetFriend(callback);
        if (callback) callback();
      });
}

void FriendUI::GetFriend(std::function<void()> callback) {
  FollowUser();
  Ask(alive_, {.url = "/contacts"}, [this, callback](const api::Response& response, bool answered) {
    // A list that did not come is not shown as no friends at all.
    if (!answered || !response.Confirmed()) {
      // A refusal drops the old list, while a request that failed keeps it: rows loaded before are
      // still worth showing.
      if (answered) vars.Erase("friends");
      // Set only if there is nothing to show. With ten friends from an earlier answer the page
      // goes on listing those ten.
      friendsMissing_ = !vars["friends"].IsList() || vars["friends"].Items().empty();
      return RefreshLater();
    }
    friendsMissing_ = false;
    List rows;
    for (const Value& record : Rows(response.data["data"])) {
      if (record["friend"].IsRecord()) rows.emplace_back(ContactRow(record, "friend"));
    }
    Order(rows);
    vars.Set("friends", std::move(rows));
    // No refresh happens here after a success; a caller that wants the page redrawn passes a
    // callback that does it.
    if (callback) callback();
  });
}

void FriendUI::Report(const Value& userId, StillOpen asked) {
  FollowUser();
  // A friend's row has no line to quote: the report names whom the list showed.
  std::string reported = userId.TextOr();
  // Replaces the bare id by nickname and number if the user is in the loaded list; otherwise the
  // report carries the id alone.
  for (const Value& row : vars["friends"].Items()) {
    if (row["friend_id"] == userId)
      reported = host::L("{}（澜苔号{}）", row["nickname"].TextOr(), row["no"].TextOr());
  }
  // Reported where the chat's reports go; the thanks come once the service has the report.
  Ask(alive_,
      {.method = "POST",
       .url = "/chat/chat-report",
       .data = Record{{"user_id", userId},
                      {"report_contents", host::L("好友列表中的举报：{}", reported)}}},
      [this, asked](const api::Response& response, bool answered) {
        if (answered && response.Confirmed()) {
          // The pop-up of thanks is left out once the window that the report came from has closed.
          if (!asked || asked()) ShowPopup(5);
          return;
        }
        if (const auto message = response.data["message"].ToText(); message && !message->empty())
          Toast(*message);
      });
}

// Waits for the answer and leaves `vars` as it is; the caller loads the friends again after a
// success.
bool FriendUI::block(const Value& lid) { return Accepted("/contacts/block/" + lid.TextOr()); }

bool FriendUI::unblock(const Value& lid) {
  const api::Response response = api::SendAndWait({.url = "/contacts/unblock/" + lid.TextOr()});
  // One unblocked already (by a press whose answer was lost) is off the list all the same.
  return Accepted(response) || response.status == 404;
}

// Waits for the answer, so the rows are already in `vars` when ShowPage opens the blacklist page.
void FriendUI::GetBlackList() {
  FollowUser();
  const api::Response response = api::SendAndWait({.url = "/contacts/blocks"});
  blacksMissing_ = !response.Confirmed();
  if (!response.Confirmed()) {
    // Whatever the failure, the earlier rows go, unlike in GetFriend. The flag set above lets Fill
    // tell this from an empty blacklist.
    vars.Erase("blacklist");
    return;
  }
  List rows;
  for (const Value& record : Rows(response.data["data"])) {
    if (record["friend"].IsRecord()) rows.emplace_back(ContactRow(record, "friend"));
  }
  vars.Set("blacklist", std::move(rows));
}

void FriendUI::DeleteFriend(const Value& lid) {
  FollowUser();
  Ask(alive_, {.method = "DELETE", .url = "/contacts/delete/" + lid.TextOr()},
      [this](const api::Response& response, bool answered) {
        if (!answered || !response.Confirmed()) {
          if (const auto message = response.data["message"].ToText()) Toast(*message);
          // One deleted already (by a press whose answer was lost, or by the friend) would be
          // refused at every press: the list shows what the service holds.
          if (response.status == 404) GetFriend([this] { RefreshLater(); });
          return;
        }
        // The name is read from `cur`, so `cur` may be erased only after the notice.
        Toast(host::L("删除了{}", vars["cur"]["nickname"].TextOr()));
        vars.Erase("cur");
        GetFriend([this] { RefreshLater(); });
      });
}

void FriendUI::ShowPage(const Value& index) {
  FollowUser();
  // The open page closes before the number is checked, so a number outside 1 to 3 just closes it.
  if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
  // Kept for Fill, which marks the menu tab with this number.
  pi = index;
  const int page = PageIndex(index);
  if (page < 1 || page > 3) return;
  // The page opens before the friends are there and is redrawn when they come. The blacklist below
  // is waited for instead, and page 2 asks for nothing here.
  if (page == 1) GetFriend([this] { RefreshLater(); });
  if (page == 3) GetBlackList();
  const PageFile& file = kPages[page - 1];
  ui = AdaptWindow::QuickWindow(
      ShowRecord::FullCanvas(std::string(file.url), kPageZorder, std::string(file.name)));
  if (const auto shown = ui->GetPage()) {
    Bind(shown);
    shown->On("close", [this] {
      if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
    });
  }
}

void FriendUI::ShowPopup(const Value& index) {
  FollowUser();
  // Closes the window but not the backdrop, which thus stays under the pop-up that follows, such
  // as the found user after the search.
  if (popui) std::exchange(popui, std::nullopt)->CloseWindow();
  const int popup = PageIndex(index);
  if (popup < 1 || popup > 5) return;
  if (popup == 1) Use<Feedback>().OpenBackdrop(kBackdropZorder);
  const PageFile& file = kPopups[popup - 1];
  ShowRecord record =
      ShowRecord::FullCanvas(std::string(file.url), kPopupZorder, std::string(file.name));
  // The search box alone has its own place and size; the other pop-ups fill the canvas.
  if (popup == 1) {
    record.left = -554;
    record.top = -321;
    record.width = 1158;
    record.height = 588;
  }
  popui = AdaptWindow::QuickWindow(record);
  if (const auto shown = popui->GetPage()) {
    Bind(shown);
    // Goes through ClosePopup, since closing the window alone would leave the backdrop up.
    shown->On("close", [this] { ClosePopup(); });
  }
}

void FriendUI::ClosePopup() {
  if (popui) std::exchange(popui, std::nullopt)->CloseWindow();
  // The search opened the backdrop; the pop-ups that follow it close it.
  Use<Feedback>().CloseBackdrop();
}

// Pages and pop-ups get the same set of handlers, whichever of them a window uses. They hold the
// window weakly, because the window itself holds them.
void FriendUI::Bind(const std::shared_ptr<host::Page>& page) {
  const std::weak_ptr<host::Page> weak = page;
  const auto refresh = [weak] {
    if (const auto shown = weak.lock()) shown->Refresh(0ms);
  };
  // An answer that comes once the child has closed the window she pressed in brings no pop-up.
  const StillOpen stillOpen = [weak] {
    const auto shown = weak.lock();
    return shown && shown->IsOpen();
  };
  page->On("show_page", [this](Args arguments) { ShowPage(arguments[0]); });
  page->On("show_popup", [this](Args arguments) { ShowPopup(arguments[0]); });
  page->On("search", [this, weak, stillOpen] {
    if (const auto shown = weak.lock()) Search(shown->GetText("friend_ui_keyword"), stillOpen);
  });
  page->On("add", [this] {
    // Taken before the pop-up closes. Without a search result the id is nil, and nothing is sent.
    const Value id = vars["search"]["friend_id"];
    ClosePopup();
    if (!id.IsNil()) Add_Friend(id);
  });
  page->On("show_apply", [this, stillOpen] {
    // The pop-up opens from the callback, so its rows are in `vars` by then.
    GetApply([this, stillOpen] {
      if (stillOpen()) ShowPopup(3);
    });
  });
  page->On("report", [this, stillOpen](Args arguments) { Report(arguments[0], stillOpen); });
  // Builds the handler for one `kind`, so the three buttons below differ only in the number they
  // send.
  const auto answer = [this, refresh](std::int64_t kind) {
    return [this, refresh, kind](Args arguments) {
      HandleApply(arguments[0], kind, [this, refresh] {
        // Redraws the window that was pressed in, usually the pop-up; the next call redraws the
        // page beneath it.
        refresh();
        RefreshLater();
      });
    };
  };
  page->On("apply_accept", answer(1));
  page->On("apply_refuse", answer(2));
  page->On("apply_black", answer(3));
  page->On("choose_delete", [this](Args arguments) {
    for (const Value& row : vars["friends"].Items()) {
      if (row["friend_id"] == arguments[0]) {
        // The whole row is kept: the confirmation shows it, "confirm_delete" takes its `id`, and
        // DeleteFriend its nickname.
        vars.Set("cur", row);
        return ShowPopup(4);
      }
    }
  });
  page->On("confirm_delete", [this] {
    // The id of the contact record, not of the user. It is copied here, before the window goes.
    const Value id = vars["cur"]["id"];
    ClosePopup();
    if (!id.IsNil()) DeleteFriend(id);
  });
  page->On("block_friend", [this](Args arguments) {
    if (block(arguments[0])) GetFriend([this] { RefreshLater(); });
  });
  page->On("unblock_user", [this](Args arguments) {
    if (!unblock(arguments[0])) return;
    // Loads the list first, so that the refresh after it draws the new rows.
    GetBlackList();
    RefreshLater();
  });
  // Each refresh asked for in this module ends here, and Fill reads `vars` as it is at that
  // moment.
  page->OnRefresh([this, weak] {
    if (const auto shown = weak.lock()) Fill(*shown);
  });
}

// Writes the values for all the windows at once, and changes nothing in `vars`.
void FriendUI::Fill(host::Page& page) const {
  // Works on copies of the rows, so the translated status text does not get into `vars`.
  const auto shown = [](const Value& rows) {
    List list;
    for (const Value& row : rows.Items()) {
      Record item = row.Fields();
      item.Set("status", row["is_online"].IsTruthy() ? host::L("在线") : host::L("离线"));
      list.emplace_back(std::move(item));
    }
    return list;
  };
  List tabs;
  for (const Tab& entry : menu) {
    tabs.emplace_back(Record{{"index", entry.index},
                             {"text", entry.text},
                             {"name", host::L(entry.name)},
                             {"selected", PageIndex(pi) == entry.index}});
  }
  const List friends = shown(vars["friends"]);
  const List blacks = shown(vars["blacklist"]);
  const List applies = shown(vars["apply"]);
  // An empty list is either really empty or did not come, and only one of the two flags is set;
  // with rows both are false. Requests have no such pair and count as none in both cases. `result`
  // and `chosen` fall back to an empty record, so the page is handed a record even before a search
  // or a choice.
  page.SetValues({{"menuTabs", std::move(tabs)},
                  {"friendRows", friends},
                  {"no_friends", friends.empty() && !friendsMissing_},
                  {"friends_missing", friends.empty() && friendsMissing_},
                  {"blackRows", blacks},
                  {"no_blacks", blacks.empty() && !blacksMissing_},
                  {"blacks_missing", blacks.empty() && blacksMissing_},
                  {"applyRows", applies},
                  {"no_applies", applies.empty()},
                  {"found", vars["search"].IsRecord()},
                  {"result", vars["search"].IsRecord() ? vars["search"] : Value(Record{})},
                  {"chosen", vars["cur"].IsRecord() ? vars["cur"] : Value(Record{})}});
}

}  // namespace tovimar::lumiko
