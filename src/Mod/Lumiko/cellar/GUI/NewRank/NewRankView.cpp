/*
 * Opens the leaderboard window, tracks the chosen range, parent menu and child menu, and fills the
 * page from the model. A click changes the selection, raises the loading flag and calls
 * UpdateTableData, which asks NewRankController for the board. A delivered answer is cached in the
 * model, copied into the shown rows and followed by a refresh, which runs Fill. The callbacks
 * compare the selection and user of the request with the present ones, so a late answer does not
 * replace what is shown.
 */
#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankView.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankController.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankModel.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/RankEntries.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko {
namespace {

constexpr int kZorder = 30;

void Toast(std::string_view text) { Utils::Toast(host::L(text), host::kNoticeGreen); }

/// A whole number from 1, as a menu's index; none for anything else, fractions included.
std::optional<std::int64_t> MenuNumber(const Value& value) {
  const auto number = value.AsNumber();
  if (!number || *number <= 0) return std::nullopt;
  return value.AsInteger();
}

/// `name` as an index text, when it reads as a number.
std::optional<std::string> ClickedIndex(const Value& name) {
  // Going through a number gives each index one spelling, which the click handlers can then
  // compare with the stored index texts.
  const auto number = name.ToInteger();
  if (!number) return std::nullopt;
  return std::to_string(*number);
}

List Menus(const std::vector<RankMenu>& menus, const std::string& selected) {
  List rows;
  for (const RankMenu& menu : menus) {
    rows.emplace_back(
        Record{{"index", menu.index}, {"text", menu.text}, {"selected", menu.index == selected}});
  }
  return rows;
}

}  // namespace

void NewRankView::Register(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("NewRankView.ShowWindowPage", [](Args arguments) {
    NewRankView& view = Use<NewRankView>();
    view.Create();
    view.ShowWindowPage(arguments[0], arguments[1]);
  }));
  // The button passes no arguments, so the page opens on the selection that Create has just reset.
  owner.Keep(filters.AddFilter("Mod.Lumiko.HUD.ClickNewRank", [] {
    NewRankView& view = Use<NewRankView>();
    view.Create();
    view.ShowWindowPage();
  }));
}

void NewRankView::Create() {
  // These resets stand before the isInited test, so a reopened leaderboard starts from its first
  // menus while the setup below runs once.
  isLoading = false;
  selectedTabIndex = "1";
  selectedParentMenuIndex = "1";
  selectedChildMenuIndex = "1";
  if (isInited) return;
  Use<NewRankModel>().Create();
  Use<NewRankController>().Create();
  defaultUIPos.rankPage = ShowRecord::FullCanvas(kPage, kZorder, "NewRankView");
  isInited = true;
}

void NewRankView::ShowWindowPage(const Value& parentType, const Value& childType) {
  if (!isInited) return;
  NewRankModel& model = Use<NewRankModel>();
  // With only one of the two given, both are ignored and the present selection stays.
  if (!parentType.IsNil() && !childType.IsNil()) {
    const auto parent = MenuNumber(parentType);
    const auto child = MenuNumber(childType);
    if (!parent || !child) return Toast("打开排行榜参数不合法");
    const auto parents = static_cast<std::int64_t>(model.parentMenuList.size());
    if (*parent > parents) return Toast("打开排行榜参数越界");
    const std::string parentIndex = std::to_string(*parent);
    // The limit depends on the parent: 1 and 3 open standTillEnding, while 2 and 3 are refused
    // because the family menu has two children.
    if (*child > static_cast<std::int64_t>(model.Children(parentIndex).size()))
      return Toast("打开排行榜参数越界");
    // The selection is written only after both numbers have passed, so a refused call leaves it as
    // it was.
    selectedParentMenuIndex = parentIndex;
    selectedChildMenuIndex = std::to_string(*child);
    selectedTabIndex = "1";
  }
  // Raised before the request, not after it, so that a callback that runs during UpdateTableData
  // can still lower the flag.
  isLoading = true;
  UpdateTableData();
  // A window already on screen keeps its page and handlers and is only refreshed; otherwise a new
  // window is opened and wired by OnInit.
  if (ui && ui->IsVisible()) return RefreshPage();
  ui = AdaptWindow::QuickWindow(defaultUIPos.rankPage);
  if (const auto page = ui->GetPage()) OnInit(page);
}

void NewRankView::CloseWindowPage() {
  if (!isInited) return;
  // The exchange empties `ui` before the window closes, so code that runs during the close finds
  // no window to close again.
  if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
}

void NewRankView::OnInit(const std::shared_ptr<host::Page>& page) {
  if (!isInited) return;
  page_ = page;
  // The refresh handler is held by the page, and a shared pointer captured in it would keep the
  // page alive through itself.
  const std::weak_ptr<host::Page> weak = page;
  page->On("rank_close", [this] { CloseWindowPage(); });
  page->On("rank_tab", [this](Args arguments) { OnTabClick(arguments[0]); });
  page->On("rank_parent", [this](Args arguments) { onParentMenuClick(arguments[0]); });
  page->On("rank_child", [this](Args arguments) { onChildMenuClick(arguments[0]); });
  // Both stand where the leaderboard does, which gives way to them.
  page->On("open_old_rank", [this] {
    CloseWindowPage();
    host::ApplyFilters("Mod.Lumiko.RankPage.ShowPage", {1, true});
  });
  page->On("open_hall", [this] {
    CloseWindowPage();
    host::ApplyFilters("OnlineHallView.ShowPage");
  });
  page->OnRefresh([this, weak] {
    if (const auto shown = weak.lock()) Fill(*shown);
  });
  // Filled at once, so the page has its values without waiting for a first refresh.
  Fill(*page);
}

void NewRankView::Fill(host::Page& page) const {
  NewRankModel& model = Use<NewRankModel>();
  const RankChildMenu* child = GetSelectedChildMenuItem();
  // Without a child menu, "%s" passes the value through with no padding.
  const std::string formatter = child ? child->scopeFormatter : "%s";
  List rows;
  // The medal goes by `ranking`, the place in the service's answer, and not by `index`, the
  // position in the shown list.
  for (const RankRow& row : model.pageTableData) {
    rows.emplace_back(
        Record{{"index", row.index},
               {"ranking", row.ranking},
               {"name", row.name},
               {"value", rank::FormatScope(formatter, row.scopeValue)},
               {"medal", row.ranking == "1" || row.ranking == "2" || row.ranking == "3"}});
  }
  const std::optional<SelfRank>& self = model.selfRankingData;
  // Three cases: no own row after a failure gives empty text, a real row goes through the column
  // format, and the placeholder is shown as it stands, since "%2s级" would turn "---" into "---级".
  const std::string selfValue =
      !self ? ""
            : (self->useFormatter ? rank::FormatScope(formatter, self->scopeValue)
                                  : self->scopeValue.TextOr());
  page.SetValues({{"tabRows", Menus(model.tabList, selectedTabIndex)},
                  {"parentRows", Menus(model.parentMenuList, selectedParentMenuIndex)},
                  {"childRows",
                   [&] {
                     List children;
                     // Menus takes a vector of RankMenu, to which a vector of RankChildMenu does
                     // not convert, so the same records are built here.
                     for (const RankChildMenu& menu : model.Children(selectedParentMenuIndex)) {
                       children.emplace_back(
                           Record{{"index", menu.index},
                                  {"text", menu.text},
                                  {"selected", menu.index == selectedChildMenuIndex}});
                     }
                     return children;
                   }()},
                  {"rankRows", rows},
                  {"tab_shown", isCurrentTabShow()},
                  {"scope_text", child ? child->scopeText : ""},
                  {"board_title", child ? child->text : ""},
                  {"loading", isLoading},
                  // A board that did not come is told as such, not as one without names.
                  {"no_rows", !isLoading && rows.empty() && !rankMissing_},
                  {"rank_missing", !isLoading && rows.empty() && rankMissing_},
                  {"self_ranking", self ? self->ranking : ""},
                  {"self_name", self ? self->name : ""},
                  {"self_value", selfValue}});
}

void NewRankView::RefreshPage() const {
  // Does nothing once the page is gone, which lets callbacks call it after the window has closed.
  if (const auto page = page_.lock()) page->Refresh(0ms);
}

void NewRankView::LoadingPage() {
  if (!isInited) return;
  isLoading = true;
  RefreshPage();
}

void NewRankView::UpdateTableData() {
  if (!isInited) return;
  // Copies, because the members may change through clicks before the answer arrives.
  const std::string range = selectedTabIndex;
  const std::string parent = selectedParentMenuIndex;
  const std::string child = selectedChildMenuIndex;
  // Cleared for each request, so the failure of one board is not reported for the next.
  rankMissing_ = false;
  // An answer that comes after another user has signed in belongs to nobody shown.
  const auto askedBy = Use<host::UserRecord>().id;
  // Stricter than `sameUser` below: this one decides what may be shown, the other what may be
  // cached. An answer for weeklyActivity that arrives after a click on totalActivity is cached
  // under weeklyActivity and leaves the shown rows alone.
  const auto current = [this, range, parent, child, askedBy] {
    return range == selectedTabIndex && parent == selectedParentMenuIndex &&
           child == selectedChildMenuIndex && Use<host::UserRecord>().id == askedBy;
  };
  const auto sameUser = [askedBy] { return Use<host::UserRecord>().id == askedBy; };
  // Expires together with the view. The callbacks test it first, because the tests that follow may
  // read the view's members.
  std::weak_ptr<int> alive = alive_;
  Use<NewRankController>().RequestRankData(
      range, parent, child,
      [this, alive, current, sameUser, range, parent, child](std::vector<RankRow> rankList,
                                                             SelfRank selfInfo) {
        if (alive.expired() || !sameUser()) return;
        NewRankModel& model = Use<NewRankModel>();
        const RankAnswer answer{std::move(rankList), std::move(selfInfo)};
        // An answer for a selection left meanwhile is kept for it, but not shown.
        model.CacheData(Value(range).ToInteger().value_or(0), parent, child, answer);
        if (!current()) return;
        model.pageTableData = answer.pageTableData;
        model.selfRankingData = answer.selfRankingData;
        isLoading = false;
        RefreshPage();
      },
      [this, alive, current] {
        // A failure for a selection left meanwhile passes without a notice and leaves the present
        // board untouched.
        if (alive.expired() || !current()) return;
        // In place of the request's own notice: one failure, one notice.
        api::ToastFailure(host::L("请求竞技排行数据错误，请重新打开界面"), host::kNoticeGreen);
        NewRankModel& model = Use<NewRankModel>();
        model.pageTableData.clear();
        // Emptied instead of set to the placeholder, which would say that the user is not ranked
        // when no answer has told so.
        model.selfRankingData.reset();
        isLoading = false;
        rankMissing_ = true;
        RefreshPage();
      });
}

const RankMenu* NewRankView::GetSelectedTabItem() const {
  return Use<NewRankModel>().Tab(selectedTabIndex);
}

const RankMenu* NewRankView::GetSelectedParentMenuItem() const {
  return Use<NewRankModel>().Parent(selectedParentMenuIndex);
}

const RankChildMenu* NewRankView::GetSelectedChildMenuItem() const {
  return Use<NewRankModel>().Child(selectedParentMenuIndex, selectedChildMenuIndex);
}

// Decides whether the range tabs are shown: not for the family menus and not for the four games
// named below. A selection without a child menu keeps them.
bool NewRankView::isCurrentTabShow() const {
  const RankMenu* parent = GetSelectedParentMenuItem();
  if (parent && parent->name == "family") return false;
  const RankChildMenu* child = GetSelectedChildMenuItem();
  if (!child) return true;
  return child->name != "climbCloudTower" && child->name != "hideAndSeek" &&
         child->name != "DiZhiKanTan" && child->name != "ChongWuDuiZhan";
}

// The three click handlers work alike. The index already selected or one without a menu ends the
// call, while a name that does not read as a number leaves the selection alone and loads the board
// again.
void NewRankView::OnTabClick(const Value& name, const Value&) {
  if (!isInited) return;
  if (const auto index = ClickedIndex(name)) {
    if (*index == selectedTabIndex) return;
    if (!Use<NewRankModel>().Tab(*index)) return;
    selectedTabIndex = *index;
  }
  // The loading state is shown first, so an answer that lowers the flag during the request is not
  // overwritten by it.
  LoadingPage();
  UpdateTableData();
}

void NewRankView::onParentMenuClick(const Value& name, const Value&) {
  if (!isInited) return;
  if (const auto index = ClickedIndex(name)) {
    if (*index == selectedParentMenuIndex) return;
    if (!Use<NewRankModel>().Parent(*index)) return;
    selectedParentMenuIndex = *index;
    selectedTabIndex = "1";
    // The old child index may not exist under the new parent: "7" is valid for the games, but the
    // family menu ends at "2".
    selectedChildMenuIndex = "1";
  }
  LoadingPage();
  UpdateTableData();
}

void NewRankView::onChildMenuClick(const Value& name, const Value&) {
  if (!isInited) return;
  if (const auto index = ClickedIndex(name)) {
    if (*index == selectedChildMenuIndex) return;
    // The same index names different boards under different parents, so the lookup takes the
    // parent in force: "2" is HXStudyTour under parent "1" and totalActivity under "2".
    if (!Use<NewRankModel>().Child(selectedParentMenuIndex, *index)) return;
    selectedChildMenuIndex = *index;
  }
  LoadingPage();
  UpdateTableData();
}

}  // namespace tovimar::lumiko
