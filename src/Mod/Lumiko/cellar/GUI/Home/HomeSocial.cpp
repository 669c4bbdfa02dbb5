/*
 * Drives the social side of a home: the icon bar, the avatar panel, the result lists and the
 * dialogs opened from them. Loading a world takes one of two routes: in another user's home it
 * fetches the home's record and reports the visit, in the own home it fetches the record and asks
 * for the news since the last absence. Both lead to RefreshHud, which copies the state kept here
 * into the pages that are open. Answers come later than the presses that asked for them, so
 * callbacks check that the account, and often the home, is still the same before they change
 * shared state. Presses arrive through named filters and page handlers, and the dialogs live in
 * optional windows that are closed before being opened anew.
 */
#include "Mod/Lumiko/cellar/GUI/Home/HomeSocial.h"

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextArea.h"
#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Url.h"
#include "engine/runtime/Environment.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/ui/EditBoxStyle.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "HomeSocial";
constexpr char kAtlas[] = "homeSocial";
/// Shaded: the dialogs over it hold what is below them until they close.
constexpr char kBackdrop[] = "Mod/Lumiko/cellar/GUI/Profile/EditNameEmptyPage.html";
// Left offset of a welcome-back entry whose count is above zero; WelcomeBackEntries sets it on no
// other.
constexpr double kShownLeft = 79;
constexpr int kTrackScene = 10;
/// The current line of a text field: no highlight while a dialog with one is open, else the usual.
constexpr char kNoLineHighlight[] = "#e5ebf100";
constexpr char kLineHighlight[] = "#e5ebf1e0";
// Named because the retry in FetchList compares the path asked last with it to find the tab to ask
// for again.
constexpr char kVisitsList[] = "/house-visit/my-visit";

// The colour belongs to a style shared beyond one dialog, so whoever turns the highlight off has
// to put it back on closing.
void SetLineHighlight(std::string_view color) {
  Use<host::EditBoxStyle>().SetCurrentLineColour(color);
}

using PagePtr = std::shared_ptr<host::Page>;

void Track(std::int64_t id) {
  ClickStatistics::Track({.track_id = id, .track_scene = kTrackScene, .track_type = 0});
}

/// A failed request: the service's message in red, or what went wrong without one, in place of
/// the request's own notice (one failure, one notice). A request that got no answer has told the
/// child so itself; one that no press asked for tells nothing.
void Failed(const api::Response& response) {
  std::string message = response.data["message"].TextOr();
  // Status 0 means no answer came. A message, where there is one, is shown whatever the status.
  if (message.empty() && response.status == 0) return;
  api::ToastFailure(response, message.empty() ? std::string("请求失败") : std::move(message),
                    "#FF0000");
}

// Builds one bar icon. All of them share one size, and IconRows works out their places from the
// icons shown, not from left.
HomeSocialIcon Icon(std::string name, std::string sprite, double left, bool shown, bool counts) {
  return {.name = std::move(name),
          .sprite = std::move(sprite),
          .left = left,
          .width = 110,
          .height = 106,
          .bShow = shown,
          .show_counts = counts};
}

/// What an icon says under its picture.
std::string Caption(const HomeSocialIcon& icon) {
  // A followed home with 12 followers reads "已关注 12" when counts are shown and "已关注" when not. A
  // name that is not listed leaves the word empty.
  std::string word;
  if (icon.name == "visitor") word = "访客";
  if (icon.name == "attention") word = icon.is_attention ? "已关注" : "关注";
  if (icon.name == "like") word = icon.is_like ? "已赞" : "点赞";
  if (icon.name == "present") word = "礼物";
  if (icon.name == "inform") word = "举报";
  return icon.show_counts ? fmt::format("{} {}", word, icon.counts) : word;
}

// The caller gives x, because an icon's place depends on how many icons before it are shown.
Record IconRow(const HomeSocialIcon& icon, double x) {
  return {{"name", icon.name},
          {"counts", icon.counts},
          {"dot", false},
          {"label", Caption(icon)},
          {"style", fmt::format("position: absolute; left: {}px; top: {}px; width: {}px; height: "
                                "{}px; background: url({})",
                                x, icon.top, icon.width, icon.height,
                                atlas::GetIconUrl(kAtlas, icon.sprite))}};
}

/// The shown icons side by side, one to each slot of the bar's width.
List IconRows(const std::vector<HomeSocialIcon>& icons) {
  // An icon 110 wide leaves 18 of its slot, 9 on each side, so shown icons start at 9, 137, 265
  // and 393. A hidden icon takes no slot: in another user's home the hidden present icon lets
  // inform move up to 393.
  constexpr double kSlot = 128;
  List rows;
  double at = 0;
  for (const HomeSocialIcon& icon : icons) {
    if (!icon.bShow) continue;
    rows.emplace_back(IconRow(icon, at + (kSlot - icon.width) / 2));
    at += kSlot;
  }
  return rows;
}

}  // namespace

// Lists and the welcome-back answer.

Value CompleteListEntry(Value entry) {
  // Splits the text at its first blank: "a b" gives the date "a" and the time "b". Without a
  // blank, find returns npos, substr takes the whole text as the date, and the time is empty.
  const std::string at = entry["last_modified_at"].TextOr();
  const std::size_t blank = at.find(' ');
  entry.Set("last_modified_date", at.substr(0, blank));
  entry.Set("last_modified_time", blank == std::string::npos ? "" : at.substr(blank + 1));
  // A home without a name is called after its owner: the nickname "abc" gives "abc的家园".
  if (entry["user_house_name"].TextOr().empty()) {
    entry.Set("user_house_name", entry["nickname"].TextOr() + "的家园");
  }
  return entry;
}

// Returns one entry for each kind in a fixed order, those without news included, so callers have
// to skip entries that are not shown. The pointer must not be null: it is set to false first and
// to true once a count is above zero. With like_count 3 and the other counts 0, only the like
// entry is shown and increased is true.
std::vector<HomeSocialIcon> WelcomeBackEntries(const Value& answer, bool* increased) {
  struct Kind {
    const char* name;
    const char* sprite;
    double width, height;
    const char* count;
  };
  constexpr Kind kKinds[] = {
      {"visitor", "home_social_bth_visitor.png", 58, 53, "visit_count"},
      {"attention", "home_social_bth_attention.png", 58, 54, "concern_count"},
      {"like", "home_social_btht_like.png", 51, 54, "like_count"},
      {"present", "home_social_bth_gift.png", 56, 54, nullptr}};
  std::vector<HomeSocialIcon> entries;
  *increased = false;
  for (const Kind& kind : kKinds) {
    // A kind without a field name gets 0 without a look into the answer, so present can never
    // raise increased. A count that is missing or not an integer is 0 as well.
    HomeSocialIcon entry{.name = kind.name,
                         .sprite = kind.sprite,
                         .width = kind.width,
                         .height = kind.height,
                         .counts = kind.count ? answer[kind.count].ToInteger().value_or(0) : 0};
    if (entry.counts > 0) {
      entry.bShow = entry.show_counts = true;
      entry.left = kShownLeft;
      *increased = true;
    }
    entries.push_back(entry);
  }
  return entries;
}

// Start and world events.

void HomeSocial::StaticInit(Lifetime& owner) {
  // The exchange sets the flag and returns its old value, so a second call registers nothing.
  // Doubled listeners would send the requests of each world load twice.
  if (std::exchange(had_static_init_, true)) return;
  log::Info(kTag, "HomeSocial:StaticInit");
  auto& events = Use<host::Events>();
  // The owner keeps the registrations, and their handlers hold this as a plain pointer, so this
  // object has to live for as long as they can fire.
  owner.Keep(
      events.AddEventListener(host::kWorldUnloaded, [this](const Value&) { OnWorldUnloaded(); }));
  owner.Keep(
      events.AddEventListener(host::kWorldLoaded, [this](const Value&) { OnWorldloaded(); }));
  auto& filters = Use<host::Filters>();
  // The action is captured by value because the filter runs long after this helper has gone out of
  // scope.
  const auto hud = [&](const char* name, std::function<void()> action) {
    owner.Keep(filters.AddFilter(fmt::format("Mod.Lumiko.HUD.{}", name), [action] {
      action();
      return true;
    }));
  };
  hud("attention", [this] { ClickAttention(); });
  hud("like", [this] { ClickLike(); });
  hud("inform", [this] { ShowInformPage(); });
  hud("present", [this] { ShowSendPresentPage(); });
  hud("visitor", [] { Use<MainUIButtons>().show_homesocial_open_window(2); });
  hud("help", [this] { ShowHelpPage(false); });
  hud("share", [this] { ShowHomesocialSharePage(); });
  // The save and exit keys of the edit panels open the save dialogs by these names.
  owner.Keep(filters.AddFilter("Mod.Lumiko.GUI.Home.HomeSocial.ShowSaveHomePage", [this] {
    ShowSaveHomePage();
    return true;
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.GUI.Home.HomeSocial.ShowSaveHomePageAPP", [this] {
    ShowSaveHomePageAPP();
    return true;
  }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.HomeSocial.RefreshHud", [this] {
    RefreshHud();
    return true;
  }));
}

namespace {

// Gives an empty text when no user id is stored. Two such texts compare equal, so a caller that
// takes a match for the same user has to rule out the empty one.
std::string SignedInUser() { return Use<Store>().Get(keys::kUserId).ToText().value_or(""); }

}  // namespace

// Leaving is reported only when the account that loaded the home is still the one signed in. If
// user 7 loaded it and user 8 is signed in by now, nothing is sent.
void HomeSocial::OnWorldUnloaded() {
  // Taken and cleared in one step, so one loading of the own home leads to at most one report. It
  // is empty after a visit to another home.
  const std::string owner = std::exchange(homeOwner_, {});
  // The request carries whoever is signed in now.
  if (Use<SystemLumiko>().isHome && !owner.empty() && owner == SignedInUser()) LeaveMyHome();
  // The dialogs are the home's: over the next world a save would be refused there, a report
  // would name a home left, and the visit's question would lead from a home no longer there.
  CloseSaveHomePage();
  CloseInformPage();
  // These seven change neither the backdrop nor the line highlight, so closing the window is
  // enough. The save and inform dialogs go through their own close methods, which undo both.
  for (auto* window : {&tip_, &payVisit_, &welcomeBack_, &myHome_, &present_, &share_, &help_}) {
    CloseKept(*window);
  }
}

void HomeSocial::OnWorldloaded() {
  HomeManage& homes = Use<HomeManage>();
  if (homes.IsUserHome()) {
    // Stored before the requests go out, because their callbacks compare the home they asked about
    // with it.
    in_whos_house = homes.getCurrHouseId();
    if (!in_whos_house) return;
    GetOthersHomesocialInfo(*in_whos_house);
    // This answer and the one to the record request may arrive in either order. recordedVisits_
    // carries the visit count over to a record that comes second.
    AddAccessRecord(*in_whos_house);
  } else if (homes.IsMyHome()) {
    // Remembered for OnWorldUnloaded, since another account may be signed in by then.
    // in_whos_house stays as it was, which is why a toggle's answer also asks IsUserHome.
    homeOwner_ = SignedInUser();
    GetMyHomesocialInfo();
    ShowWelcomeBackPage();
  }
}

// The bars' state.

void HomeSocial::HomeSocialZoonInit() {
  const bool otherHome = Use<HomeManage>().IsUserHome();
  // Replaces the whole bar, so counters and followed or liked states are gone until a record fills
  // them again. The order is fixed, as other methods reach the icons by position: 0 visitor, 1
  // attention, 2 like, 3 present, 4 inform. Attention and like hide their counters until
  // OnHomeRecord has figures for them.
  homesocial_zoon = {Icon("visitor", "home_social_bth_visitor02.png", 0, true, true),
                     Icon("attention", "home_social_bth_attention02.png", 31, true, false),
                     Icon("like", "home_social_btht_like02.png", 31, true, false),
                     Icon("present", "home_social_bth_gift02.png", 31, false, false),
                     Icon("inform", "home_social_bth_report.png", 31, otherHome, false)};
}

// The table stays empty until the first record comes, and its readers test for that. It holds the
// home shown now, be it the own one or another's. Missing points count as 0.
void HomeSocial::SetAvatarInfo(const Value& data) {
  if (!avatar_table) avatar_table.emplace();
  avatar_table->name = data["name"].TextOr();
  avatar_table->user_houses_point = data["social"]["user_houses_point"].ToInteger().value_or(0);
}

void HomeSocial::GetOthersHomesocialInfo(std::int64_t user_house_id) {
  log::Info(kTag, "entering the home {}", user_house_id);
  // These belong to the visit before. If they were kept, OnHomeRecord would put them over the
  // record of the home being entered.
  recordedVisits_.reset();
  toggledAttention_.reset();
  toggledLike_.reset();
  HomeSocialZoonInit();
  ShowShortcuts(false);
  api::Send(
      {.url = "/house-info/other", .query = Record{{"user_house_id", user_house_id}, {"type", 1}}},
      [this, user_house_id](const api::Response& response) {
        // Checked ahead of success, so that a failure meant for a former user is not told to the
        // next one either.
        if (!api::ForTheSignedInUser(response)) return;
        if (!response.Succeeded()) return Failed(response);
        // The record of a home left meanwhile is not the bars' of the home entered since.
        if (in_whos_house != user_house_id || !Use<HomeManage>().IsUserHome()) return;
        Value data = response.data["data"];
        // A social part that is missing or no record becomes an empty one, so that the home's id
        // can be set on it. The counters then read as 0.
        Value social = data["social"].IsRecord() ? data["social"] : Value(Record{});
        // The service makes a home's social record some time after its first save.
        social.Set("user_houses_id", user_house_id);
        data.Set("social", social);
        homesocial_info = data;
        OnHomeRecord(data, false);
      });
}

void HomeSocial::GetMyHomesocialInfo() {
  // The cover of the home shown before, perhaps another account's, is not this one's.
  my_homesocial_info = Value();
  ForgetCover();
  HomeSocialZoonInit();
  ShowShortcuts(true);
  // Nor is the home of an account that has signed out before the answer came.
  api::Send({.url = "/house-info/my"},
            [this, asker = SignedInUser()](const api::Response& response) {
              if (SignedInUser() != asker) return;
              if (!response.Succeeded()) return Failed(response);
              // Nor is the own home's, once another home has been entered.
              if (!Use<HomeManage>().IsMyHome()) return;
              const Value& data = response.data["data"];
              my_homesocial_info = data;
              OnHomeRecord(data, true);
              // TakeCover changes nothing when it refuses a cover, so the old one has to be
              // cleared here. A cover set while the request was under way would otherwise outlast
              // a record that has none.
              if (!TakeCover(data["cover_file"])) ForgetCover();
              // A missing status also differs from 1, so the ban text alone then brings up the
              // tip. With need_click no timer is started, and the tip stays until it is clicked.
              if (data["status"].ToInteger() != 1 && !data["ban_text"].TextOr().empty()) {
                ShowHomesocialTips(Record{{"content", data["ban_text"]}, {"need_click", true}});
              }
              RefreshHud();
            });
}

// Address and id are both required: the pages show the address, and the next save sends the id as
// cover_file_id. On refusal the fields stay as they are and the caller decides: loading the record
// forgets the old cover, a finished save keeps it.
bool HomeSocial::TakeCover(const Value& cover) {
  if (cover["file_url"].TextOr().empty() || cover["id"].ToInteger().value_or(0) == 0) return false;
  had_home_cover = true;
  home_cover_url = cover["file_url"].TextOr();
  home_cover_id = cover["id"];
  return true;
}

// With had_home_cover false, the share and save dialogs turn to a screenshot of the home instead
// of the address.
void HomeSocial::ForgetCover() {
  had_home_cover = false;
  home_cover_url.clear();
  home_cover_id = Value();
}

// Brings the bar and the avatar panel in line with a record, for both kinds of home. For the own
// home it switches off the followed and liked states and the inform icon, whatever the record
// says.
void HomeSocial::OnHomeRecord(const Value& data, bool own) {
  SetAvatarInfo(data);
  // The code below uses positions up to 4, and a shorter vector would be read past its end.
  if (homesocial_zoon.size() < 5) HomeSocialZoonInit();
  const Value& social = data["social"];
  const auto count = [&](const char* field) { return social[field].ToInteger().value_or(0); };
  homesocial_zoon[0].counts = count("user_houses_visit");
  // The visit may have been counted after the record was made, so the larger figure wins: a
  // recorded 41 beats 40 in the record, while 42 in the record stays 42.
  if (!own && recordedVisits_) {
    homesocial_zoon[0].counts = std::max(homesocial_zoon[0].counts, *recordedVisits_);
  }
  HomeSocialIcon& attention = homesocial_zoon[1];
  HomeSocialIcon& like = homesocial_zoon[2];
  attention.is_attention = !own && data["is_concern"].ToInteger() == 1;
  like.is_like = !own && data["is_like"].ToInteger() == 1;
  attention.sprite = attention.is_attention ? "home_social_bth_attention03.png"
                                            : "home_social_bth_attention02.png";
  like.sprite = like.is_like ? "home_social_btht_like03.png" : "home_social_btht_like02.png";
  attention.show_counts = like.show_counts = true;
  attention.counts = count("user_houses_concern");
  like.counts = count("user_houses_like");
  // A follow or a like answered already during this visit is newer than the record, which the
  // service made as the visitor arrived.
  const auto keep = [](HomeSocialIcon& icon, bool& state, const std::optional<Toggled>& toggled,
                       const char* onSprite, const char* offSprite) {
    // Nothing pressed in this visit leaves the record's values. Otherwise state, sprite and
    // counter change together, so that picture and caption agree.
    if (!toggled) return;
    state = toggled->on;
    icon.sprite = toggled->on ? onSprite : offSprite;
    icon.counts = toggled->counts;
  };
  if (!own) {
    keep(attention, attention.is_attention, toggledAttention_, "home_social_bth_attention03.png",
         "home_social_bth_attention02.png");
    keep(like, like.is_like, toggledLike_, "home_social_btht_like03.png",
         "home_social_btht_like02.png");
  }
  homesocial_zoon[4].bShow = !own;
  RefreshHud();
}

void HomeSocial::ShowShortcuts(bool shown) {
  auto& hud = Use<MainUIButtons>();
  for (const char* shortcut : {"help", "share"}) {
    hud.SetButtonShown("homesocail_shortcut_entrance", shortcut, shown);
  }
  // An open window is asked to show itself again after the buttons have changed; a closed one
  // stays closed.
  if (hud.IsOpen(MainUIButtons::Window::homesocial_category_right_window)) {
    hud.show_homesocial_category_right_window();
  }
}

// Pages that are not open are passed over, so this can be called at any time. Each value is set
// before the Refresh that is to show it.
void HomeSocial::RefreshHud() {
  auto& hud = Use<MainUIButtons>();
  using Window = MainUIButtons::Window;
  if (const auto top = hud.PageOf(Window::homesocial_category_top_window_ui)) {
    top->SetValue("hudButtons", IconRows(homesocial_zoon));
    top->Refresh(0ms);
  }
  if (const auto avatar = hud.PageOf(Window::homesocial_avatar_window_ui)) {
    // Before the first record the title is an empty value and the points are 0.
    avatar->SetValue("home_title", avatar_table ? Value(avatar_table->name) : Value());
    avatar->SetValue("home_points", avatar_table ? avatar_table->user_houses_point : 0);
    avatar->Refresh(0ms);
  }
  if (const auto right = hud.PageOf(Window::homesocial_category_right_window)) right->Refresh(0ms);
  if (const auto panel = hud.PageOf(Window::homesocial_open_window_ui)) {
    // A page gets its handlers once, although refreshes come often; a panel opened anew has none
    // and gets them again. The first request for the list sits in the same branch, so a plain
    // refresh does not ask the service for it.
    if (!panel->Handlers().Contains("homesocial_tab")) {
      // The page keeps this handler, so the handler holds the page weakly. A shared pointer here
      // would let the page keep itself alive.
      panel->On("homesocial_tab", [this, weak = std::weak_ptr(panel)](Args arguments) {
        if (const auto shown = weak.lock()) {
          // The page marks its tab by the tab's number in writing, as its address gives it.
          shown->SetValue("chosen_tag", arguments[0].ToText().value_or("1"));
          // An argument that is no integer becomes 0, which GetResultList passes over.
          GetResultList(arguments[0].ToInteger().value_or(0), shown);
        }
      });
      panel->On("homesocial_random", [this] { RandomVisit(); });
      panel->On("homesocial_go", [this](Args arguments) { ShowPayVisitPage(arguments[0]); });
      panel->On("homesocial_mine", [this] { ShowMyHomeSocial(); });
      GetResultList(panel->GetValue("chosen_tag").ToInteger().value_or(1), panel);
    }
  }
}

// Actions.

void HomeSocial::AddAccessRecord(std::int64_t user_house_id) {
  api::Send({.method = "POST",
             .url = "/house-visit/visit",
             .data = Record{{"user_house_id", user_house_id}}},
            [this, user_house_id](const api::Response& response) {
              if (!api::ForTheSignedInUser(response)) return;
              if (!response.Succeeded()) return Failed(response);
              // The home's record was asked for before the visit was counted: the counter
              // follows the service's figure with it, while the visitor is still there.
              const auto visits = response.data["data"]["social"]["user_houses_visit"].ToInteger();
              // Without a figure from the service the counter stays as it is, with nothing added
              // by guess.
              if (!visits || in_whos_house != user_house_id || homesocial_zoon.empty()) return;
              // Kept for a record that is answered after this. If the record is here already, its
              // own copy of the figure is corrected below.
              recordedVisits_ = *visits;
              homesocial_zoon[0].counts = *visits;
              if (homesocial_info.IsRecord()) {
                Value social = homesocial_info["social"];
                social.Set("user_houses_visit", *visits);
                homesocial_info.Set("social", std::move(social));
              }
              RefreshHud();
            });
}

// One follow or like press as data, so that four actions share RunToggle. The flag picks the Busy
// member to set, icon is the position in the bar (1 attention, 2 like), and on is the state once
// the service has agreed.
struct HomeSocial::Toggle {
  int track;
  bool Busy::*flag;
  const char* path;
  std::size_t icon;
  bool on;
  const char* sprite;
  const char* tip;
};

// The flags belong to one token and are all cleared when it changes. Answers for a former user are
// dropped before they reset their flag, so without this her pending press would block the same
// button for the next user. Call it before using busy_ directly.
HomeSocial::Busy& HomeSocial::Presses() {
  if (std::string token = Store::LumikoToken(); token != busyFor_) {
    busy_ = {};
    busyFor_ = std::move(token);
  }
  return busy_;
}

void HomeSocial::RunToggle(const Toggle& toggle, const PagePtr& page) {
  Track(toggle.track);
  // A press while the same request is under way is tracked but not sent again. Presses() also
  // makes sure that busy_, used below, belongs to the current token.
  if (Presses().*toggle.flag) return;
  if (!in_whos_house) return;
  busy_.*toggle.flag = true;
  // Copied, because in_whos_house may name another home by the time the answer comes.
  const std::int64_t house = *in_whos_house;
  api::Send({.method = "POST", .url = toggle.path, .data = Record{{"user_house_id", house}}},
            [this, toggle, house, weak = std::weak_ptr(page)](const api::Response& response) {
              // Pressed by a child who has signed out since: the next one is told nothing, and
              // her bar, perhaps of this very home, stays as her own record gives it.
              if (!api::ForTheSignedInUser(response)) return;
              // Cleared before success is looked at; otherwise one refusal would lock the button.
              busy_.*toggle.flag = false;
              if (!response.Succeeded()) return Failed(response);
              // Answered after the visitor went on: the next home's bar is its own record's.
              if (in_whos_house != house || !Use<HomeManage>().IsUserHome()) return;
              // The bar is rebuilt, if need be, before the reference below is taken, as a rebuild
              // would leave that reference dangling.
              if (homesocial_zoon.size() < 5) HomeSocialZoonInit();
              HomeSocialIcon& icon = homesocial_zoon[toggle.icon];
              icon.sprite = toggle.sprite;
              (toggle.icon == 1 ? icon.is_attention : icon.is_like) = toggle.on;
              // The service's counter with this change; by one on the bar's when it gives none.
              const char* counter = toggle.icon == 1 ? "user_houses_concern" : "user_houses_like";
              const auto counted = response.data["data"]["social"][counter].ToInteger();
              // With 12 on the bar and no figure in the answer, a follow gives 13 and an unfollow
              // 11.
              icon.counts = counted.value_or(icon.counts + (toggle.on ? 1 : -1));
              (toggle.icon == 1 ? toggledAttention_ : toggledLike_) =
                  Toggled{.on = toggle.on, .counts = icon.counts};
              ShowHomesocialTips(Record{{"content", toggle.tip}});
              RefreshPage(weak.lock());
              RefreshHud();
            });
}

// The bar's state decides between follow and unfollow, and an unfilled bar counts as not followed.
// The state changes only with the answer, so a second press before it picks the same action and is
// stopped by that action's busy flag.
void HomeSocial::ClickAttention(const PagePtr& page) {
  if (Use<HomeManage>().IsMyHome()) return;
  const bool following = homesocial_zoon.size() > 1 && homesocial_zoon[1].is_attention;
  following ? CancelAttention(page) : GiveAttention(page);
}

void HomeSocial::ClickLike(const PagePtr& page) {
  if (Use<HomeManage>().IsMyHome()) return;
  const bool liked = homesocial_zoon.size() > 2 && homesocial_zoon[2].is_like;
  liked ? CancelLike(page) : TakeLike(page);
}

// The path, the position, the state and the sprite have to fit together: RunToggle takes the
// counter's field and the state to change from the position alone.
void HomeSocial::GiveAttention(const PagePtr& page) {
  RunToggle({115, &Busy::attention, "/house-concern/concern", 1, true,
             "home_social_bth_attention03.png", "关注成功"},
            page);
}

void HomeSocial::CancelAttention(const PagePtr& page) {
  RunToggle({116, &Busy::unattention, "/house-concern/unconcern", 1, false,
             "home_social_bth_attention02.png", "取消关注"},
            page);
}

void HomeSocial::TakeLike(const PagePtr& page) {
  RunToggle(
      {113, &Busy::like, "/house-like/like", 2, true, "home_social_btht_like03.png", "点赞成功"},
      page);
}

void HomeSocial::CancelLike(const PagePtr& page) {
  RunToggle({114, &Busy::unlike, "/house-like/unlike", 2, false, "home_social_btht_like02.png",
             "取消点赞"},
            page);
}

// Tab 1 is the followed homes and tab 2 the visits. Any other number asks for nothing and leaves
// the list as it is.
void HomeSocial::GetResultList(std::int64_t index, const PagePtr& page) {
  if (index == 1) return GetMyAttentionList(page);
  if (index == 2) return GetMyVisitList(page);
}

void HomeSocial::GetMyAttentionList(const PagePtr& page) {
  FetchList("/house-concern/my-concern", &Busy::attentionList, page);
}

void HomeSocial::GetMyVisitList(const PagePtr& page) {
  FetchList(kVisitsList, &Busy::visitList, page);
}

// Both lists share ResultList, resultMissing and the retry, while each has its own busy flag, so
// two requests can be out at once.
void HomeSocial::FetchList(const char* path, bool Busy::*flag, const PagePtr& page) {
  if (Presses().*flag) return;
  busy_.*flag = true;
  asked_ = path;
  api::Send(
      {.url = path}, [this, flag, path, weak = std::weak_ptr(page)](const api::Response& response) {
        // The list of a child who has signed out since is not the next one's.
        if (!api::ForTheSignedInUser(response)) return;
        busy_.*flag = false;
        // Tells whether this answer belongs to the list asked for last. A failure of the other
        // list is told to the user but does not mark the panel.
        const bool last = asked_ == path;
        if (!response.Succeeded()) {
          Failed(response);
          if (!last) return;
          resultMissing = true;
          if (const auto shown = weak.lock()) {
            // ResultList still has the rows of the last good answer; result_missing is what tells
            // the page of the failure.
            FillList(*shown);
            shown->Refresh(0ms);
          }
          // The open panel that says so brings the list once the service is back; a
          // refusal would be given again.
          if (response.status != 0 && response.status < 500) return listAgain_.Stop();
          // The first callable holds only while the panel is open and its list is still missing,
          // so closing the panel or a good answer leaves nothing to ask again.
          listAgain_.Start(
              [this] {
                const auto panel =
                    Use<MainUIButtons>().PageOf(MainUIButtons::Window::homesocial_open_window_ui);
                return panel && resultMissing;
              },
              [this] {
                // The tab chosen last, on the panel open now.
                const auto panel =
                    Use<MainUIButtons>().PageOf(MainUIButtons::Window::homesocial_open_window_ui);
                // Turns the path asked last back into its tab number: the visits path gives 2, the
                // other one 1.
                if (panel) GetResultList(asked_ == kVisitsList ? 2 : 1, panel);
              });
          return;
        }
        if (last) {
          resultMissing = false;
          listAgain_.Stop();
        }
        ResultList.clear();
        for (const Value& entry : response.data["data"].Items()) {
          // Completed before it is stored, because FillList reads the date, the time and a house
          // name that may have had to be filled in.
          ResultList.push_back(CompleteListEntry(entry));
        }
        if (const auto shown = weak.lock()) {
          FillList(*shown);
          shown->Refresh(0ms);
        }
      });
}

// Hands the stored entries to the page under its own field names. An empty ResultList sets an
// empty list, which also clears rows shown before.
void HomeSocial::FillList(host::Page& page) const {
  List rows;
  for (const Value& entry : ResultList) {
    rows.emplace_back(Record{{"id", entry["user_house_id"]},
                             {"house", entry["user_house_name"]},
                             {"nickname", entry["nickname"]},
                             {"date", entry["last_modified_date"]},
                             {"time", entry["last_modified_time"]}});
  }
  page.SetValue("resultRows", std::move(rows));
  page.SetValue("result_missing", resultMissing);
}

// The inform page stays open after a success. The tip with the service's text has a far higher
// zorder (10000 against 3) and appears over it.
void HomeSocial::SendInform(const Value& params) {
  api::Send({.method = "POST", .url = "/house-report/report", .data = params},
            [this](const api::Response& response) {
              if (!api::ForTheSignedInUser(response)) return;
              if (!response.Succeeded()) return Failed(response);
              ShowHomesocialTips(Record{{"content", response.data["data"]}});
            });
}

// The answer changes nothing kept here, so the callback does not capture this. Only a failure is
// told, and only to the user who left.
void HomeSocial::LeaveMyHome() {
  api::Send({.method = "POST", .url = "/house-leave/leave", .data = Record{}},
            [](const api::Response& response) {
              if (api::ForTheSignedInUser(response) && !response.Succeeded()) Failed(response);
            });
}

void HomeSocial::ShowWelcomeBackPage() {
  CloseKept(welcomeBack_);
  had_increased = false;
  // Each entry into the home takes the next number. If the answer to number 3 comes when the
  // counter is at 4, it is dropped.
  api::Send({.url = "/house-leave/entry"},
            [this, asked = ++welcomeAsked_](const api::Response& response) {
              // The news of a home whose owner has signed out since is none of the next child's.
              if (!api::ForTheSignedInUser(response)) return;
              // Nor is it told once she has left the home, or over the news of a later entry.
              if (asked != welcomeAsked_ || !Use<HomeManage>().IsMyHome()) return;
              if (!response.Succeeded()) return Failed(response);
              const Value& answer = response.data["data"];
              welcomeback_table = WelcomeBackEntries(answer, &had_increased);
              // Integer division cuts the rest off: 150 gives 2, and 59 gives 0.
              leave_duration = answer["leave_duration"].ToInteger().value_or(0) / 60;
              // A missing is_never_leave compares unequal to 0 too, so the window opens only on a
              // plain 0 together with at least one raised count.
              if (answer["is_never_leave"].ToInteger() != 0 || !had_increased) return;
              welcomeBack_ = Open("Homesocial_welcome_back.html", 1920, 1080, 3);
              if (const auto page = welcomeBack_->GetPage()) {
                List rows;
                for (const HomeSocialIcon& entry : welcomeback_table) {
                  if (!entry.bShow) continue;
                  rows.emplace_back(Record{{"name", entry.name},
                                           {"counts", entry.counts},
                                           {"icon", atlas::GetIconUrl(kAtlas, entry.sprite)}});
                }
                page->SetValue("welcomeRows", std::move(rows));
                page->SetValue("leave_duration", leave_duration);
                page->On("welcome_back_ok", [this] { CloseKept(welcomeBack_); });
              }
            });
}

// Asks for a home but does not go there: the id found passes through the same question as a chosen
// home, with its own wording.
void HomeSocial::RandomVisit() {
  Track(119);
  if (Presses().randomVisit) return;
  busy_.randomVisit = true;
  // A home found after another account has signed in is not offered to her.
  api::Send({.url = "/house-visit/rand-visit"},
            [this, asker = SignedInUser()](const api::Response& response) {
              if (!api::ForTheSignedInUser(response) || SignedInUser() != asker) return;
              // Reset ahead of the success check, so that the button works again after a failed
              // search.
              busy_.randomVisit = false;
              if (!response.Succeeded()) return Failed(response);
              ShowPayVisitPage(response.data["data"], "是否离开家园，随机前往其他玩家的家园？");
            });
}

// The id comes from a page argument or from an answer, so it is checked here: without an integer
// no window opens. An empty content stands for the usual question.
void HomeSocial::ShowPayVisitPage(const Value& user_house_id, std::string content) {
  const auto id = user_house_id.ToInteger();
  if (!id) return;
  if (content.empty()) content = "是否离开，前往该玩家家园？";
  CloseKept(payVisit_);
  payVisit_ = Open("Homesocial_pay_visit.html", 1920, 1080, 4,
                   url::WithQuery("", {{"user_house_id", *id}, {"content", content}}));
  if (const auto page = payVisit_->GetPage()) {
    // The number itself is captured, since the value passed in may be gone when the child
    // confirms.
    page->On("pay_visit_confirm", [this, house = *id] {
      CloseKept(payVisit_);
      PayVisitTurnTo(house);
    });
    page->On("pay_visit_cancel", [this] { CloseKept(payVisit_); });
  }
}

void HomeSocial::PayVisitTurnTo(const Value& user_house_id) {
  const auto id = user_house_id.ToInteger();
  if (!id) return;
  Use<HomeManage>().GetHomeWorld(*id);
}

// One tip at a time: a new one takes the place of the old. With need_click it waits for the click;
// otherwise it closes after timer_limit seconds, taken from the data or, if absent there, from the
// member of that name.
void HomeSocial::ShowHomesocialTips(const Value& data_table) {
  CloseKept(tip_);
  const std::string content = data_table["content"].ToText().value_or("");
  const std::int64_t seconds = data_table["timer_limit"].ToInteger().value_or(timer_limit);
  const bool click = data_table["need_click"].IsTruthy();
  tip_ = AdaptWindow::QuickWindow(
      {.url = url::WithQuery(std::string(kPages) + "Homesocial_tool_tip.html",
                             {{"content", content},
                              {"timer_limit", seconds},
                              {"need_click", click ? "true" : "false"}}),
       .alignment = "_ct",
       .left = -960,
       .top = -113,
       .width = 1920,
       .height = 226,
       .zorder = 10000,
       .name = "Homesocial_tool_tip"});
  // The timer of the tip before would close this one too early: a tip of 3 seconds replaced after
  // 2 would take the new one away a second later.
  tipTimer_.Stop();
  if (const auto page = tip_->GetPage()) page->On("tip_click", [this] { CloseKept(tip_); });
  if (!click) tipTimer_ = Timer::After(std::chrono::seconds(seconds), [this] { CloseKept(tip_); });
}

// Dialogs.

AdaptWindow HomeSocial::Open(std::string file, double width, double height, int zorder,
                             const std::string& query) {
  // The window is named after the file up to its first dot: "Homesocial_help.html" gives
  // "Homesocial_help".
  std::string name = file.substr(0, file.find('.'));
  // Half the size is taken off in both directions to centre the window: 1920 by 1080 gives left
  // -960 and top -540.
  return AdaptWindow::QuickWindow({.url = std::string(kPages) + file + query,
                                   .alignment = "_ct",
                                   .left = -width / 2,
                                   .top = -height / 2,
                                   .width = width,
                                   .height = height,
                                   .zorder = zorder,
                                   .name = std::move(name)});
}

// The optional is emptied before CloseWindow runs, so a call that comes back here during the
// closing finds nothing to close twice. An empty one is left alone.
void HomeSocial::CloseKept(std::optional<AdaptWindow>& window) {
  if (window) std::exchange(window, std::nullopt)->CloseWindow();
}

// Null is expected here: weak.lock() gives it when the page has closed before a toggle is
// answered.
void HomeSocial::RefreshPage(const PagePtr& page) {
  if (page) page->Refresh(0ms);
}

void HomeSocial::ShowMyHomeSocial() {
  CloseKept(myHome_);
  // In another user's home avatar_table holds that home's name and points, so the page about the
  // own home is not opened there.
  if (Use<HomeManage>().IsUserHome()) return;
  myHome_ = Open("My_homesocial_info.html", 1920, 1080, 2);
  const auto page = myHome_->GetPage();
  if (!page) return;
  page->On("my_home_close", [this] { CloseKept(myHome_); });
  page->On("my_home_help", [this] { ShowHelpPage(false); });
  // The values are read at each refresh rather than once at opening, so a record or cover that
  // came in between is shown.
  page->OnRefresh([this, weak = std::weak_ptr(page)] {
    const auto shown = weak.lock();
    if (!shown) return;
    const Value& social = my_homesocial_info["social"];
    shown->SetValue("home_name", avatar_table ? Value(avatar_table->name) : Value(""));
    shown->SetValue("home_points", avatar_table ? avatar_table->user_houses_point : 0);
    shown->SetValue("visits", social["user_houses_visit"].ToInteger().value_or(0));
    shown->SetValue("follows", social["user_houses_concern"].ToInteger().value_or(0));
    shown->SetValue("likes", social["user_houses_like"].ToInteger().value_or(0));
    shown->SetValue("description", my_homesocial_info["description"].TextOr());
    shown->SetValue("cover", home_cover_url);
  });
}

// Both the save and the inform dialog use this one backdrop. Whoever opens it has to end in
// CloseSaveHomePage or CloseInformPage, which close it and bring the line highlight back.
void HomeSocial::OpenBackdrop() {
  SetLineHighlight(kNoLineHighlight);
  CloseKept(EmptyBG);
  // Under the home's dialogs, which dim the screen themselves.
  ShowRecord backdrop = ShowRecord::FullCanvas(kBackdrop, 2, "EditNameEmptyPage");
  backdrop.backdrop = true;
  EmptyBG = AdaptWindow::QuickWindow(backdrop);
}

void HomeSocial::ShowInformPage() {
  Track(117);
  // The press has been tracked by now, but one's own home cannot be reported.
  if (Use<HomeManage>().IsMyHome()) return;
  OpenBackdrop();
  CloseKept(inform_);
  inform_ = Open("Homesocial_inform.html", 1167, 744, 3);
  const auto page = inform_->GetPage();
  if (!page) return;
  page->SetValue("inform_text", "");
  page->On("inform_close", [this] { CloseInformPage(); });
  page->On("inform_send", [this, weak = std::weak_ptr(page)] {
    const auto shown = weak.lock();
    if (!shown || !in_whos_house) return;
    // A text of nothing but blanks is empty after trimming and brings up a request for a reason
    // instead of being sent.
    const std::string text(text::Trim(shown->GetText("inform_text")));
    if (text.empty()) return ShowHomesocialTips(Record{{"content", "请填写举报原因"}});
    SendInform(Record{{"user_house_id", *in_whos_house}, {"content", text}});
  });
}

// Works with no dialog open as well, as when a world is unloaded; then it only sets the usual
// highlight.
void HomeSocial::CloseInformPage() {
  SetLineHighlight(kLineHighlight);
  CloseKept(EmptyBG);
  CloseKept(inform_);
}

void HomeSocial::ShowSendPresentPage() {
  CloseKept(present_);
  present_ = Open("Homesocial_present.html", 1920, 1080, 3);
  if (const auto page = present_->GetPage())
    page->On("present_close", [this] { CloseKept(present_); });
}

void HomeSocial::ShowHomesocialSharePage() {
  CloseKept(share_);
  const bool newCover = !had_home_cover;
  if (newCover) MyHomeShotcutPath = Use<HomeManage>().GetHomeShot().value_or("");
  share_ = Open("Homesocial_share.html", 1920, 1080, 3);
  const auto page = share_->GetPage();
  if (!page) return;
  page->SetValue("share_picture", newCover ? MyHomeShotcutPath : home_cover_url);
  // newCover is captured as it was at opening, in step with the picture shown. An upload is asked
  // for only if there is a screenshot path.
  page->On("share_go",
           [this, newCover] { ShareHomesocial(newCover && !MyHomeShotcutPath.empty()); });
  page->On("share_close", [this] { CloseKept(share_); });
}

void HomeSocial::ShareHomesocial(bool is_new_cover) {
  if (!GetEnvironment().IsPhone()) {
    return Utils::Toast("分享仅支持移动端", "#FF0000");
  }
  // The share sheet is the activities part's; it answers under its operation's name.
  if (!is_new_cover) {
    host::ApplyFilters("Mod.Lumiko.ShareApp.ShareLogic", {home_cover_url, "homesocial"});
    return;
  }
  // The share has to wait for this callback, because a new picture has no address to share before
  // its upload.
  Use<HomeManage>().UpLoadHomeShot([this](const std::string& /*told*/) {
    had_home_cover = true;
    home_cover_url = Use<HomeManage>().GetLastHomeShotUrl();
    host::ApplyFilters("Mod.Lumiko.ShareApp.ShareLogic", {home_cover_url});
  });
}

void HomeSocial::OpenSaveDialog(const char* file) {
  // Decided once and captured below, so that the page's flag, the preview and the options sent all
  // speak of the same picture, even if the cover changes while the dialog is open.
  const bool shot = !had_home_cover;
  if (shot) MyHomeShotcutPath = Use<HomeManage>().GetHomeShot().value_or("");
  HomeManage& homes = Use<HomeManage>();
  // Reset at each opening, so that a choice made in an earlier dialog does not pass into this
  // save. Confirming sets it again.
  homes.isJoin = false;
  OpenBackdrop();
  CloseKept(save_);
  save_ = Open(file, 1167, 724, 3,
               url::WithQuery("", {{"had_take_a_shotcut", shot ? "true" : "false"}}));
  const auto page = save_->GetPage();
  if (!page) return;
  // The home as its last save chose it, which may not have reached the service yet.
  const Value& chosen = homes.HouseOptions().IsRecord() ? homes.HouseOptions() : my_homesocial_info;
  page->SetValue("save_description", chosen["description"].TextOr());
  page->SetValue("save_open", chosen["is_open"].ToInteger() == 1);
  page->SetValue("save_join", false);
  // Only a child whom the save would enter is offered the contest.
  page->SetValue("can_join", homes.MayJoinContest());
  page->SetValue("save_picture", shot ? MyHomeShotcutPath : home_cover_url);
  page->On("save_close", [this] { CloseSaveHomePage(); });
  page->On("save_confirm", [this, shot, weak = std::weak_ptr(page)] {
    const auto shown = weak.lock();
    if (!shown) return;
    // Joining takes both values, so a ticked save_join counts for nothing where the contest was
    // not offered.
    Use<HomeManage>().isJoin =
        shown->GetValue("can_join").IsTruthy() && shown->GetValue("save_join").IsTruthy();
    std::string description(text::Trim(shown->GetText("save_description")));
    Value options = Record{{"is_open", shown->GetValue("save_open").IsTruthy() ? 1 : 0}};
    // An empty description is left out of the options instead of being sent as a blank one.
    if (!description.empty()) options.Set("description", description);
    // A home with a cover keeps it: no new screenshot is uploaded.
    if (!shot) {
      options.Set("lastshotcut", true);
      options.Set("cover_file_id", home_cover_id);
    }
    // All the page's values have been read by now, so the dialog can close before the save starts.
    CloseSaveHomePage();
    // The callback brings the record kept here up to date, so the own home's page shows what was
    // saved. The result of TakeCover is ignored on purpose: an answer without a usable cover
    // leaves the present one.
    Use<HomeManage>().SaveHome(&options, [this](const Value& data) {
      my_homesocial_info.Set("description", data["description"]);
      my_homesocial_info.Set("is_open", data["is_open"]);
      TakeCover(data["cover_file"]);
    });
  });
}

// Also called at each unloading of a world, so it has to work when no save dialog is open.
void HomeSocial::CloseSaveHomePage() {
  SetLineHighlight(kLineHighlight);
  CloseKept(EmptyBG);
  CloseKept(save_);
}

void HomeSocial::ShowHelpPage(bool first) {
  // Only a call with first set stores the mark that the help was seen; the help buttons pass false
  // and leave it alone.
  if (first) Use<host::LocalData>().SaveLocalData(kHelpSeenKey, true);
  CloseKept(help_);
  help_ = Open("Homesocial_help.html", 1920, 1080, 3);
  if (const auto page = help_->GetPage()) page->On("help_close", [this] { CloseKept(help_); });
}

}  // namespace tovimar::lumiko
