/*
 * Opens the friend window, the add-friend window and the friend menu, and turns taps on them into
 * controller requests. Taps and registered operations come in; the controller does the asking,
 * NewFriendModel holds the lists, and each redraw reads the model afresh, so a request's callback
 * needs no more than to end the loading state and refresh. The tab in the model's `selected_menu`
 * decides which list is fetched and drawn: 1 friends, 2 requests, anything else the black list.
 * One loading mark covers all tabs and holds back a second load until the first has answered.
 * `Create` has to run before a window opens, because it fills the settings that the windows are
 * made from.
 */
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendView.h"

#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/Lumiko/cellar/GUI/Common/AlertWindow.h"
#include "Mod/Lumiko/cellar/GUI/NewFriend/NewFriendController.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/data/Utf8.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"

namespace tovimar::lumiko {
namespace {

// How long the add-friend window waits before it redraws after a search or a sent request.
constexpr auto kRefreshDelay = 200ms;
constexpr char kGuildShow[] = "Mod.Lumiko.Guild.ShowPage";
constexpr char kInviteShow[] = "InviteView.ShowPage";

NewFriendModel& Model() { return Use<NewFriendModel>(); }
NewFriendController& Controller() { return Use<NewFriendController>(); }

// Translates the text itself, so callers pass the untranslated words.
void Toast(std::string_view text) { Utils::Toast(host::L(text), host::kNoticeGreen); }

/// A row as the page draws it: flat, with texts made.
Record PageRow(const FriendRow& row) {
  Record shown = row.ToRecord();
  // A friend online reads "在线"; for one offline the model makes the words from the last time seen,
  // and the plain "离线" steps in when it makes none.
  const std::string status =
      row.is_online ? host::L("在线") : NewFriendModel::GetOfflineTimeStr(row.last_time);
  shown.Set("status", status.empty() ? host::L("离线") : status);
  // A level of 7 gives "Lv.7"; a row without a level gives an empty text, not a bare "Lv.".
  shown.Set("level", row.user_level.IsNil() ? "" : "Lv." + row.user_level.TextOr());
  // A friend without a nickname goes by the number, which then feeds the initial below as well.
  const std::string name = row.nickname.empty() ? row.no : row.nickname;
  shown.Set("shown_name", name);
  // The first character stands for the avatar until its picture has come.
  shown.Set("initial", utf8::Sub(name, 0, 1));
  shown.Set("has_head", !row.head.empty());
  return shown;
}

List PageRows(const std::vector<FriendRow>& rows) {
  List shown;
  for (const FriendRow& row : rows) shown.emplace_back(PageRow(row));
  return shown;
}

/// Opens another part's page when that part is loaded.
void Open(std::string_view operation) {
  // Asked first because the other part may not be loaded; then the tap does nothing.
  if (Use<host::Filters>().HasFilter(operation)) host::ApplyFilters(operation);
}

/// Host image paths with their rectangles after a semicolon, as the style framework takes them.
constexpr std::string_view kScrollTrack =
    "Texture/Caldra/Creator/Mobile/blocks_UI_32bits.png;11 36 7 32";
// Cut from the same picture as the track; the two differ in the first number alone.
constexpr std::string_view kScrollThumb =
    "Texture/Caldra/Creator/Mobile/blocks_UI_32bits.png;2 36 7 32";

/// Every scroll bar made from now on, on any page, takes the friend pages' track and thumb, in
/// all its states; the bars have no arrow buttons to empty.
void RestyleScrollBars() {
  ruz::ui::ScrollBarStyle skin;
  skin.scrollbar.AddStyleItem("background", kScrollTrack);
  skin.thumb.AddStyleItem("background", kScrollThumb);
  ruz::ui::ScrollBar::SetDefaultSkin(std::move(skin));
}

}  // namespace

// Each handler looks the view up when it is called and holds no pointer to it. `owner` keeps the
// registrations, so they end with it.
void NewFriendView::Init(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("Mod.Lumiko.HUD.ClickFriend", [] {
    NewFriendView& view = Use<NewFriendView>();
    view.Create();
    Model().selected_menu = 1;
    // True closes a friend window that is still open, so the button starts from a new one on the
    // first tab.
    view.ShowWindowPage(true);
  }));
  owner.Keep(
      filters.AddFilter("Mod.Lumiko.NewFriendView.Create", [] { Use<NewFriendView>().Create(); }));
  // A caller may pass a function, which hears whether the list came.
  owner.Keep(
      filters.AddFilter("Mod.Lumiko.NewFriendController.RequestFriendList", [](Args arguments) {
        // `done` is copied into the callback, since the answer comes after these arguments may be
        // gone.
        Controller().RequestFriendList([done = arguments[0]](bool ok) { done.Call({ok}); });
      }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.NewFriend.NewFriendModel.GetFriendList", [] {
    List rows;
    // Other parts get plain records made from the rows, not references into the model's list.
    for (const FriendRow& row : Model().GetFriendList()) rows.emplace_back(row.ToRecord());
    return Value(std::move(rows));
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.NewFriendController.RequestBlackList",
                               [] { Controller().RequestBlackList(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.NewFriend.NewFriendModel.HasBlack",
                               [](Args arguments) { return Model().HasBlack(arguments[0]); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.NewFriend.NewFriendController.RequestAddFriend",
                               [](Args arguments) {
                                 FriendRow row;
                                 row.id = arguments[0].ToInteger().value_or(0);
                                 // The caller knows one id, so it fills both fields.
                                 row.friend_id = row.id;
                                 row.nickname = arguments[1].TextOr();
                                 Controller().RequestAddFriend(row);
                               }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.NewFriend.NewFriendController.RequestAddBlackByUserid",
                               [](Args arguments) {
                                 const auto id = arguments[0].ToInteger();
                                 // An argument that holds no integer sends nothing.
                                 if (id) Controller().RequestAddBlackByUserid(*id);
                               }));
}

// Every method here that opens a window calls this first, and the mark makes the repeats cheap:
// the model is created and the scroll bars restyled a single time. Without it `DefaultUIPos.at`
// would throw on the empty map.
void NewFriendView::Create() {
  if (IsInited) return;
  Model().Create();
  RestyleScrollBars();
  DefaultUIPos = {
      {"FriendPage", ShowRecord::FullCanvas(kFriendPage, 30, "NewFriendView")},
      {"AddFriendPage", ShowRecord::FullCanvas(kAddFriendPage, 31, "NewFriendAddView")},
      {"FriendPopPage", ShowRecord::FullCanvas(kFriendPopPage, 31, "NewFriendPopView")}};
  IsInited = true;
}

// Held weakly: the window owns its page, and once that is gone the refreshes below find nothing
// and return.
void NewFriendView::OnInit(const std::shared_ptr<host::Page>& page) { stored_ = page; }

// Marks the view as loading, has the model drop the tab's cache, shows the window in that state,
// then asks for the tab's list; `loaded` ends the state and redraws. With `needRefresh` false a
// visible window is kept and redrawn, which is how a tab change works.
void NewFriendView::ShowWindowPage(bool needRefresh) {
  // One load at a time. Every path after this line has to end in `loaded`, or the mark stays and
  // later calls are turned away here.
  if (isLoading) return Toast("界面加载中，请稍后再试");
  // `popui` is already empty while `CloseWindow` runs, so code that the closing reaches finds no
  // friend window.
  if (needRefresh && popui) std::exchange(popui, std::nullopt)->CloseWindow();
  isLoading = true;
  // Kept for the answer, which must be booked to the tab that was asked even if `selected_menu`
  // has changed by then.
  const std::int64_t tab = Model().selected_menu;
  Model().clearCache(tab);
  if (!popui || !popui->IsVisible()) {
    Create();
    popui = AdaptWindow::QuickWindow(DefaultUIPos.at("FriendPage"));
    // The handlers are set once for each new window; a window kept open still has its own.
    if (const auto page = popui->GetPage()) {
      OnInit(page);
      page->On("close", [this] { CloseWindowPage(); });
      page->On("tab", [this](Args arguments) {
        const auto index = arguments[0].ToInteger().value_or(1);
        // A second tap on the tab now loading is ignored without a notice. Once it has loaded,
        // tapping it again passes both checks and fetches the list anew.
        if (index == Model().selected_menu && isLoading) return;
        // Refused while another tab loads, the choice leaves that tab shown: its rows come under
        // its own name.
        if (isLoading) return Toast("界面加载中，请稍后再试");
        Model().selected_menu = index;
        ShowWindowPage(false);
      });
      page->On("show_add", [this] { ShowAddFriendPage(); });
      // The family page lies below this window, which gives way to it.
      page->On("show_guild", [this] {
        CloseWindowPage();
        Open(kGuildShow);
      });
      page->On("show_invite", [] { Open(kInviteShow); });
      page->On("friend_menu", [this](Args arguments) {
        // The page sends an id alone. The row is looked up in the friend list at the time of the
        // tap, so an id no longer in it does nothing.
        if (const auto row = RowOf(arguments[0], 1)) ShowFriendMenuPage(*row);
      });
      page->On("accept", [this](Args arguments) {
        if (const auto row = RowOf(arguments[0], 2)) AddRequest(*row);
      });
      page->On("refuse", [this](Args arguments) {
        if (const auto row = RowOf(arguments[0], 2)) DeleteRequest(*row);
      });
      page->On("refuse_black", [this](Args arguments) {
        if (const auto row = RowOf(arguments[0], 2)) BlackRequest(*row);
      });
      page->On("accept_all", [this] { AddAllRequest(); });
      page->On("refuse_all", [this] { DeleteAllRequest(); });
      page->On("unblock", [this](Args arguments) {
        if (const auto row = RowOf(arguments[0], 3)) PopUpDeleteBlackTip(*row);
      });
      // The page stores this handler; a shared pointer in it would make the page keep itself
      // alive.
      page->OnRefresh([this, weak = std::weak_ptr(page)] {
        if (const auto shown = weak.lock()) FillFriendPage(*shown);
      });
    }
  } else {
    // The window is already there: this draws the loading state while the request is on its way.
    RefreshPage();
  }
  // An answer may come after the view is gone, so this is tested before anything of `this` is
  // touched.
  std::weak_ptr<int> alive = alive_;
  const auto loaded = [this, alive, tab](bool ok) {
    if (alive.expired()) return;
    if (ok) {
      // The list has come: the tab loses its mark and the asking ends.
      missing_.erase(tab);
      askAgain_.Stop();
    } else {
      missing_.insert(tab);
      // The page that says so brings the list of the tab shown once the service is back.
      askAgain_.Start(
          [this] {
            // The condition follows the tab shown now, not the one that failed. If tab 2 failed
            // and the user looks at tab 1, whose list came, there is nothing to ask for.
            return popui && popui->IsVisible() && missing_.contains(Model().selected_menu);
          },
          [this] {
            // Skipped during a load, which would otherwise answer with the "loading" notice though
            // nobody tapped.
            if (!isLoading) ShowWindowPage(false);
          });
    }
    // The black list is drawn whatever came; the other tabs keep their rows after a failure, and
    // the page says that they did not come instead of loading on.
    if (ok || (tab != 1 && tab != 2)) return FlushView(false);
    // Cleared before the redraw, because `FillFriendPage` copies the mark into the page.
    isLoading = false;
    RefreshPage();
  };
  if (tab == 1) return Controller().RequestFriendList(loaded);
  if (tab == 2) return Controller().RequestGetApplyList(loaded);
  Controller().RequestBlackList(loaded);
}

void NewFriendView::FlushView(bool only_refresh_grid) {
  // Cleared before the page is looked for: a window closed during a load would otherwise leave the
  // mark set and block the next opening.
  isLoading = false;
  const auto page = stored_.lock();
  if (!page) return;
  // Writes the values straight into the page; the other way goes through the page's own refresh,
  // which ends in the same `FillFriendPage`.
  if (only_refresh_grid) return FillFriendPage(*page);
  RefreshPage();
}

void NewFriendView::RefreshPage() const {
  if (const auto page = stored_.lock()) page->Refresh(0ms);
}

// Leaves `isLoading` alone: a request still on its way clears it when it answers.
void NewFriendView::CloseWindowPage() {
  askAgain_.Stop();
  if (popui) std::exchange(popui, std::nullopt)->CloseWindow();
}

// Draws the whole window from the model and the marks kept here. It asks for nothing, so it may
// run at any time, during a load too.
void NewFriendView::FillFriendPage(host::Page& page) {
  NewFriendModel& model = Model();
  const std::int64_t tab = model.selected_menu;
  List tabs;
  for (const NewFriendModel::Tab& entry : NewFriendModel::menu) {
    tabs.emplace_back(Record{{"index", entry.index},
                             {"text", entry.text},
                             {"name", host::L(entry.name)},
                             {"selected", entry.index == tab}});
  }
  const auto& rows = tab == 1   ? model.GetFriendList()
                     : tab == 2 ? model.GetApplyList()
                                : model.GetBlackList();
  // With 12 friends and a limit of 100 the line reads "好友：12/100"; until the limit is known it
  // reads "好友：12/--".
  const std::string limit = model.MaxFriendNum ? std::to_string(*model.MaxFriendNum) : "--";
  // Rows still held win over the failure: the "could not be fetched" text needs a failed load and
  // an empty list.
  const bool missing = missing_.contains(tab) && rows.empty();
  // The heading counts friends on every tab, so it follows tab 1's mark even while another tab is
  // shown.
  const std::string friends =
      missing_.contains(1) ? std::string("--") : std::to_string(model.GetFriendList().size());
  // Exactly one of the three tab flags is true, since the black list takes every index but 1 and
  // 2, just as the choice of rows above does.
  page.SetValues({{"menuTabs", std::move(tabs)},
                  {"friendRows", PageRows(rows)},
                  {"friend_tab", tab == 1},
                  {"request_tab", tab == 2},
                  {"black_tab", tab != 1 && tab != 2},
                  {"loading", isLoading},
                  {"no_rows", rows.empty()},
                  {"friend_count", host::L("好友：{}/{}", friends, limit)},
                  {"empty_text", missing    ? host::L("列表暂时获取不到，请稍后再试")
                                 : tab == 1 ? host::L("还没有好友，快去添加吧")
                                 : tab == 2 ? host::L("暂时没有好友申请")
                                            : host::L("黑名单是空的")}});
}

// Handlers pass the tab that their button belongs to. The copy matters: a later answer may replace
// the list while a menu or a question still holds the row.
std::optional<FriendRow> NewFriendView::RowOf(const Value& id, std::int64_t tab) {
  const auto wanted = id.ToInteger();
  if (!wanted) return std::nullopt;
  NewFriendModel& model = Model();
  const auto& rows = tab == 1   ? model.GetFriendList()
                     : tab == 2 ? model.GetApplyList()
                                : model.GetBlackList();
  // Matches the row's `id`, not its `friend_id`.
  const auto found = std::ranges::find(rows, *wanted, &FriendRow::id);
  if (found == rows.end()) return std::nullopt;
  return *found;
}

// The window is redrawn whether the request succeeded or not; what it shows is what the model then
// holds. The single-row actions below do the same.
void NewFriendView::DeleteFriend(const FriendRow& row) {
  Controller().RequestDeleteFriend(row, [this](bool) { FlushView(false); });
}
// Accepting, refusing and blocking an applicant are one request with a different verdict,
// addressed by the row's `id`.
void NewFriendView::AddRequest(const FriendRow& row) {
  Controller().RequestHandleApply(NewFriendModel::AGREE, row.id,
                                  [this](bool) { FlushView(false); });
}
void NewFriendView::DeleteRequest(const FriendRow& row) {
  Controller().RequestHandleApply(NewFriendModel::REFUSE, row.id,
                                  [this](bool) { FlushView(false); });
}
void NewFriendView::BlackRequest(const FriendRow& row) {
  Controller().RequestHandleApply(NewFriendModel::BLACK, row.id,
                                  [this](bool) { FlushView(false); });
}
// Works in two steps: accept everyone, then fetch the friend list. Only the second answer redraws
// after a success, so the new count and the list appear together.
void NewFriendView::AddAllRequest() {
  Controller().RequestHandleAllApply(NewFriendModel::AGREE, [this](bool ok) {
    if (!ok) return FlushView(false);
    // Those accepted are friends now, whom the window counts as soon as the list brings them; a
    // list that did not come is not counted as the one before.
    Controller().RequestFriendList([this](bool fetched) {
      if (fetched) {
        // Keeps tab 1's mark in step, though the request tab is the one shown: the heading reads
        // "--" while the mark is set.
        missing_.erase(1);
      } else {
        missing_.insert(1);
      }
      FlushView(false);
    });
  });
}
// Refusing makes no friends, so no friend list is fetched afterwards.
void NewFriendView::DeleteAllRequest() {
  Controller().RequestHandleAllApply(NewFriendModel::REFUSE, [this](bool) { FlushView(false); });
}
void NewFriendView::AddBlack(const FriendRow& row) {
  Controller().RequestAddBlack(row, [this](bool) { FlushView(false); });
}
void NewFriendView::DeleteBlack(const FriendRow& row) {
  Controller().RequestDeleteBlack(row, [this](bool) { FlushView(false); });
}

// Opening it again replaces the window, so there is at most one.
void NewFriendView::ShowAddFriendPage() {
  if (addFriendPage) std::exchange(addFriendPage, std::nullopt)->CloseWindow();
  Create();
  addFriendPage = AdaptWindow::QuickWindow(DefaultUIPos.at("AddFriendPage"));
  const auto page = addFriendPage->GetPage();
  if (!page) return;
  page->On("close", [this] { CloseAddFriendPage(); });
  page->On("search", [this, weak = std::weak_ptr(page)] {
    if (const auto shown = weak.lock()) SearchFriend(shown->GetText("friend_keyword"));
  });
  page->On("apply", [this] {
    // Before a search has found somebody there is nobody to apply to, and the tap does nothing.
    if (Model().searched_data) AddFriend(*Model().searched_data);
  });
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    if (const auto shown = weak.lock()) FillAddPage(*shown);
  });
}

// `found` tells the page whether to read `result`, which is an empty record when nobody was found.
void NewFriendView::FillAddPage(host::Page& page) const {
  const auto& found = Model().searched_data;
  page.SetValues(
      {{"found", found.has_value()}, {"result", found ? Value(PageRow(*found)) : Value(Record{})}});
}

void NewFriendView::SearchFriend(const std::string& keyword) {
  std::weak_ptr<int> alive = alive_;
  Controller().RequestSearchFriend(keyword, [this, alive](bool ok) {
    // After a failure the page stays as it was. The lifetime test stands before the first use of a
    // member.
    if (!ok || alive.expired()) return;
    if (addFriendPage && addFriendPage->IsVisible()) addFriendPage->Refresh(kRefreshDelay);
  });
}

// `row` may refer to the model's own search result, which the callback clears; the callback
// therefore does not use it.
void NewFriendView::AddFriend(const FriendRow& row) {
  std::weak_ptr<int> alive = alive_;
  Controller().RequestAddFriend(row, [this, alive](bool ok) {
    if (!ok || alive.expired()) return;
    // If the window has been closed meanwhile, `CloseAddFriendPage` has already cleared the
    // search.
    if (!addFriendPage || !addFriendPage->IsVisible()) return;
    Model().ClearSearchFriend();
    addFriendPage->Refresh(kRefreshDelay);
  });
}

void NewFriendView::CloseAddFriendPage() {
  if (addFriendPage) std::exchange(addFriendPage, std::nullopt)->CloseWindow();
  // The next opening then starts without the last person found.
  Model().ClearSearchFriend();
}

void NewFriendView::ShowFriendMenuPage(const FriendRow& row) {
  CloseFriendMenuPage();
  // A copy, so the menu goes on working when the friend list is loaded again beneath it.
  friendMenuData = row;
  Create();
  friendMenuPage = AdaptWindow::QuickWindow(DefaultUIPos.at("FriendPopPage"));
  const auto page = friendMenuPage->GetPage();
  if (!page) return;
  page->On("close", [this] { CloseFriendMenuPage(); });
  page->On("menu_delete", [this] {
    if (!friendMenuData) return;
    // Closing the menu leaves `friendMenuData` in place, and the next line depends on that.
    // Clearing it in `CloseFriendMenuPage` would break both menu entries.
    CloseFriendMenuPage();
    PopUpDeleteFriendTip(*friendMenuData);
  });
  page->On("menu_black", [this] {
    if (!friendMenuData) return;
    CloseFriendMenuPage();
    // Blocking goes out at once; deleting a friend asks first.
    AddBlack(*friendMenuData);
  });
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    if (const auto shown = weak.lock()) FillMenuPage(*shown);
  });
}

void NewFriendView::FillMenuPage(host::Page& page) const {
  page.SetValue("friend", friendMenuData ? Value(PageRow(*friendMenuData)) : Value(Record{}));
}

void NewFriendView::CloseFriendMenuPage() {
  if (friendMenuPage) std::exchange(friendMenuPage, std::nullopt)->CloseWindow();
}

void NewFriendView::PopUpDeleteFriendTip(const FriendRow& row) {
  // `confirm` runs after this call has returned, so it holds its own copy of the row.
  Use<AlertWindow>().CreateWindow({.title = host::L("是否从好友中删除{}？", row.nickname),
                                   .content = "",
                                   .confirm = [this, row] { DeleteFriend(row); }});
}

// Reached from the black tab's unblock button; nothing is sent until the question is confirmed.
void NewFriendView::PopUpDeleteBlackTip(const FriendRow& row) {
  Use<AlertWindow>().CreateWindow({.title = host::L("是否从黑名单中删除{}？", row.nickname),
                                   .content = "",
                                   .confirm = [this, row] { DeleteBlack(row); }});
}

}  // namespace tovimar::lumiko
