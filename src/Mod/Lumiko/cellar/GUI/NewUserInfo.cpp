/*
 * Runs the user's own centre and the card of another user: it opens the window, puts the Profile,
 * DressUp or Pet page into its tab slot and fetches the data behind them. ShowPage settles whose
 * page it is, raises `opening_` and hands over to ChooseTab, which starts the requests. Their
 * answers write the members and refresh the window. The data requests capture `opening_` and test
 * it with Current before they write. A part that fails is marked in `missing`, and a timer may ask
 * for it again.
 */
#include "Mod/Lumiko/cellar/GUI/NewUserInfo.h"

#include <fmt/core.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/NewPersonalData/Pet/Pet.h"
#include "Mod/Lumiko/cellar/GUI/NewPersonalData/Profile/ProfileView.h"
#include "Mod/Lumiko/cellar/GUI/Title/Title.h"
#include "Mod/Lumiko/cellar/GUI/UserInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Url.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"
#include "host/ui/Page.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "NewUserInfo";
constexpr int kZorder = 30;
// One above the window's own order, for the settings popup opened over it.
constexpr int kPopupZorder = 31;
constexpr auto kRefreshDelay = 10ms;
constexpr char kSkinPage[] = "Mod/Lumiko/cellar/GUI/PersonalData/Skin.html";

// No id or an empty text stands for the signed-in user. An id that is given is not compared with
// the user's own.
bool IsSelfId(const Value& id) { return id.IsNil() || (id.IsString() && id.AsString()->empty()); }

/// The service sends [] for an empty record.
Value RecordOr(const Value& value) { return value.IsRecord() ? value : Value(Record{}); }

/// The level records, from a list or from a record that holds them under their level types.
List LevelsOf(const Value& data) {
  // The record shape is tried last. The callers' `data` may itself hold the list under another
  // `data`.
  if (data["data"].IsList()) return data["data"].Items();
  if (data.IsList()) return data.Items();
  List levels;
  if (!data.IsRecord()) return levels;
  for (const auto& [key, record] : data.Fields()) {
    // Other fields may stand beside the levels, so only records that carry a level type are taken,
    // and their keys are not needed.
    if (record.IsRecord() && !record["level_type"].IsNil()) levels.push_back(record);
  }
  return levels;
}

/// A title change that the service refused: the pick does not go without a word.
void RefuseTitleChange(const api::Response& response) {
  const std::string message = response.data["message"].TextOr();
  api::ToastFailure(response, message.empty() ? host::L("更换称号失败") : message,
                    host::kNoticeRed);
}

}  // namespace

// Cuts off the time and rebuilds the date: "2021-03-05 10:20:30" gives "2021 年 03 月 05 日". Text
// without exactly three parts gives an empty result, so an absent date shows nothing.
std::string FormatJoinDate(std::string_view dateTime) {
  const std::string_view date = dateTime.substr(0, dateTime.find_first_of(" T"));
  const std::vector<std::string> parts = text::Words(date, "-");
  if (parts.size() != 3) return {};
  return fmt::format("{} 年 {} 月 {} 日", parts[0], parts[1], parts[2]);
}

void NewUserInfo::Register(Lifetime& owner) {
  NewUserInfo& self = Use<NewUserInfo>();
  self.tab_ds_self = getHuaweiNav();
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("ruz", [&self](Args arguments) {
    self.OnRuzMessage(arguments[0]);
    // The message goes back unchanged, because this filter only listens to it.
    return arguments[0];
  }));
  owner.Keep(filters.AddFilter("NewUserInfo.ShowPage", [&self](Args arguments) {
    // A missing tab name opens Profile, and a missing second argument counts as true.
    self.ShowPage(arguments[0].TextOr("Profile"), arguments[1].IsNil() || arguments[1].IsTruthy(),
                  arguments[2], arguments[3]);
  }));
  owner.Keep(filters.AddFilter("NewUserInfo.Refresh", [&self] {
    if (self.MainUI) self.MainUI->Refresh(0ms);
  }));
  owner.Keep(filters.AddFilter("NewUserInfo.ClosePage", [&self] { self.ClosePage(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.HUD.ClickPet", [&self] { self.ShowPage("Pet"); }));
  owner.Keep(
      filters.AddFilter("Mod.Lumiko.HUD.ClickChange", [&self] { self.ShowPage("DressUp"); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.HUD.ClickAvatar", [&self] { self.ShowPage(); }));
}

std::vector<NewUserInfo::Tab> NewUserInfo::getHuaweiNav() {
  // While this holds, Profile is the only tab offered. Register stores the result in `tab_ds_self`
  // once.
  if (CommonFunc::isHuaweiApproval()) return {{host::L("档案"), "Profile"}};
  return {{host::L("档案"), "Profile"}, {host::L("装扮"), "DressUp"}, {host::L("宠物"), "Pet"}};
}

// A key for whose data the members hold. The prefix keeps the own centre apart from a card with
// the same number: "self:42" against "42". It also changes when another user signs in, since the
// own id is read afresh.
std::string NewUserInfo::ShownUser() const {
  if (!isSelf) return curID.ToText().value_or("");
  const auto& own = Use<host::UserRecord>().id;
  return fmt::format("self:{}", own ? *own : 0);
}

// Empties what would otherwise outlive a change of user. The name, number, house and similar
// fields are not listed here because GetUserInfo clears them before each request.
void NewUserInfo::ForgetShownUser() {
  levelList.clear();
  homelandCover.reset();
  homelandSocial = Value();
  homelandRefusal.clear();
  titleList.clear();
  currentTitle = Value();
  skinData = Value();
  created_at.clear();
  money = {};
  missing = {};
}

// Marks a failed part and plans another try where one may help. `part` refers to a flag inside
// `missing`. A 404 is marked and shown but not asked again, while 503 or a missing answer, status
// 0, starts the timer. A timer already running is left alone, so several failed parts share it.
void NewUserInfo::Missed(bool& part, int status) {
  part = true;
  if (MainUI) MainUI->Refresh(kRefreshDelay);
  // Only a request that found no service, or met a fault of it, is asked again: a refusal would
  // be refused again.
  if ((status != 0 && status < 500) || again_.IsActive()) return;
  again_.Start([this] { AskAgainForWhatIsMissing(); }, std::chrono::seconds{10});
}

void NewUserInfo::AskAgainForWhatIsMissing() {
  // Only the Profile tab needs these parts, so leaving it, closing the window or having everything
  // ends the retries.
  if (!MainUI || tab_ds_name != "Profile" || !missing.Any()) return again_.Stop();
  // A profile that arrives asks for the homeland itself, with the house id it brings, so the
  // homeland is asked for here only when the profile is already there.
  if (missing.profile) {
    GetUserInfo(curID);
  } else if (missing.homeland) {
    RequestHomelandData(house["user_house_id"], isSelf);
  }
  if (missing.levels) RequestLevelData(curID);
  if (missing.titles && isSelf) RequestTitleData();
}

void NewUserInfo::ShowPage(const std::string& tabName, bool bShow, const Value& userId,
                           const Value& model) {
  curID = userId;
  tab_ds_name = tabName;
  isSelf = IsSelfId(userId);
  bForceHide = !bShow;
  // Raised before any request of this opening, so answers to an earlier one can be told apart even
  // when the same user is opened again.
  ++opening_;
  // ShownUser reads `curID` and `isSelf`, which therefore have to be set above. For the same user
  // the old lists stay visible until new answers replace them.
  if (const std::string shown = ShownUser(); shown != shownUser_) {
    shownUser_ = shown;
    ForgetShownUser();
  }
  // Without a given model the asset being worn is used, or empty text when there is none.
  mainasset = model.IsNil() ? WornAsset().value_or("") : model.TextOr();

  if (MainUI) std::exchange(MainUI, std::nullopt)->CloseWindow();
  MainUI = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, kZorder, "NewUserInfo"));
  // OnInit comes before ChooseTab, because ShowTabPage finds the page through `pageCtrl`, which is
  // set there.
  if (const auto page = MainUI->GetPage()) OnInit(page);
  ChooseTab(tabName);
}

void NewUserInfo::OnInit(const std::shared_ptr<host::Page>& page) {
  pageCtrl = page;
  page->On("close", [this] { ClosePage(); });
  page->On("choose_tab", [this](Args arguments) { ChooseTab(arguments[0].TextOr()); });
  page->On("setting", [this] { ShowSettingPopup(); });
  const std::weak_ptr<host::Page> weak = page;
  page->OnRefresh([this, weak] {
    const auto shown = weak.lock();
    if (!shown) return;
    Fill(*shown);
    // The tab page is refreshed after the frame, so one refresh of the window brings both up to
    // date.
    if (const auto tab = shown->GetSubPage(kTabSlot)) tab->Refresh(0ms);
  });
}

void NewUserInfo::Fill(host::Page& page) const {
  List tabs;
  for (const Tab& tab : Tabs()) {
    tabs.emplace_back(
        Record{{"text", tab.text}, {"name", tab.name}, {"selected", tab.name == tab_ds_name}});
  }
  page.SetValues({{"tabRows", std::move(tabs)},
                  {"is_self", isSelf},
                  {"window_title", isSelf ? host::L("个人中心") : host::L("个人名片")},
                  {"shown_asset", ShownAsset()}});
}

// On another user's card, the asset from the loaded profile goes before the one passed to
// ShowPage, which fills in until the profile arrives. The own centre uses `mainasset` throughout.
std::string NewUserInfo::ShownAsset() const {
  const std::string worn = skinData["asset"].TextOr();
  return !isSelf && !worn.empty() ? worn : mainasset;
}

std::shared_ptr<host::Page> NewUserInfo::TabPage() const {
  const auto page = pageCtrl.lock();
  return page && page->IsOpen() ? page->GetSubPage(kTabSlot) : nullptr;
}

void NewUserInfo::ShowTabPage() {
  // The page is held weakly and may have closed since, in which case there is no slot to fill.
  const auto page = pageCtrl.lock();
  if (!page || !page->IsOpen()) return;
  if (tab_ds_name == "Profile") {
    Use<ProfileView>().OnInit(page->ShowSubPage(kTabSlot, ProfileView::kPage));
  } else if (tab_ds_name == "Pet") {
    Use<Pet>().pageInit(page->ShowSubPage(kTabSlot, Pet::kPage));
  } else if (tab_ds_name == "DressUp") {
    const auto tab = page->ShowSubPage(kTabSlot, kSkinPage);
    // The skin page is wired by whoever answers this filter, so the new sub page is passed along.
    host::ApplyFilters("Mod.Lumiko.Skin.ChooseTab", {Value(tab)});
  }
}

void NewUserInfo::ClosePage() {
  // Stopped here, so the timer does not wait for its next run to find the window gone.
  again_.Stop();
  if (MainUI) std::exchange(MainUI, std::nullopt)->CloseWindow();
}

void NewUserInfo::RefreshPage() const {
  if (const auto page = pageCtrl.lock()) page->Refresh(0ms);
}

void NewUserInfo::ChooseTab(const std::string& tabName) {
  tab_ds_name = tabName;
  if (tabName == "Profile") {
    GetUserInfo(curID);
    RequestLevelData(curID);
    if (isSelf) RequestTitleData();
    // Create comes before ShowTabPage, which calls OnInit on the same view.
    Use<ProfileView>().Create();
  } else if (tabName == "DressUp") {
    ClickStatistics::Track({.track_id = 109, .track_scene = 8, .track_type = 0});
  } else if (tabName == "Pet") {
    Pet& pets = Use<Pet>();
    pets.requestLock = false;
    pets.OnInit();
    pets.GetPetItems(pets.search_params, true);
  } else {
    // An unknown tab ends here with a notice, and no sub page is placed for it.
    return host::GameLogic::AddBBS(host::L("功能开发中"), 3s, "#ff0000");
  }
  ShowTabPage();
  if (MainUI) MainUI->Refresh(kRefreshDelay);
}

// Loads the profile and, from its answer, the homeland. The fields below are emptied first, so no
// earlier profile's name or school shows while the request runs. An empty `name` also tells
// OnRuzMessage that a profile is still on its way.
void NewUserInfo::GetUserInfo(const Value& userId) {
  name.reset();
  id.reset();
  no.clear();
  gender = 0;
  avatar.clear();
  schoolname.clear();
  titleName.clear();
  self_level = {};
  day.reset();
  house = Record{};
  const bool self = IsSelfId(userId);
  const std::string path =
      self ? "/users/profile" : "/users/profile/" + url::Encode(userId.ToText().value_or(""));
  const std::uint64_t opening = opening_;
  // Shared by the rejection and by answers that arrive without a usable profile. The service's own
  // message is preferred to the general one.
  const auto failed = [this, opening](const api::Response& response) {
    if (!Current(opening)) return;
    const std::string message = response.data["message"].TextOr();
    // A retry of the page's own tells nothing new when it fails again.
    api::ToastFailure(response, message.empty() ? host::L("获取用户信息失败") : message,
                      host::kNoticeGreen);
    Missed(missing.profile, response.status);
  };
  Use<api::BaseRequest>().Get(path).Done(
      [this, opening, self, failed](const api::Response& response) {
        const Value& data = response.data["data"];
        // This may stand before the opening test below, because `failed` makes that test itself.
        if (response.status != 200 || !data.IsRecord()) return failed(response);
        if (!Current(opening)) return;
        const std::string nickname = data["nickname"].TextOr();
        // A user without a nickname is shown by the number in `no`.
        name = nickname.empty() ? data["no"].ToText() : nickname;
        id = data["id"].ToInteger();
        no = data["no"].ToText().value_or("");
        gender = data["gender"].ToInteger().value_or(0);
        avatar = data["avatar_url"].TextOr();
        const std::string school = data["school"]["name"].TextOr();
        schoolname = school.empty() ? host::L("暂无") : school;
        const std::string title = data["title"]["title_name"].TextOr();
        titleName = title.empty() ? host::L("不展示称号") : title;
        self_level = LevelOf(data["self_level"]);
        day = data["career"].ToText();
        // An empty list becomes an empty record here, so the later lookup of `user_house_id` works
        // on a record.
        house = RecordOr(data["user_house"]);
        skinData = data["ext_data"]["player_info"];
        created_at = FormatJoinDate(data["created_at"].TextOr());
        money = MoneyOf(data["user_wallets"]);
        missing.profile = false;
        // Needs `house` as filled above. `self` is the value from the time of the request, so
        // question and answer concern the same user.
        RequestHomelandData(house["user_house_id"], self);
        if (MainUI) MainUI->Refresh(kRefreshDelay);
        // Only the signed-in user's own profile is passed on, not that of a card being looked at.
        if (self) KeepOwnProfile(data);
      },
      [failed](const api::Rejection& rejection) { failed(rejection.response); });
}

void NewUserInfo::RequestLevelData(const Value& userId) {
  std::optional<Record> query;
  // The own levels are asked for without an id; another user's id goes into the query.
  if (!IsSelfId(userId)) query = Record{{"id", userId}};
  const std::uint64_t opening = opening_;
  Use<api::BaseRequest>()
      .Get("/users/levels", query)
      .Done(
          [this, opening](const api::Response& response) {
            if (!Current(opening)) return;
            if (!response.Confirmed()) {
              log::Warn(kTag, "levels: {}", response.status);
              // `levelList` is left as it was, so levels loaded earlier for this user stay on the
              // page.
              return Missed(missing.levels, response.status);
            }
            levelList = LevelsOf(response.data["data"]);
            missing.levels = false;
            if (MainUI) MainUI->Refresh(kRefreshDelay);
          },
          [this, opening](const api::Rejection& rejection) {
            log::Warn(kTag, "levels: {}", rejection.response.status);
            if (Current(opening)) Missed(missing.levels, rejection.response.status);
          });
}

// Loads the titles and passes on the one being worn. RequestChangeTitle calls this as well,
// possibly while another user's card is open, so the callbacks test `isSelf` again.
void NewUserInfo::RequestTitleData() {
  const std::uint64_t opening = opening_;
  Use<api::BaseRequest>()
      .Get("/users/titles")
      .Done(
          [this, opening](const api::Response& response) {
            // Only an answer about the user of this opening's own centre says what is worn.
            if (!Current(opening) || !isSelf) return;
            if (!response.Confirmed()) {
              log::Warn(kTag, "titles: {}", response.status);
              return Missed(missing.titles, response.status);
            }
            missing.titles = false;
            const Value& records = response.data["data"]["data"];
            List titles = records.IsList() ? records.Items() : List{};
            // Emptied first, so a title taken off does not linger when no record is marked as
            // current.
            currentTitle = Value();
            for (const Value& title : titles) {
              if (title["is_current"].IsTruthy()) currentTitle = title;
            }
            // Puts a choice with id 0 in front for wearing no title. Two titles give three rows
            // beginning with "不展示称号"; none gives the single row "无称号". The text is chosen before
            // the insertion, while `titles` still holds only the service's records.
            titles.insert(
                titles.begin(),
                Record{{"id", 0},
                       {"title_name", titles.empty() ? host::L("无称号") : host::L("不展示称号")}});
            titleList = std::move(titles);
            const Value worn = currentTitle["title_name"];
            // Both calls also run when no title is current, so taking one off is passed on just
            // like putting one on.
            Title::PublishTitle(worn);
            Title::WriteUserTitle(worn);
            if (MainUI) MainUI->Refresh(kRefreshDelay);
          },
          [this, opening](const api::Rejection& rejection) {
            log::Warn(kTag, "titles: {}", rejection.response.status);
            if (Current(opening) && isSelf) Missed(missing.titles, rejection.response.status);
          });
}

// Asks the service to change the title and writes no member itself. The new state comes from
// RequestTitleData after a confirmed answer, so the page and the published title follow what the
// service holds.
void NewUserInfo::RequestChangeTitle(std::int64_t titleId) {
  Use<api::BaseRequest>()
      .Post("/users/titles/exchange", Record{{"title_id", titleId}})
      .Done(
          [this](const api::Response& response) {
            // Tested against the signed-in user and not against `opening_`, since a title change
            // still counts after the page has been closed or opened again.
            if (!api::ForTheSignedInUser(response)) return;
            if (!response.Confirmed()) {
              log::Warn(kTag, "title change: {}", response.status);
              return RefuseTitleChange(response);
            }
            RequestTitleData();
          },
          [](const api::Rejection& rejection) {
            log::Warn(kTag, "title change: {}", rejection.response.status);
            if (!api::ForTheSignedInUser(rejection.response)) return;
            const int status = rejection.response.status;
            // No answer: the request's own notice said so, and the service may have taken it.
            if (status == 0 || status >= 500) return Title::CatchUpWhenBack();
            RefuseTitleChange(rejection.response);
          });
}

void NewUserInfo::RequestHomelandData(const Value& house_id, bool self) {
  const std::uint64_t opening = opening_;
  // Makes no opening test of its own, so both callers test first.
  const auto refused = [this](const api::Response& response) {
    log::Warn(kTag, "homeland: {}", response.status);
    // With status 0 there was no answer to take a message from, so an earlier refusal is cleared
    // instead of kept.
    homelandRefusal = response.status == 0 ? std::string() : response.data["message"].TextOr();
    Missed(missing.homeland, response.status);
  };
  const auto answered = [this, opening, refused](const api::Response& response) {
    if (!Current(opening)) return;
    if (!response.Confirmed()) return refused(response);
    missing.homeland = false;
    homelandRefusal.clear();
    const Value& data = response.data["data"];
    const std::string cover = data["cover_file"]["file_url"].TextOr();
    // An empty address becomes none, so the page can tell a home without a cover.
    homelandCover = cover.empty() ? std::nullopt : std::optional(cover);
    homelandSocial = data["social"];
    if (MainUI) MainUI->Refresh(kRefreshDelay);
  };
  const auto failed = [this, opening, refused](const api::Rejection& rejection) {
    if (Current(opening)) refused(rejection.response);
  };
  // The own home is asked for without its id, so the test for an empty id below concerns other
  // users only.
  if (self) return Use<api::BaseRequest>().Get("/house-info/my").Done(answered, failed);
  // A user who has never used the homeland has no home to ask after: without its id the service
  // could only refuse the question itself, which is no word for a child.
  if (house_id.ToText().value_or("").empty()) {
    // Having no home counts as answered. Left marked as missing, it would keep
    // AskAgainForWhatIsMissing going.
    missing.homeland = false;
    homelandRefusal.clear();
    if (MainUI) MainUI->Refresh(kRefreshDelay);
    return;
  }
  Use<api::BaseRequest>()
      .Get("/house-info/other", Record{{"user_house_id", house_id}})
      .Done(answered, failed);
}

// The same popup as the older centre's, with the same entries.
void NewUserInfo::ShowSettingPopup() {
  UserInfoPage& older = Use<UserInfoPage>();
  older.ShowSettingPopup(kPopupZorder);
  // Taken over after the call, so this page refers to the popup that the older one has just
  // opened.
  ShowSettingPopupUI = older.ShowSettingPopupUI;
}

void NewUserInfo::OnRuzMessage(const Value& message) {
  // Other messages pass through this filter too and are ignored, as is anything that is not a
  // record.
  if (!message.IsRecord() || message["action"].TextOr() != "UpdateUserInfo") return;
  const Value& username = message["userinfo"]["username"];
  // Another user's card keeps that user's name, and a profile on its way brings its own.
  if (isSelf && name && !username.IsNil()) name = username.ToText();
  // Runs even when the name was left alone, but only once the profile view has been set up.
  if (Use<ProfileView>().IsInited()) Use<ProfileView>().RefreshPage();
}

}  // namespace tovimar::lumiko
