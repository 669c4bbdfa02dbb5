/*
 * Keeps the view state of the profile tab and turns the window's user data into the values its
 * page shows. Create must run first, since it sets the flag that most other methods check before
 * acting. OnInit then ties the page's events to the click methods. Those change a flag or the
 * selected tab and call RefreshPage, and the page's refresh handler calls Fill, which rebuilds the
 * whole set of values from NewUserInfo and this state. Switching inner tabs also passes through a
 * short timed loading state.
 */
#include "Mod/Lumiko/cellar/GUI/NewPersonalData/Profile/ProfileView.h"

#include <algorithm>
#include <vector>

#include <fmt/core.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/cellar/GUI/NewUserInfo.h"
#include "Mod/Lumiko/cellar/GUI/Title/Title.h"
#include "engine/runtime/State.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko {
namespace {

/// How long the tab shows that it loads after a switch: long enough to be seen.
constexpr auto kLoadingShown = 300ms;
constexpr char kRed[] = "#ff0000";

// Entry n here shares a screen row with entry n of kRight, so reordering one table changes the
// pairs. The last number of an entry is matched against level_type in the window's level records.
constexpr std::array<ProfileView::Branch, 3> kLeft = {{
    {"国学", "bio_file_paging_basicstag_total_lvtree_lifebotr1_32bit.png",
     "subjectLevelProgressPink", 1},
    {"语言", "bio_file_paging_basicstag_total_lvtree_lifeboty1_32bit.png",
     "subjectLevelProgressOrange", 3},
    {"人文", "bio_file_paging_basicstag_total_lvtree_lifebotg1_32bit.png",
     "subjectLevelProgressGreen", 12},
}};
constexpr std::array<ProfileView::Branch, 3> kRight = {{
    {"思维", "bio_file_paging_basicstag_total_lvtree_lifebotl1_32bit.png",
     "subjectLevelProgressYellow", 2},
    {"科学", "bio_file_paging_basicstag_total_lvtree_lifebotb1_32bit.png",
     "subjectLevelProgressBlue", 13},
    {"编程", "bio_file_paging_basicstag_total_lvtree_lifebotp1_32bit.png",
     "subjectLevelProgressPurple", 10},
}};

/// Of the way to the next level, from 0 to 100.
std::int64_t Percent(std::int64_t exp, std::int64_t next) {
  // A next of zero or less gives 0, which also avoids a division by zero. Otherwise 250 of 1000
  // gives 25, and 1200 of 1000 is held at 100 so that the bar stays inside its frame.
  if (next <= 0) return 0;
  return std::clamp<std::int64_t>(exp * 100 / next, 0, 100);
}

// Any value other than 1 or 2, such as 0, reads as undisclosed.
std::string GenderText(std::int64_t gender) {
  if (gender == 1) return host::L("男");
  if (gender == 2) return host::L("女");
  return host::L("保密");
}

/// The tree's two lists side by side: a row of the left list, then one of the right.
List BranchRows(const ProfileView& view) {
  List rows;
  std::vector<ProfileView::Branch> branches;
  // The left list's size bounds both lists, which holds because both are arrays of three. The
  // order of ids becomes 1, 2, 3, 13, 12, 10.
  for (std::size_t row = 0; row < view.subjectTreeLeftList.size(); ++row) {
    branches.push_back(view.subjectTreeLeftList[row]);
    branches.push_back(view.subjectTreeRightList[row]);
  }
  for (const ProfileView::Branch& branch : branches) {
    // Nil here means that the subject has no record: the row then says that it is not opened, its
    // exp text is empty and its bar stands at 0%, from 0 of 0.
    const Value level = view.GetSubjectLevel(branch.id);
    const std::int64_t exp = level["current_exp"].ToInteger().value_or(0);
    const std::int64_t next = level["next_exp"].ToInteger().value_or(0);
    rows.emplace_back(
        Record{{"id", branch.id},
               {"text", host::L(branch.text)},
               {"label", atlas::GetIconUrl("newpet", branch.labelUrl)},
               {"style", std::string(branch.progressStyleName)},
               {"level", level.IsNil()
                             ? host::L("未开启")
                             : fmt::format("Lv.{}", level["current_level"].ToText().value_or("1"))},
               {"exp", level.IsNil() ? std::string() : fmt::format("{}/{}", exp, next)},
               {"bar", fmt::format("width: {}%", Percent(exp, next))}});
  }
  return rows;
}

}  // namespace

void ProfileView::Create() {
  isLoading = false;
  selectedTabName = kUserDetail;
  isTitleListShow = false;
  // A timer left from an earlier tab switch would otherwise still fire and refresh the page after
  // this reset.
  loaded_.Stop();
  // The branch lists are filled on the first call; later calls stop here, having reset the view
  // state.
  if (isInited) return;
  subjectTreeLeftList = kLeft;
  subjectTreeRightList = kRight;
  isInited = true;
}

void ProfileView::OnInit(const std::shared_ptr<host::Page>& page) {
  if (!isInited) return;
  page_ = page;
  page->On("inner_tab", [this](Args arguments) { OnTabClick(arguments[0].TextOr()); });
  page->On("change_title", [this] { OnChangeTitleClick(); });
  page->On("wear_title", [this](Args arguments) {
    const auto title = arguments[0].ToInteger();
    if (!title) return;
    // The list folds with the pick, so that the record shows the title that comes.
    isTitleListShow = false;
    RefreshPage();
    Use<NewUserInfo>().RequestChangeTitle(*title);
  });
  page->On("go_house", [this] { ClickGoToHouse(); });
  // The handler is stored in the page itself, so a shared pointer captured in it would keep the
  // page alive for good. It holds a weak one and locks it for each refresh.
  const std::weak_ptr<host::Page> weak = page;
  page->OnRefresh([this, weak] {
    if (const auto shown = weak.lock()) Fill(*shown);
  });
}

void ProfileView::RefreshPage() const {
  // Once the page is gone the lock fails and the call does nothing, so callers need not know
  // whether the tab is open.
  if (const auto page = page_.lock()) page->Refresh(0ms);
}

void ProfileView::LoadingPage() {
  if (!isInited) return;
  isLoading = true;
  RefreshPage();
  // The flag is set and drawn before the timer starts, and EndLoadingPage clears it and draws
  // again 300 ms later.
  loaded_ = Timer::After(kLoadingShown, [this] { EndLoadingPage(); });
}

void ProfileView::EndLoadingPage() {
  if (!isInited) return;
  isLoading = false;
  RefreshPage();
}

void ProfileView::OnTabClick(std::string_view name) {
  // A click on the tab already shown leaves everything as it is, including an open title list, and
  // starts no loading state. The name should be one of the two tab constants, since Fill shows a
  // panel by comparing with them.
  if (!isInited || name == selectedTabName) return;
  selectedTabName = name;
  isTitleListShow = false;
  LoadingPage();
}

void ProfileView::OnChangeTitleClick() {
  if (!isInited) return;
  isTitleListShow = !isTitleListShow;
  RefreshPage();
}

Value ProfileView::GetSubjectLevel(std::int64_t id) const {
  if (!isInited) return {};
  for (const Value& record : Use<NewUserInfo>().levelList) {
    // A level_type that does not read as an integer yields an empty optional, which equals no id,
    // so such a record is passed over.
    if (record["level_type"].ToInteger() == id) return record;
  }
  return {};
}

void ProfileView::ClickGoToHouse() {
  if (!isInited) return;
  NewUserInfo& window = Use<NewUserInfo>();
  const std::string houseId = window.house["user_house_id"].ToText().value_or("");
  // Without a house id there is nothing to load: a red message is shown for three seconds, worded
  // for the own or another user's profile, and the window stays open.
  if (houseId.empty()) {
    return host::GameLogic::AddBBS(host::L(window.isSelf ? "你暂未使用过家园区，无法访问。"
                                                         : "该用户暂未使用过家园区，无法访问。"),
                                   3s, kRed);
  }
  // With an id of 57 the command is "/loadBrindleHouse 57". The window closes after the command
  // has been given.
  host::GameLogic::RunCommand(fmt::format("/loadBrindleHouse {}", houseId));
  window.ClosePage();
}

void ProfileView::Fill(host::Page& page) const {
  const NewUserInfo& window = Use<NewUserInfo>();
  const ProfileLevel& level = window.self_level;
  List titles;
  // The own title is the one worn now, which a change made while the centre is open, or one that
  // the service is found to have taken, has put into the user record.
  const Value wornName = window.isSelf ? Title::GetCurTitleName() : Value(window.titleName);
  const std::string titleName =
      wornName.TextOr().empty() ? host::L("不展示称号") : wornName.TextOr();
  // A list held from an earlier opening is not offered beside the line that says the titles did
  // not come: it may no longer be the user's, and a pick from it could not be sent.
  const List none;
  for (const Value& title : window.missing.titles ? none : window.titleList) {
    // The entry with id 0 stands for wearing no title, so it is current when the worn name is
    // empty. Other entries are matched by name, as the worn title is known here by its name and
    // not by its id.
    const bool current = title["id"].ToInteger() == 0
                             ? wornName.TextOr().empty()
                             : title["title_name"].TextOr() == wornName.TextOr();
    titles.emplace_back(
        Record{{"id", title["id"]}, {"title_name", title["title_name"]}, {"current", current}});
  }
  const Value& social = window.homelandSocial;
  // The own wallet as the service gave it last, which may have changed while the centre is open.
  const ProfileMoney money = window.isSelf ? OwnMoney(window.money) : window.money;
  // All values are handed over together on each refresh. The title list is shown just for the own
  // profile, even if the flag was toggled on another user's, and the homeland part counts as
  // missing when either its own data or the profile did not come.
  page.SetValues({
      {"detail_shown", selectedTabName == kUserDetail},
      {"attr_shown", selectedTabName == kCharacterAttributes},
      {"loading", isLoading},
      {"is_self", window.isSelf},
      {"shown_asset", window.ShownAsset()},
      {"title_list_shown", window.isSelf && isTitleListShow},
      {"titleRows", std::move(titles)},
      {"user_name", window.name.value_or("")},
      {"user_no", window.no},
      {"user_gender", GenderText(window.gender)},
      {"school_name", window.schoolname},
      {"title_name", titleName},
      {"self_level", fmt::format("Lv.{}", level.current_level)},
      {"self_exp", fmt::format("{}/{}", level.current_exp, level.next_exp)},
      {"self_bar", fmt::format("width: {}%", Percent(level.current_exp, level.next_exp))},
      {"career", window.day.value_or("0")},
      {"join_date", window.created_at},
      {"goldcoin", money.goldcoin},
      {"brindlecoin", money.brindlecoin},
      {"brindleCoupon", money.brindleCoupon},
      {"has_cover", window.homelandCover.has_value()},
      {"homeland_cover", window.homelandCover.value_or("")},
      {"house_visits", social["user_houses_visit"].ToText().value_or("0")},
      {"house_likes", social["user_houses_like"].ToText().value_or("0")},
      {"house_follows", social["user_houses_concern"].ToText().value_or("0")},
      {"branchRows", BranchRows(*this)},
      {"profile_missing", window.missing.profile},
      {"levels_missing", window.missing.levels},
      {"titles_missing", window.missing.titles},
      {"homeland_missing", window.missing.homeland || window.missing.profile},
      {"homeland_refusal", window.homelandRefusal},
  });
}

}  // namespace tovimar::lumiko
