/*
 * Shows a user's card, their own or another's, with its tabs, levels, wallet and backpack, and the
 * settings popup beside it. ShowPage fixes whose card it is and asks for the profile; the window
 * opens when the answer or the failure arrives, through GetUserInfo and InitWindow. Page events
 * change the state here or in Backpack and InfoPage, and a refresh then makes Fill push that whole
 * state to the page again, so a change without a refresh stays unseen. `opening_` ties answers to
 * the opening that asked for them, and a repeating check asks again for missing parts while the
 * window is open.
 */
#include "Mod/Lumiko/cellar/GUI/UserInfo.h"

#include <algorithm>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Areas/EscFramePage.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/Eldership/Eldership.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/Backpack.h"
#include "Mod/Lumiko/cellar/GUI/PersonalData/Info.h"
#include "Mod/Lumiko/cellar/GUI/Profile/EditName.h"
#include "Mod/Lumiko/cellar/GUI/Profile/SkinPageV1.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/entities/EntityPlayer.h"
#include "host/entities/PlayerController.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "host/ui/ZemPages.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "UserInfoPage";
// Counted from 1, as the page counts its tabs: the second entry of getHuaweiNav.
constexpr std::int64_t kDressUp = 2;
constexpr char kSkinPage[] = "Mod/Lumiko/cellar/GUI/PersonalData/Skin.html";
/// The widths of the level bars in the window's template.
constexpr double kSubjectBar = 160;
// Multiplied by a fraction from 0 to 1 in Fill, so these have to change together with the
// template.
constexpr double kLevelBar = 420;

/// The user id as a path segment: "" for the signed-in user, nothing for what is no whole number.
std::optional<std::string> IdSegment(const Value& id) {
  std::string text = id.ToText().value_or("");
  // The text becomes part of the request path in GetUserInfo, so nothing but digits may pass.
  if (!text.empty() && !text::IsDigits(text)) return std::nullopt;
  return text;
}

// Also the base that TakeProfile fills in, so these words stay wherever the service sends no
// school or title.
UserInfoPage::Profile EmptyProfile() {
  return {.schoolname = host::L("暂无"), .titleName = host::L("不展示称号")};
}

/// "2021-01-05 08:09:10" as "2021年01月05日", the groups as they are written.
std::string JoinDate(const Value& created) {
  std::vector<std::string> groups;
  std::string group;
  // Any run of characters that are not digits ends a group, so the separators do not matter. The
  // example above yields six groups, of which the first three are used.
  for (const char c : created.TextOr()) {
    if (c >= '0' && c <= '9') {
      group += c;
    } else if (!group.empty()) {
      groups.push_back(std::exchange(group, {}));
    }
  }
  // A date that ends in a digit, such as "2021-01-05", still has its last group open here; without
  // this the day would be lost and the result empty.
  if (!group.empty()) groups.push_back(group);
  if (groups.size() < 3) return "";
  return groups[0] + "年" + groups[1] + "月" + groups[2] + "日";
}

std::string Text(const Value& value) { return value.ToText().value_or(""); }

/// What the signed-in user wears, whichever centre or page chose it: the skin's own name, else
/// the chooser's name of the model.
std::string WornName(const Value& info) {
  const Value& worn = info["ext_data"]["player_info"];
  if (std::string name = worn["asset_name"].TextOr(); !name.empty()) return name;
  const std::string asset = worn["asset"].TextOr();
  // A user whose record names no model is shown under the name of the player's current main model.
  return SkinPageV1::DisplayName(asset.empty() ? host::PlayerController::GetMainAssetPath()
                                               : asset);
}

}  // namespace

std::vector<std::string> split(std::string_view text, char split_char) {
  return text::Split(text, std::string_view(&split_char, 1));
}

// The tabs are settled once, when the page object is made, and not at each opening.
UserInfoPage::UserInfoPage() : tab_ds_self(getHuaweiNav()), profile(EmptyProfile()) {}

std::vector<UserInfoPage::Tab> UserInfoPage::getHuaweiNav() {
  // Here the dress-up tab does not exist, so index 2 is out of range and ChooseTab ignores it.
  if (CommonFunc::isHuaweiApproval()) return {{"档案", "Info"}};
  return {{"档案", "Info"}, {"装扮", "DressUp"}};
}

// Opens the card of user `id`, or of the signed-in user when `id` is empty. State is set first and
// the request goes last, because its answer opens the window from that state.
void UserInfoPage::ShowPage(const Value& PageIndex, const Value& bShow, const Value& id,
                            const Value& mainasset_) {
  const auto user = IdSegment(id);
  // Leaves before anything is changed, so a bad id does not disturb a card that is already open.
  if (!user) return log::Warn(kTag, "the user id {} is no whole number", id.ToString());
  curID = user->empty() ? Value() : id;
  isSelf = user->empty();
  // Only an explicit false hides; a missing argument does not.
  bForceHide = bShow == Value(false);
  // Makes answers still on their way to earlier openings stale; GetUserInfo compares the number it
  // captured with this one.
  ++opening_;
  // The signed-in user by id too: the next account that signs in is another user shown.
  const auto signedIn = Use<host::UserRecord>().id;
  // The prefix keeps the own card apart from the same user's card opened by id: user 42 gives
  // "self:42" for the first and "42" for the second.
  const std::string shown =
      !user->empty() ? *user : "self:" + (signedIn ? std::to_string(*signedIn) : "");
  // Opening the same card again keeps the old data on show until the new answer replaces it.
  if (shownUser_ != shown) {
    // Nothing of the user shown before may stay on the new one's card, even when a request fails.
    profile = EmptyProfile();
    profileMissing = false;
    Use<InfoPage>().OnInitSubject();
    shownUser_ = shown;
  }
  // Without a usable index the first tab opens.
  const std::int64_t index = PageIndex.ToInteger().value_or(1);
  tab_ds_index = index;
  if (index >= 1 && static_cast<std::size_t>(index) <= Tabs().size())
    tab_ds_name = Tabs()[static_cast<std::size_t>(index) - 1].name;
  ChooseTab(index);
  // The caller's model wins; without one the worn model is used, or an empty string when there is
  // none.
  mainasset = mainasset_.IsNil() ? WornAsset().value_or("") : Text(mainasset_);
  GetUserInfo(curID, true);
}

void UserInfoPage::ChooseTab(const Value& index) {
  const auto at = index.ToInteger();
  // Tabs count from 1 and the list from 0, so with two tabs 1 and 2 pass, while 0 and 3 leave the
  // current tab as it is.
  if (!at || *at < 1 || static_cast<std::size_t>(*at) > Tabs().size()) return;
  tab_ds_index = *at;
  tab_ds_name = Tabs()[static_cast<std::size_t>(*at) - 1].name;
  if (*at == kDressUp) {
    ClickStatistics::Track({.track_id = 109, .track_scene = 8, .track_type = 0});
    // Before the window has opened, InitWindow puts the skins into it.
    if (const auto page = MainUI ? MainUI->GetPage() : nullptr) ShowDressUp(*page);
  }
  // The refresh runs Fill, which marks the chosen tab. During ShowPage there may be no window yet,
  // and InitWindow follows later.
  if (MainUI && MainUI->IsVisible()) MainUI->Refresh(10ms);
}

void UserInfoPage::ShowDressUp(host::Page& page) {
  // The skins page, in the tab's slot, clears its busy mark and its search, takes the slot's
  // page as its own and asks for the whole list again.
  constexpr char kChooseTab[] = "Mod.Lumiko.Skin.ChooseTab";
  // The check has to come first: the sub page is opened while the filter's arguments are built, so
  // without a handler the slot would hold a page that nobody looks after.
  if (!Use<host::Filters>().HasFilter(kChooseTab)) return;
  host::ApplyFilters(kChooseTab, {Value(page.ShowSubPage("dressup", kSkinPage))});
}

// Asks for a profile and takes the answer into the card. `show` opens the window once the answer
// is in; without it an open window is only refreshed, as when a missing profile is asked for
// again.
void UserInfoPage::GetUserInfo(const Value& id, bool show) {
  const auto user = IdSegment(id);
  if (!user) return log::Warn(kTag, "the user id {} is no whole number", id.ToString());
  const bool self = user->empty();
  const std::string path = self ? "/users/profile" : "/users/profile/" + *user;
  // Both are captured now and compared when the answer comes, since the user may open another card
  // or sign out in between.
  const std::uint64_t opening = opening_;
  const auto askedBy = Use<host::UserRecord>().id;
  const auto answered = [this, opening, self, show, askedBy](const api::Response& response) {
    // An answer for an earlier opening belongs to a card that is no longer shown, and one that
    // an account signed out since asked for belongs to nobody here.
    if (opening != opening_ || Use<host::UserRecord>().id != askedBy)
      return log::Info(kTag, "a profile answer came late; dropped");
    // Rejections run through this handler too, so a failed request still opens the window, with
    // `profileMissing` telling the page to say so. The profile itself is left alone: empty for a
    // new user, the earlier data for the same one.
    if (response.status != 200) {
      api::ToastFailure(response, response.data["message"].TextOr(host::L("获取用户信息失败")),
                        host::kNoticeGreen);
      profileMissing = true;
      if (show) InitWindow();
      if (MainUI) MainUI->Refresh(0ms);
      return;
    }
    const Value& data = response.data["data"];
    // Has to precede the window and the refresh, because Fill reads `profile`.
    TakeProfile(data);
    profileMissing = false;
    if (show) InitWindow();
    if (MainUI) MainUI->Refresh(0ms);
    // The user that was asked for, not the one shown on arrival.
    if (self) KeepOwnProfile(data);
  };
  // One handler serves both outcomes, so the check for late answers also covers failures: a late
  // one shows no toast and opens nothing.
  Use<api::BaseRequest>().Get(path).Done(
      answered, [answered](const api::Rejection& rejection) { answered(rejection.response); });
}

void UserInfoPage::TakeProfile(const Value& data) {
  // Built apart and moved over as a whole, so a field that this answer lacks falls back to its
  // default instead of keeping the earlier value.
  Profile taken = EmptyProfile();
  taken.name = data["nickname"].TextOr();
  // A user without a nickname is shown by number.
  if (taken.name.empty()) taken.name = Text(data["no"]);
  taken.id = Text(data["id"]);
  taken.no = Text(data["no"]);
  taken.gender = data["gender"].ToInteger().value_or(0);
  taken.avatar = data["avatar_url"].TextOr();
  // An empty school name counts as none and keeps the default wording.
  if (const Value& school = data["school"]["name"]; school.IsString() && !school.TextOr().empty())
    taken.schoolname = school.TextOr();
  if (const Value& title = data["title"]["title_name"]; title.IsString())
    taken.titleName = title.TextOr();
  taken.created_at = JoinDate(data["created_at"]);
  taken.self_level = LevelOf(data["self_level"]);
  taken.day = Text(data["career"]);
  taken.money = MoneyOf(data["user_wallets"]);
  profile = std::move(taken);
}

// Runs once the profile is in or has failed. The levels are asked for at each opening, and their
// rows are read from InfoPage when the page is filled.
void UserInfoPage::InitWindow() {
  Use<InfoPage>().GetLevels();
  ShowRecord record = ShowRecord::FullCanvas(kPage, 20, "UserInfo");
  record.rootParent = true;
  MainUI = AdaptWindow::QuickWindow(record);
  if (const auto page = MainUI->GetPage()) {
    // Sets the refresh handler, without which the refresh that GetUserInfo sends next would fill
    // nothing.
    BindMain(*page);
    if (tab_ds_name == "DressUp") ShowDressUp(*page);
  }
  // The backpack belongs to the signed-in user, so another user's card does not ask for it.
  if (isSelf) Use<Backpack>().GetBackpackList({}, true);
  // Only what found no service is asked again: a refusal would be refused again.
  again_.Start([this] { AskAgainForWhatIsMissing(); }, std::chrono::seconds{10});
}

// One round of the repeating check. It ends when the window is closed or nothing is missing;
// otherwise it asks for the missing parts alone, so with just the levels missing the profile and
// the backpack are left in peace.
void UserInfoPage::AskAgainForWhatIsMissing() {
  const bool open = MainUI && MainUI->IsVisible();
  Backpack& backpack = Use<Backpack>();
  InfoPage& levels = Use<InfoPage>();
  const bool backpackMissing = isSelf && backpack.missing;
  if (!open || !(profileMissing || levels.levelsMissing || backpackMissing)) return again_.Stop();
  // False, because the window is already open and showing it again would replace it.
  if (profileMissing) GetUserInfo(curID, false);
  if (levels.levelsMissing) levels.GetLevels();
  if (backpackMissing) backpack.GetBackpackList({}, true);
}

void UserInfoPage::BindMain(host::Page& page) {
  OnInit();
  page.On("choose_tab", [this](Args arguments) { ChooseTab(arguments[0]); });
  page.On("show_setting", [this] { ShowSettingPopup(); });
  page.On("show_title", [this] {
    // Another user's title cannot be changed from their card.
    if (isSelf) Use<InfoPage>().ShowTitlePage(MainUI);
  });
  page.On("choose_category", [](Args arguments) {
    Backpack& backpack = Use<Backpack>();
    backpack.catTabIndex = arguments[0].ToInteger().value_or(1);
    const auto at = static_cast<std::size_t>(backpack.catTabIndex);
    // A negative index becomes a huge unsigned number in the cast above, so the upper bound
    // rejects it, and 0 fails the lower one.
    if (at < 1 || at > backpack.catTab.size()) return;
    backpack.GetBackpackList(Record{{"category_id", backpack.catTab[at - 1]["id"]}}, true);
  });
  page.On("choose_item", [this](Args arguments) {
    Backpack& backpack = Use<Backpack>();
    const auto at = arguments[0].ToInteger().value_or(0);
    if (at < 1 || static_cast<std::size_t>(at) > backpack.BackpackList.size()) return;
    backpack.HasDefaultValue = true;
    // The page counts from 1, so its item 3 is entry 2 of the list.
    backpack.DefaultValue = backpack.BackpackList[static_cast<std::size_t>(at) - 1];
    if (MainUI) MainUI->Refresh(0ms);
  });
  page.On("use_item", [] {
    if (Use<Backpack>().HasDefaultValue) Use<Backpack>().ConfirmUse();
  });
  // The page holds this handler, so a shared pointer inside it would keep the page alive for good.
  // The weak one is locked at each refresh and does nothing once the page is gone.
  const std::weak_ptr<host::Page> weak = page.weak_from_this();
  page.OnRefresh([this, weak] {
    if (const auto open = weak.lock()) Fill(*open);
  });
}

// Rebuilds all that the page shows from the current state and changes none of it, so it can run at
// any refresh. The row indexes count from 1 and are what the page sends back with choose_tab,
// choose_category and choose_item.
void UserInfoPage::Fill(host::Page& page) const {
  List tabs;
  for (std::size_t at = 0; at < Tabs().size(); ++at) {
    tabs.emplace_back(Record{{"index", static_cast<std::int64_t>(at + 1)},
                             {"text", host::L(Tabs()[at].text)},
                             {"name", Tabs()[at].name},
                             {"chosen", static_cast<std::int64_t>(at + 1) == tab_ds_index}});
  }
  const auto& level = profile.self_level;
  const auto next = static_cast<double>(level.next_exp);
  const auto current = static_cast<double>(level.current_exp);
  // A level without a next threshold shows an empty bar rather than dividing by nothing.
  const double filled = next > 0 ? std::clamp(current / next, 0.0, 1.0) : 0.0;
  List subjects;
  for (const InfoPage::Subject& subject : Use<InfoPage>().subject_list) {
    // The clamp keeps the bar inside its frame: 0.5 gives 80 of 160, and a share above 1 gives the
    // full 160.
    const double part = std::clamp(subject.percent, 0.0, 1.0);
    subjects.emplace_back(
        Record{{"index", subject.index},
               {"chname", host::L(subject.chname)},
               {"level", subject.level},
               {"exp", fmt::format("{}/{}", Text(subject.current_exp), Text(subject.next_exp))},
               {"bar", static_cast<std::int64_t>(part * kSubjectBar)},
               {"icon", subject.icon}});
  }
  const Backpack& backpack = Use<Backpack>();
  List categories;
  for (std::size_t at = 0; at < backpack.catTab.size(); ++at) {
    const Value& tab = backpack.catTab[at];
    categories.emplace_back(
        Record{{"index", static_cast<std::int64_t>(at + 1)},
               {"text", tab["category_name"].TextOr()},
               {"chosen", static_cast<std::int64_t>(at + 1) == backpack.catTabIndex}});
  }
  List items;
  // The chosen prop is recognised by its user_prop_id and not by its position, so the mark stays
  // on the right row when the list is fetched again in another order.
  for (std::size_t at = 0; at < backpack.BackpackList.size(); ++at) {
    const Value& item = backpack.BackpackList[at];
    items.emplace_back(
        Record{{"index", static_cast<std::int64_t>(at + 1)},
               {"prop_name", item["prop_name"].TextOr(host::L("道具"))},
               {"num", "x" + Text(item["num"])},
               {"chosen", backpack.HasDefaultValue &&
                              item["user_prop_id"] == backpack.DefaultValue["user_prop_id"]}});
  }
  const std::int64_t gender = profile.gender;
  // The own wallet as the service gave it last, which may have changed while the centre is open.
  const ProfileMoney money = isSelf ? OwnMoney(profile.money) : profile.money;
  // The bar's width is cut to a whole number: 150 of 600 experience fills 0.25 of 420, which is
  // 105.
  page.SetValues(
      {{"tabRows", std::move(tabs)},
       {"profile_missing", profileMissing},
       {"levels_missing", Use<InfoPage>().levelsMissing},
       {"backpack_missing", backpack.missing},
       {"tab_name", tab_ds_name},
       {"is_self", isSelf},
       {"user_name", profile.name},
       {"user_no", profile.no},
       {"user_id", profile.id},
       {"gender_text", gender == 2   ? host::L("女")
                       : gender == 1 ? host::L("男")
                                     : host::L("未知")},
       {"avatar", profile.avatar},
       {"schoolname", profile.schoolname},
       {"titleName", profile.titleName},
       {"created_at", profile.created_at},
       {"level_text", fmt::format("Lv.{}", level.current_level)},
       {"exp_text", fmt::format("{}/{}", level.current_exp, level.next_exp)},
       {"exp_bar", static_cast<std::int64_t>(filled * kLevelBar)},
       {"day", profile.day.empty() ? "0" : profile.day},
       {"goldcoin", money.goldcoin},
       {"brindlecoin", money.brindlecoin},
       {"brindleCoupon", money.brindleCoupon},
       {"mainasset", mainasset},
       {"skins_shown", !page.GetSubPageSlots().empty()},
       {"subjectRows", std::move(subjects)},
       {"categoryRows", std::move(categories)},
       {"itemRows", std::move(items)},
       {"chosen_item", backpack.HasDefaultValue ? backpack.DefaultValue["prop_name"].TextOr() : ""},
       // 使用 acts on the prop chosen: without one, as in an empty backpack, it is gone.
       {"item_chosen", backpack.HasDefaultValue}});
}

// Waits for the answer before it returns, so the caller is held up meanwhile. `params` is put
// behind the path unchanged and has to bring its own separator.
std::optional<List> UserInfoPage::GetItemInfo(std::string_view params) {
  const api::Response response =
      api::SendAndWait({.url = "/user-props/backpack" + std::string(params)});
  // Success is read from the code in the body. Nothing is returned on failure, as distinct from an
  // empty list, and `props` keeps the last good one.
  if (response.data["code"].ToInteger() != 200) return std::nullopt;
  const Value& payload = response.data["data"];
  // The items may be the data itself or lie one level deeper under "data"; when neither is a list,
  // the result is empty.
  const Value& items = payload.IsList() ? payload : payload["data"];
  List list;
  if (items.IsList()) {
    std::int64_t index = 0;
    for (const Value& item : items.Items()) {
      Value row = item;
      // Numbers the rows from 1 in the order the service sent them.
      row.Set("index", ++index);
      list.emplace_back(std::move(row));
    }
  }
  props = list;
  return list;
}

std::string UserInfoPage::GetIcon(const Value& type, std::string_view name) {
  // A type that is no whole number is looked up as 0.
  return LumikoEscFramePage::GetIcon(static_cast<int>(type.ToInteger().value_or(0)), name);
}

// Opens the settings at `zorder`. Eldership is first moved to the current user and then asked for
// the bind status, so the question is put for the right child.
void UserInfoPage::ShowSettingPopup(int zorder) {
  // The parent of a child who was signed in before is not this one's.
  Use<Eldership>().FollowUser();
  ShowRecord record = ShowRecord::FullCanvas(kSettingPage, zorder, "UserSetting");
  record.rootParent = true;
  ShowSettingPopupUI = AdaptWindow::QuickWindow(record);
  const auto page = ShowSettingPopupUI->GetPage();
  if (!page) return;
  // The parent as the service knows him, not as the parent page last heard.
  Use<Eldership>().GetBindStatus();
  page->On("edit_name", [] { Use<EditNamePage>().ShowPage(); });
  const std::weak_ptr<host::Page> weak = page;
  // The chooser's own place lies below the popup's: it opens in front of the popup that asked.
  page->On("change_avatar", [weak] {
    // The popup may have closed since the handler was set; then there is no order to stand above
    // and nothing opens.
    const auto popup = weak.lock();
    if (!popup) return;
    // A popup at 30 brings up the chooser at 31.
    Use<host::PageManager>().OpenAbove(popup->Params().zOrder + 1,
                                       [] { Use<SkinPageV1>().ShowPage(); });
  });
  page->OnRefresh([this, weak] {
    if (const auto open = weak.lock()) FillSetting(*open);
  });
}

void UserInfoPage::FillSetting(host::Page& page) const {
  const Value info = Use<host::UserRecord>().info ? *Use<host::UserRecord>().info : Value();
  page.SetValues(
      {{"user_name", Use<host::UserRecord>().nickName.value_or(info["nickname"].TextOr())},
       {"user_no", Text(info["no"])},
       {"is_bind", is_bind},
       {"eldership",
        Use<Eldership>().StatusMissing() ? host::L("暂时获取不到，请稍后再试") : eldership},
       {"avatar_name", WornName(info)}});
}

void UserInfoPage::OnInit() { OneTimeInit(); }

void UserInfoPage::OneTimeInit() { is_inited = true; }

void UserInfoPage::SelfRenamed(const std::string& name) {
  // With another user's card open the name stays, as it is not theirs that changed. This does not
  // redraw anything; RefreshShown does.
  if (isSelf) profile.name = name;
}

void UserInfoPage::RefreshShown() const {
  // Either window may never have been opened or may be closed by now, so both checks are needed
  // before the refresh.
  for (const auto& window : {MainUI, ShowSettingPopupUI}) {
    if (window && window->IsVisible()) window->Refresh(0ms);
  }
}

// Makes the page, the skin chooser and the share message reachable by name, for as long as `owner`
// keeps the registrations. The handlers look their object up when called and hold no pointer to
// it.
void UserInfoPage::Register(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("Mod.Lumiko.UserInfoPage.ShowPage", [](Args arguments) {
    Use<UserInfoPage>().ShowPage(arguments[0], arguments[1], arguments[2], arguments[3]);
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.UserInfoPage.ChooseTab", [](Args arguments) {
    Use<UserInfoPage>().ChooseTab(arguments[0]);
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.UserInfoPage.ShowSettingPopup",
                               [] { Use<UserInfoPage>().ShowSettingPopup(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.GUI.Profile.SkinPage.ShowPage",
                               [] { Use<SkinPageV1>().ShowPage(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.SkinPageV1.FallBackToAvailable",
                               [] { Use<SkinPageV1>().FallBackToAvailable(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.EditSharePage.ShowPage", [](Args arguments) {
    Use<EditSharePage>().ShowPage(arguments[0]);
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.myWord", [] {
    return Record{{"jiyu", Use<myWord>().jiyu}};
  }));
  // Nothing in the client opens the share message: "/open zem://editshare" does.
  owner.Keep(Use<host::ZemPages>().Register(
      "editshare", [](const Record&) { Use<EditSharePage>().ShowPage(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.UserInfoPage.GetItemInfo", [](Args arguments) {
    const auto list = Use<UserInfoPage>().GetItemInfo(arguments[0].TextOr());
    // A failed request becomes nil, so a caller can tell it from an empty backpack.
    return list ? Value(*list) : Value();
  }));
}

}  // namespace tovimar::lumiko
