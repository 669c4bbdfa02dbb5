/*
 * Builds the HUD over the world: rows and columns of buttons, the avatar block, the money bar, the
 * folding navigation and the windows of homes. ShowPage clears the slots through JudgeNil, then
 * opens the set that the place, the mode and the courseware ask for. Open puts a window into its
 * slot of windows_, wires its messages and hands it the visible buttons; a press comes back to
 * Click. The groups in groups_ are shared state: their bShow and dot fields must be set before the
 * group is opened, since a window gets its buttons only then.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Areas/EscFramePage.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/MainSceneUIButtons.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/TaskSystem/TaskSystem.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"
#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/Home/LumikoQuickSelectBar.h"
#include "Mod/Lumiko/cellar/GUI/MainPopup/MainPopup.h"
#include "Mod/Lumiko/cellar/GUI/NewChat/ChatWindow.h"
#include "Mod/Lumiko/chat/newchat/NewChatWindow.h"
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
#include "host/core/GameLogic.h"
#include "host/core/GameMode.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "MainUIButtons";
constexpr char kPages[] = "Mod/Lumiko/cellar/Common/TouchMiniButtons/";
constexpr char kHomeSocial[] = "Mod/Lumiko/cellar/GUI/Home/HomeSocial/";
constexpr char kAtlas[] = "mainFrame";
constexpr auto kFoldAfter = 15s;
/// Beyond this distance on any axis another player is out of reach.
constexpr double kInteractReach = 10;

// In a row `left` is the gap after the previous button and `top` the distance from the window's
// edge; in a column the two change roles. FillGroup turns them into positions, so these are not
// coordinates on the screen.
HudButton B(std::string name, std::string sprite, std::string label, double left, double top,
            double width, double height, bool shown = true) {
  return {.name = std::move(name),
          .sprite = std::move(sprite),
          .label = std::move(label),
          .left = left,
          .top = top,
          .width = width,
          .height = height,
          .bShow = shown};
}

// The order within a group is part of its meaning. The constructor and the show functions reach
// buttons by index, such as left_buttons[4] for the tasks or activity[7] for the sign-in with
// friends, so a button put in the middle shifts what they switch on and off.
std::map<std::string, HudGroup, std::less<>> BuildGroups() {
  std::map<std::string, HudGroup, std::less<>> groups;
  const auto left = [](std::string name, std::string sprite, std::string label, bool shown) {
    return B(std::move(name), std::move(sprite), std::move(label), 23, 20, 117, 109, shown);
  };
  // Two entries share the name ClickNewYearSignin and differ in the picture. Both start hidden,
  // and the sign-in activity's answer in show_common_left_ui shows one of them.
  groups["left_buttons"] = {left("ClickEldership", "main_icon_parent.png", "家长", true),
                            left("ClickUpBtn", "main_icon_upgrade.png", "升级", false),
                            left("ClickNewYearSignin", "main_icon_sprog.png", "签到", false),
                            left("ClickNewYearSignin", "main_icon_checkin.png", "签到", false),
                            left("ClickTask", "main_icon_task.png", "任务", true),
                            left("ClickNewInviteCode", "main_invite.png", "邀请", true)};
  const auto top = [](std::string name, std::string sprite, std::string label, bool shown) {
    return B(std::move(name), std::move(sprite), std::move(label), 23, 30, 125, 103, shown);
  };
  groups["top_buttons"] = {top("ClickSamllMap", "main_icon_map.png", "地图", true),
                           top("ClickAntiJamming", "main_icon_detach.png", "脱离卡住", true),
                           top("ClickChangeBranch", "main_icon_switch.png", "换线", false)};
  const auto cat = [](std::string name, std::string sprite, std::string label) {
    return B(std::move(name), std::move(sprite), std::move(label), 20, 0, 105, 98);
  };
  groups["category_top"] = {cat("recommend", "main_samplereelsshowreel.png", "作品"),
                            cat("ClickPet", "main_icon_pet_32bit.png", "宠物"),
                            cat("ClickChange", "main_icon_dressup.png", "装扮"),
                            cat("ClickEmail", "main_icon_mail.png", "邮件"),
                            cat("ClickNotice", "main_icon_notice.png", "公告")};
  const auto right = [](std::string name, std::string sprite, std::string label, double width) {
    return B(std::move(name), std::move(sprite), std::move(label), 0, 20, width, 98);
  };
  groups["category_right"] = {right("ClickFriend", "main_icon_buddy.png", "好友", 105),
                              right("ClickSchoolyard", "main_icon_schoolyard.png", "校园", 105),
                              right("ClickNewRank", "main_icon_ranking.png", "排行", 105),
                              right("ClickFeedback", "main_icon_feedback.png", "反馈", 105),
                              right("ClickSetting", "main_icon_setup.png", "设置", 106)};
  groups["main_open_pc"] = {B("ClickSamllMap", "main_icon_3.png", "地图", 22, 9, 122, 109),
                            B("ClickAntiJamming", "main_icon_2.png", "脱离卡住", 41, 11, 164, 107),
                            B("ClickFeedback", "main_icon_1.png", "反馈", 53, 6, 100, 111)};
  // The "plus" tables add the button for changing the line. show_main_open_ui picks them only
  // while a multiplayer world is connected and no live lesson is on or loading.
  groups["main_open_pc_plus"] = {
      B("ClickSamllMap", "main_icon_3.png", "地图", 31, 13, 122, 109),
      B("ClickAntiJamming", "main_icon_2.png", "脱离卡住", 18, 15, 164, 107),
      B("ClickFeedback", "main_icon_1.png", "反馈", 18, 11, 100, 111),
      B("ClickChangeBranch", "main_icon_4.png", "换线", 18, 11, 144, 111)};
  groups["main_open_mobile"] = {
      B("ClickSamllMap", "main_icon_3_p.png", "地图", 53, 20, 157, 147),
      B("ClickAntiJamming", "main_icon_2_p.png", "脱离卡住", 36, 20, 213, 145),
      B("ClickFeedback", "main_icon_1_p.png", "反馈", 36, 20, 129, 151)};
  groups["main_open_mobile_plus"] = {
      B("ClickSamllMap", "main_icon_3_p.png", "地图", 37, 9, 157, 147),
      B("ClickAntiJamming", "main_icon_2_p.png", "脱离卡住", 23, 11, 213, 145),
      B("ClickFeedback", "main_icon_1_p.png", "反馈", 23, 5, 129, 151),
      B("ClickChangeBranch", "main_icon_4_p.png", "换线", 23, 6, 206, 155)};
  const auto act = [](std::string name, std::string sprite, std::string label, bool shown) {
    return B(std::move(name), std::move(sprite), std::move(label), 15, 0, 127, 128, shown);
  };
  // With these defaults two buttons are visible, "audition" and "goldenfall". The others wait for
  // code that switches them on, as show_activity_ui and UpdateSignIcon do by index.
  groups["activity"] = {
      B("ClickActivity1", "main_icon_entrance.png", "活动", 0, 0, 127, 128, false),
      B("ClickActivity2", "main_icon_winter_camp.png", "冬令营", 18, 8, 120, 120, false),
      act("recommend", "main_samplereelsshowreel.png", "作品", false),
      act("strategy", "main_icon_raiders_1.png", "攻略", false),
      act("audition", "main_icon_chenjin.png", "试听课", true),
      act("planttree", "main_icon_plantingtrees.png", "植树", false),
      act("goldenfall", "main_icon_fall.png", "金秋", true),
      act("invitesignin", "main_invite_checkin.png", "结伴签到", false)};
  groups["homesocail_shortcut_entrance"] = {
      B("help", "main_icon_homeguide.png", "帮助", 0, 0, 127, 128),
      act("recommend", "main_samplereelsshowreel.png", "作品", true),
      act("strategy", "main_icon_raiders_1.png", "攻略", true),
      act("share", "main_icon_hometoshare.png", "分享", true),
      act("map", "main_icon_map01.png", "地图", true)};
  // The frames that the avatar block draws around the user's picture.
  groups["lt_avatar"] = {B("main_icon_Avatar_1", "main_icon_avatar_1.png", "", 0, 30, 88, 116),
                         B("main_icon_Avatar_2", "main_icon_avatar_2.png", "", 0, 30, 88, 116),
                         B("main_icon_Avatar_3", "main_icon_avatar_3.png", "", 0, 14, 108, 134),
                         B("main_icon_Avatar_4", "main_icon_avatar_4.png", "", 0, 11, 101, 135)};
  return groups;
}

/// What the targets that no other part describes are for.
struct About {
  std::string_view name;
  std::string_view title;
  std::string_view text;
};

constexpr std::array<About, 6> kAbout = {{
    {"strategy", "家园攻略", "一步步教你装扮家园、摆放家具、邀请好友来参观。"},
    {"planttree", "植树活动", "在家园里种下小树，每天浇水，看它慢慢长大。"},
    {"goldenfall", "金秋活动", "秋天的限时活动：完成任务收集落叶，兑换秋季装扮。"},
    {"ClickActivity2", "冬令营", "寒假冬令营：每天一个小挑战，坚持打卡领奖励。"},
    {"map", "家园地图", "查看家园里的各个区域，快速前往想去的地方。"},
    {"帮助", "帮助", "遇到问题时，可以在设置里找到客服与常见问题。"},
}};

/// The buttons whose clicks the click statistics count, with their rows of its action table.
constexpr std::array<std::pair<std::string_view, int>, 8> kTracked = {{
    {"ClickSamllMap", 11},
    {"ClickAntiJamming", 12},
    {"ClickFeedback", 14},
    {"ClickEldership", 16},
    {"ClickFriend", 19},
    {"ClickNewRank", 20},
    {"ClickNewYearSignin", 21},
    {"ClickTask", 22},
}};

// A name without a row in the table is not counted, which is no error: Click passes whatever name
// a page sends.
void Track(std::string_view name) {
  const auto row = std::ranges::find(kTracked, name, &std::pair<std::string_view, int>::first);
  if (row != kTracked.end()) ClickStatistics::TrackRow(row->second);
}

/// Below the corner button of the edit keys (35 to 115 on the design canvas).
constexpr double kAvatarTopOnTouch = 127;

bool IsTouch() { return touch::IsTouchProfile(); }

/// The groups take the mouse where they lie: a click-through page window passes its buttons'
/// clicks on as well, so only the world's clicks in a group's gaps are lost. They lie below every
/// page (the host's lie at 0) and above the on-screen controls (-10), so that a page opened over
/// the world is never covered by a group that reopens.
constexpr int kHudZOrder = -1;

// Places a window from the left top corner of the design canvas, which is 1920 by 1080 here. The
// HUD's order below the pages is the default; the interaction card overrides it.
ShowRecord Lt(std::string page, double left, double top, double width, double height,
              bool clickThrough = false, int zorder = kHudZOrder) {
  return {.url = std::move(page),
          .alignment = "_lt",
          .left = left,
          .top = top,
          .width = width,
          .height = height,
          .zorder = zorder,
          .click_through = clickThrough,
          .name = "MainUIButtons"};
}

/// A group opened in its place below the pages, whichever page's handler or request's answer opens
/// it again: the raising of what a page opens above that page is not for the HUD.
AdaptWindow OpenInPlace(const ShowRecord& record) {
  // The guard has to live until the window is open, so it is a named local and not a temporary.
  const host::PageManager::Handling inPlace(0);
  return AdaptWindow::QuickWindow(record);
}

/// How far a vertical group's buttons reach to the right; its window is made that wide at least, so
/// that no button lies outside it.
double Reach(const HudGroup& group) {
  // Hidden buttons count as well, so the width does not jump when one of them is shown later.
  double reach = 0;
  for (const HudButton& button : group) reach = std::max(reach, button.left + button.width);
  return reach;
}

std::string Page(std::string_view name) { return fmt::format("{}{}", kPages, name); }

// Gives a nil value when nobody's information is loaded, so callers can index into it without a
// test and fall back field by field. The reference points into the user record itself and should
// not be kept.
const Value& UserInfo() {
  static const Value kNone;
  const auto& info = Use<host::UserRecord>().info;
  return info ? *info : kNone;
}

// Reads the cached wallet in the store, not the service. The first entry of the currency counts; a
// missing wallet, currency or amount gives 0.
std::int64_t WalletAmount(std::int64_t currency) {
  const Value record = Use<Store>().Get(keys::kUserInfo);
  for (const Value& entry : record["user_wallets"].Items()) {
    if (entry["currency_id"].ToInteger() == currency)
      return entry["amount"].ToInteger().value_or(0);
  }
  return 0;
}

/// The home button: in the own home it switches to building, and from building to the save
/// dialog, as the phone's exit key does; in another's home it leads back to the own one.
void ClickHome() {
  HomeManage& homes = Use<HomeManage>();
  const SystemLumiko& lumiko = Use<SystemLumiko>();
  // Another's home is tested first, because there the button must lead away whatever the mode is.
  if (lumiko.isUserHome) {
    homes.GetHomeWorld();
    return;
  }
  // While the home is still loading a press does nothing, so the mode cannot change under a world
  // that is not there yet.
  if (!lumiko.isHome || lumiko.isLoadingHome) return;
  if (!Use<host::GameMode>().IsEditor()) return homes.ChangeGameMode();
  host::ApplyFilters("Mod.Lumiko.GUI.Home.HomeSocial.ShowSaveHomePage");
}

/// Digits only: a peer writes the id, and it becomes part of an address.
std::optional<std::string> PlainId(const Value& id) {
  std::string text = id.ToText().value_or("");
  if (!text.empty() && !text::IsDigits(text)) return std::nullopt;
  return text;
}

}  // namespace

// Fills the button table and the actions that this class can give by itself. Other modules add
// theirs through SetAction, and a later action of the same name replaces the one set here.
MainUIButtons::MainUIButtons() : groups_(BuildGroups()) {
  // Store review hides the task and leaderboard buttons for the rest of the run.
  if (CommonFunc::isIOSApproval()) {
    // Index 4 of the left column is the task button and index 2 of the right one the ranking. The
    // show functions of these columns do not set these two entries, so they stay hidden when the
    // HUD is rebuilt.
    Mutable("left_buttons")[4].bShow = false;
    Mutable("category_right")[2].bShow = false;
  }
  SetAction("ClickTask", [] { Use<TaskSystem>().ShowPage(1); });
  SetAction("ClickAntiJamming", [] { Use<MainPopup>().ShowPage("AntiJam"); });
  SetAction("ClickSetting", [] { Use<LumikoEscFramePage>().ShowPage(); });
  SetAction("ClickHome", ClickHome);
  for (const About& about : kAbout) {
    // The name is copied into the closure, as ShowAbout takes a string and looks the entry up
    // again at each press.
    SetAction(std::string(about.name), [this, name = std::string(about.name)] { ShowAbout(name); });
  }
}

// Ties the HUD to the client's events and filters. The handlers capture this object, and `owner`
// holds their registrations, so they end with it.
void MainUIButtons::StaticInit(Lifetime& owner) {
  auto& events = Use<host::Events>();
  owner.Keep(
      events.AddEventListener(host::kWorldUnloaded, [this](const Value&) { OnWorldUnloaded(); }));
  owner.Keep(events.AddEventListener("ModeChanged", [this](const Value&) { OnModeChanged(); }));
  // The chat dialogs come with the HUD.
  Use<MainSceneUIButtons>().StaticInit(owner);
  auto& filters = Use<host::Filters>();
  // Other modules reach the HUD through this filter and get the record of functions from Table.
  owner.Keep(filters.AddFilter("Mod/Lumiko/cellar/Common/TouchMiniButtons/Main",
                               [this] { return Table(); }));
  owner.Keep(filters.AddFilter("ruz", [this](Args arguments) {
    const Value& message = arguments[0];
    // The filter only listens: whatever the action is, the message goes back unchanged for the
    // next one in the chain. The flag marks the avatar block as outdated, which matters when the
    // block is closed and the refresh does nothing.
    if (message.IsRecord() && message["action"].TextOr() == "UpdateUserInfo") {
      flag = true;
      refresh_avatar_ui();
    }
    return message;
  }));
}

void MainUIButtons::OnModeChanged() {
  // The host's mode change of a room that is being entered counts as the room's: otherwise a
  // touch user who came from play mode would get the room without its pages.
  const SystemLumiko& system = Use<SystemLumiko>();
  // Must come before bshowUI is touched, since that value decides whether ShowPage opens anything.
  if (system.isLiveLesson || system.isLoadingLiveLesson) return;
  const bool editor = Use<host::GameMode>().IsEditor();
  // Only a touch user loses the HUD while building; on a desktop the mode leaves bshowUI as it
  // was.
  if (IsTouch()) bshowUI = !editor;
  // Entering edit mode keeps the HUD as it is; a HUD built while building, such as after an
  // account upgrade, lacks what play shows, and nothing else would bring it back.
  if (!editor && builtWhileBuilding_) ShowPage();
}

// Adds up the space that the visible buttons take along one axis: 0 for the width of a row,
// anything else for the height of a column. With the activity bar's defaults, two buttons of 15 +
// 127 give 284. It must count as FillGroup places, or the window would cut buttons off.
double MainUIButtons::getWidth(const HudGroup& group, int flag) {
  double size = 0;
  for (const HudButton& button : group) {
    if (!button.bShow) continue;
    size += flag == 0 ? button.left + button.width : button.top + button.height;
  }
  return size;
}

// An unknown name gives an empty group instead of an error, so a window opened for it simply has
// no buttons.
const HudGroup& MainUIButtons::Group(std::string_view name) const {
  static const HudGroup kEmpty;
  const auto found = groups_.find(name);
  return found == groups_.end() ? kEmpty : found->second;
}

// Gives each name once although groups share buttons; ClickSamllMap, for one, stands in five of
// them. Hidden buttons are included. The search through the list is linear, which the small table
// allows.
std::vector<std::string> MainUIButtons::ButtonNames() const {
  std::vector<std::string> names;
  for (const auto& [group, buttons] : groups_) {
    for (const HudButton& button : buttons) {
      if (std::ranges::find(names, button.name) == names.end()) names.push_back(button.name);
    }
  }
  return names;
}

// The name must be one that BuildGroups has entered, because the result of the search is used
// without a test. Use Group for a name that may be unknown.
HudGroup& MainUIButtons::Mutable(std::string_view name) { return groups_.find(name)->second; }

// Changes each entry of that name in the group, which for ClickNewYearSignin means two. A window
// that is already open keeps its buttons until it is opened again.
void MainUIButtons::SetButtonShown(std::string_view group, std::string_view name, bool shown) {
  for (HudButton& button : Mutable(group)) {
    if (button.name == name) button.bShow = shown;
  }
}

// A window that is hidden but not closed counts as not open. PageOf is less strict and gives the
// page of whatever fills the slot.
bool MainUIButtons::IsOpen(Window window) const {
  const auto found = windows_.find(window);
  return found != windows_.end() && found->second.window && found->second.window->IsVisible();
}

std::shared_ptr<host::Page> MainUIButtons::PageOf(Window window) const {
  const auto found = windows_.find(window);
  if (found == windows_.end() || !found->second.window) return nullptr;
  return found->second.window->GetPage();
}

void MainUIButtons::Close(Window window) {
  const auto found = windows_.find(window);
  if (found == windows_.end() || !found->second.window) return;
  // The slot is emptied before the window closes, so anything that runs during the closing already
  // finds it free and cannot close the same window twice.
  std::exchange(found->second.window, std::nullopt)->CloseWindow();
  // A closed avatar block will need fresh content the next time, hence the mark.
  if (window == Window::avatar_window) flag = true;
}

// The common way into a slot. The group is copied into the page's values during the call, so the
// pointer need not stay valid afterwards; without one the page gets no buttons.
void MainUIButtons::Open(Window window, const ShowRecord& record, const HudGroup* group,
                         bool vertical) {
  // Closing comes before the test for the edit keys: an older window of the slot has to go even
  // when the new one must wait.
  Close(window);
  // Under the edit keys' unfolded panels it would lie over keys that it leaves dead: it comes
  // when they fold.
  if (underKeys_.contains(window)) {
    yieldedToKeys_.insert(window);
    return;
  }
  AdaptWindow opened = OpenInPlace(record);
  const auto page = opened.GetPage();
  // The slot is filled before the page is looked at, so Close can still reach the window when it
  // has no page to wire.
  windows_[window].window = opened;
  if (!page) return;
  Wire(page);
  if (group) FillGroup(page, *group, vertical);
}

// Connects what a HUD page may send to the methods here. The same set goes to each page, as the
// pages differ only in which of these messages they send.
void MainUIButtons::Wire(const std::shared_ptr<host::Page>& page) {
  page->On("press", [this](Args arguments) { Click(arguments[0].TextOr()); });
  page->On("open_category", [this] { ClickOpenCategory(); });
  page->On("close_category", [this] { ClickCloseCategory(); });
  page->On("unfold", [this] { show_main_open_ui(); });
  page->On("open_homesocial",
           [this](Args arguments) { show_homesocial_open_window(arguments[0]); });
  page->On("close_homesocial", [this] { show_homesocial_close_window(); });
}

// Lays the visible buttons out one after another and gives the page finished styles. In the top
// row with two buttons shown, the first stands at x = 23 and ends at 148, the second at 148 + 23 =
// 171 and ends at 296, which is just what getWidth finds for the window.
void MainUIButtons::FillGroup(const std::shared_ptr<host::Page>& page, const HudGroup& group,
                              bool vertical) {
  List buttons;
  double at = 0;
  for (const HudButton& button : group) {
    // A hidden button takes no space at all, so the next one moves up into its place.
    if (!button.bShow) continue;
    at += vertical ? button.top : button.left;
    const double x = vertical ? button.left : at;
    const double y = vertical ? at : button.top;
    at += vertical ? button.height : button.width;
    buttons.emplace_back(Record{
        {"name", button.name},
        {"label", L(button.label)},
        {"dot", button.dot},
        {"style", fmt::format("position: absolute; left: {}px; top: {}px; width: {}px; height: "
                              "{}px; background: url({})",
                              x, y, button.width, button.height,
                              atlas::GetIconUrl(kAtlas, button.sprite))}});
  }
  page->SetValue("hudButtons", std::move(buttons));
}

// Takes the whole HUD down and cancels what could bring parts of it back. ShowPage begins with it,
// and again when a home replaces the ordinary set.
void MainUIButtons::JudgeNil() {
  for (const Window window :
       {Window::main_open_window, Window::main_close_window, Window::avatar_window,
        Window::category_open_window, Window::category_close_window, Window::category_top_window,
        Window::category_right_window, Window::common_window, Window::common_left_window,
        Window::money_window, Window::home_window, Window::homesocial_category_right_window,
        Window::homesocial_avatar_window_ui, Window::homesocial_category_top_window_ui,
        Window::homesocial_open_window_ui, Window::homesocial_close_window_ui}) {
    Close(window);
  }
  // Nothing late may bring a group back over what comes next.
  mytimer_.Stop();
  // Otherwise YieldToKeys would reopen windows of the former HUD when the keys fold. underKeys_
  // stays, because the panels may still be unfolded and new windows have to yield to them too.
  yieldedToKeys_.clear();
  // A sign-in answer that is still on its way then updates the table but opens no column.
  leftColumnWanted_ = false;
  showCategoryWindow = false;
  host::ApplyFilters("LiveLessonBasic.CloseAllWindows");
}

// Rebuilds the HUD from nothing and may be called at any time. The courseware can hide everything
// or leave only the folded navigation; homes then replace whatever was opened by their own
// windows.
void MainUIButtons::ShowPage() {
  JudgeNil();
  const bool editor = Use<host::GameMode>().IsEditor();
  builtWhileBuilding_ = false;
  // With the HUD switched off, only the mode is remembered. If it is the edit mode, the change
  // back to play calls this method again and the HUD appears then.
  if (bshowUI == false) {
    builtWhileBuilding_ = editor;
    return;
  }
  const SystemLumiko& system = Use<SystemLumiko>();
  const Value& course = system.Coursewares;
  // Read with the service: absent, false and 0 are no; anything else is yes.
  const bool hideAll = course["hide_all_menu"].IsTruthy() && course["hide_all_menu"] != Value(0);
  // The classroom's panels lie where the HUD's groups do; in a room only its folded navigation
  // stays, which they leave free.
  const bool hideMenu = (course["hide_menu"].IsTruthy() && course["hide_menu"] != Value(0)) ||
                        system.hideMainUI || system.isLiveLesson;
  mytimer_.Stop();
  // Two degrees of hiding: hideAll opens neither the groups nor the navigation, hideMenu alone
  // leaves the folded tab.
  if (!hideAll) {
    if (!hideMenu) {
      show_activity_ui();
      show_common_ui();
      show_money_ui();
      show_home_window_ui();
      show_common_left_ui();
      show_avatar_ui();
      show_category(true);
      ShowDesktopChat();
    } else {
      showCategoryWindow = false;
      show_main_close_ui();
    }
  }
  if (system.IsMyHome()) {
    // Closes again what was opened above, since the home's windows lie in the same places.
    JudgeNil();
    show_home_window_ui();
    if (editor) {
      // While building, the own home has just the home button. The mark makes the change to play
      // rebuild the HUD with the social windows.
      builtWhileBuilding_ = true;
    } else {
      OpenHomeSocial();
    }
  }
  if (system.isLiveLesson) host::ApplyFilters("LiveLessonBasic.ShowPage");
  if (system.IsUserHome()) {
    // A visited home is not built in by the guest, so its social windows come without a look at
    // the mode.
    JudgeNil();
    show_home_window_ui();
    OpenHomeSocial();
  }
}

void MainUIButtons::ShowDesktopChat() {
  // A phone opens the chat with its on-screen button; a desktop has none, so the mini log
  // stands in its corner, and its "说点什么" brings up the edit line.
  if (IsTouch() || Use<newchat::NewChatWindowV2>().isshow) return;
  Use<NewChatWindow>().Show();
}

// Opens the home's windows with the news folded. The refresh comes last because it addresses
// windows that must exist by then.
void MainUIButtons::OpenHomeSocial() {
  show_homesocial_avatar_window();
  show_homesocial_category_right_window();
  show_homesocial_category_top_window();
  show_homesocial_close_window();
  host::ApplyFilters("Mod.Lumiko.HomeSocial.RefreshHud");
}

void MainUIButtons::show_activity_ui() {
  const SystemLumiko& system = Use<SystemLumiko>();
  HudGroup& activity = Mutable("activity");
  // Entries 2 and 3, the works and the guide, belong to homes and vanish from the bar elsewhere;
  // getWidth then makes the bar narrower.
  activity[2].bShow = activity[3].bShow = system.IsMyHome() || system.IsUserHome();
  OpenActivityBar();
  host::ApplyFilters("Mod.Lumiko.NewInvite.InviteView.Init");
  host::ApplyFilters("Mod.Lumiko.NewInvite.InviteView.UpdateIsCanSign");
}

void MainUIButtons::OpenActivityBar() {
  const HudGroup& activity = Group("activity");
  Open(Window::main_open_window,
       Lt(Page("MainUIButtons_activity.html"), 230, 205, getWidth(activity, 0), 176), &activity);
}

void MainUIButtons::UpdateSignIcon(bool canSign) {
  // The entry is set even when the bar is closed, so the next opening shows it rightly.
  Mutable("activity")[7].bShow = canSign;
  // Only the activity bar; in the reduced HUD the same slot holds the navigation.
  const auto open = PageOf(Window::main_open_window);
  // The slot alone does not tell what is open, so the page's template is compared. Reopening
  // without this test would replace an unfolded navigation by the activity bar.
  if (open && open->IsOpen() && open->TemplatePath() == Page("MainUIButtons_activity.html")) {
    OpenActivityBar();
  }
}

void MainUIButtons::show_common_ui() {
  const HudGroup& top = Group("top_buttons");
  Open(Window::common_window, Lt(Page("MainUIButtons_common.html"), 238, 0, getWidth(top, 0), 133),
       &top);
}

void MainUIButtons::OpenColumn(Window window, std::string_view page, gui::Point at, double width,
                               std::string_view group) {
  const HudGroup& column = Group(group);
  // The given width is only a minimum. The left column asks for 120, but its buttons reach 23 +
  // 117 = 140, so the window is 140 wide. The height follows the visible buttons alone.
  Open(window, Lt(Page(page), at.x, at.y, std::max(width, Reach(column)), getWidth(column, 1)),
       &column, true);
}

void MainUIButtons::OpenLeftColumn() {
  OpenColumn(Window::common_left_window, "MainUIButtons_common_left.html", {0, 283}, 120,
             "left_buttons");
}

// Opens the column at once with what is known and asks the sign-in activity for the rest. Its
// answer may come much later, or never, and the column must not wait for it.
void MainUIButtons::show_common_left_ui() {
  Close(Window::common_left_window);
  HudGroup& left = Mutable("left_buttons");
  // The parent button carries a dot as long as the account has no WeChat id; the upgrade button is
  // for visitors only.
  left[0].dot = UserInfo()["user_wechat_id"].IsNil();
  left[1].bShow = Use<host::UserRecord>().isVisitor.value_or(false);
  OpenLeftColumn();
  leftColumnWanted_ = true;
  const Value model = host::ApplyFilters("SignInActivity.GetDataModel");
  const bool refresh = host::ApplyFilters("SignInActivity.refreshFlag").IsTruthy();
  // The activity is asked when it is present and either has no data yet or wants a refresh.
  // Otherwise the two sign-in entries keep the state that an earlier answer gave them.
  if (!Use<host::Filters>().HasFilter("SignInActivity.OnInit") || (!model.IsNil() && !refresh)) {
    return;
  }
  // The answer may outlive this object. The weak pointer expires with it, and the callback then
  // leaves before it uses `this`.
  std::weak_ptr<int> alive = alive_;
  host::ApplyFilters("SignInActivity.OnInit", {MakeFunction([this, alive](Args arguments) {
                       if (alive.expired()) return;
                       // Type 1 shows entry 2, any other type entry 3, so the column never has
                       // both after an answer.
                       const bool first = arguments[0]["type"].ToInteger() == 1;
                       HudGroup& column = Mutable("left_buttons");
                       column[2].bShow = first;
                       column[3].bShow = !first;
                       // A late answer reopens the column only while it is still up.
                       if (!leftColumnWanted_ || !IsOpen(Window::common_left_window)) return;
                       OpenLeftColumn();
                     })});
  // After a sign-in the festival's days are loaded again.
  if (refresh) host::ApplyFilters("SignInActivity.GetItems", {true});
}

// Builds the block anew with the current user's data, since it is filled only when it opens. The
// closing in front sets the flag, and only a block that really opened clears it.
void MainUIButtons::show_avatar_ui() {
  Close(Window::avatar_window);
  Open(Window::avatar_window, Lt(Page("MainUIButtons_avatar.html"), 0, 0, 200, 220));
  const auto page = PageOf(Window::avatar_window);
  if (!page) return;
  const Value& info = UserInfo();
  const auto& user = Use<host::UserRecord>();
  // The nickname comes from the loaded information, else from the user record, else it is a
  // general name; a user without a level is shown as level 1.
  page->SetValue("nickname", info["nickname"].TextOr(user.nickName.value_or(L("小澜"))));
  page->SetValue("level",
                 fmt::format("Lv.{}", info["self_level"]["current_level"].ToInteger().value_or(1)));
  page->SetValue("frame", fmt::format("background: url({})",
                                      atlas::GetIconUrl(kAtlas, Group("lt_avatar")[0].sprite)));
  // The block opens the user's own personal centre.
  page->On("press", [](Args arguments) { Use<MainUIButtons>().Click(arguments[0].TextOr()); });
  flag = false;
}

// Keeps a closed block closed: a change of user information in a home, which has no such block,
// must not bring one up.
void MainUIButtons::refresh_avatar_ui() {
  if (IsOpen(Window::avatar_window)) show_avatar_ui();
}

void MainUIButtons::show_money_ui() {
  AdaptWindow opened = OpenInPlace(Lt(Page("MainMoney.html"), 1174, 0, 746, 89, false));
  windows_[Window::money_window].window = opened;
  const auto page = opened.GetPage();
  if (!page) return;
  Wire(page);
  // The amounts are those in the store at this moment, so a changed wallet must be stored before
  // the bar is opened.
  page->SetValue("coins", WalletAmount(1));
  page->SetValue("vouchers", WalletAmount(2));
  page->SetValue("course_vouchers", WalletAmount(4));
  page->SetValue("coin_icon", fmt::format("background: url({})",
                                          atlas::GetIconUrl(kAtlas, "main_icon_coin_1.png")));
}

// Has its own test of the place because Reopen calls it too, when the edit keys fold.
void MainUIButtons::show_home_window_ui() {
  const SystemLumiko& system = Use<SystemLumiko>();
  if (!system.IsMyHome() && !system.IsUserHome()) return;
  Open(Window::home_window, Lt(Page("MainUIButtons_home_window.html"), 1608, 400, 134, 134, false));
}

// Switches between the unfolded category windows and the tab that unfolds them. Each branch closes
// the other state's windows first, as the two corner buttons lie in the same spot.
void MainUIButtons::show_category(bool open) {
  is_category_open = open;
  if (open) {
    Close(Window::category_close_window);
    showCategoryWindow = true;
    show_category_open_ui();
    show_category_top_ui();
    show_category_right_ui();
    return;
  }
  Close(Window::category_top_window);
  Close(Window::category_right_window);
  Close(Window::category_open_window);
  // Table reads this value: a refresh of the top row from outside is ignored while the category is
  // folded.
  showCategoryWindow = false;
  show_category_close_ui();
}

void MainUIButtons::show_category_open_ui() {
  Open(Window::category_open_window,
       Lt(Page("MainUIButtons_category_open.html"), 1807, 153, 80, 80));
}

void MainUIButtons::show_category_close_ui() {
  Open(Window::category_close_window,
       Lt(Page("MainUIButtons_category_close.html"), 1807, 153, 80, 80));
}

void MainUIButtons::show_category_top_ui() {
  HudGroup& top = Mutable("category_top");
  // Mail and notices are asked at each opening: unread mail sets the dot, and the notice button is
  // hidden when there is no notice. Both must be settled before the width is taken.
  top[3].dot = host::ApplyFilters("Mod.Lumiko.Mail.TodoLen").ToInteger().value_or(0) > 0;
  top[4].bShow = !host::ApplyFilters("Mod.Lumiko.Notice.GetNoticeList").Items().empty();
  const double width = getWidth(top, 0);
  // The row is held at its right end, at 1787. Five buttons of 20 + 105 make 625, so it starts at
  // 1162; without the notice button it is 500 wide and starts at 1287.
  Open(Window::category_top_window,
       Lt(Page("MainUIButtons_category_top.html"), 1787 - width, 140, width, 110), &top);
}

void MainUIButtons::show_category_right_ui() {
  OpenColumn(Window::category_right_window, "MainUIButtons_category_right.html", {1790, 267}, 100,
             "category_right");
}

void MainUIButtons::show_main_close_ui() {
  isSpMainClose_ = true;
  const bool mobile = GetEnvironment().IsPhone();
  // Both sizes are centred on the canvas, at 960: 790 + 340 / 2 on a phone and 828 + 264 / 2
  // elsewhere.
  Open(Window::main_close_window, Lt(Page("MainUIButtons_main_close.html"), mobile ? 790 : 828, 0,
                                     mobile ? 340 : 264, main_close_window_height));
  // The flag asks once for an unfolded navigation. It is cleared after use, so the fold that the
  // timer brings later stays folded.
  if (!isSpMainFlag_) return;
  Close(Window::main_close_window);
  show_main_open_ui();
  isSpMainFlag_ = false;
}

// Unfolds the navigation in the slot that the activity bar uses elsewhere. The table depends on
// the device and on whether changing the line makes sense, and each table has its own window size.
// The name is kept in mainOpen_ for FoldNavigationOver.
void MainUIButtons::show_main_open_ui() {
  isSpMainClose_ = false;
  Close(Window::main_open_window);
  const SystemLumiko& system = Use<SystemLumiko>();
  const bool withoutLine =
      !system.RUZConnected || system.isLiveLesson || system.isLoadingLiveLesson;
  struct Variant {
    const char* table;
    double width;
    double height;
  };
  const Variant variant = GetEnvironment().IsPhone()
                              ? (withoutLine ? Variant{"main_open_mobile", 688, 250}
                                             : Variant{"main_open_mobile_plus", 838, 237})
                              : (withoutLine ? Variant{"main_open_pc", 530, 176}
                                             : Variant{"main_open_pc_plus", 646, 175});
  mainOpen_ = variant.table;
  Open(Window::main_open_window,
       Lt(Page("MainUIButtons_main_open.html"), 960 - variant.width / 2, 0, variant.width,
          variant.height),
       &Group(variant.table));
  // Starts the countdown anew at each unfolding, so a fresh one has its full time.
  CloseNav();
}

// Folds the navigation early when a shown button reaches below `top`. The map button of
// main_open_pc ends at 9 + 109 = 118: a limit of 118 leaves the navigation open, 117 folds it.
void MainUIButtons::FoldNavigationOver(double top) {
  if (isSpMainClose_ || mainOpen_.empty() || !IsOpen(Window::main_open_window)) return;
  const HudGroup& shown = Group(mainOpen_);
  if (std::ranges::none_of(shown, [&](const HudButton& button) {
        return button.bShow && button.top + button.height > top;
      })) {
    return;
  }
  // The pending timer would otherwise fold a second time, and by then the slot might hold
  // something else.
  mytimer_.Stop();
  Close(Window::main_open_window);
  show_main_close_ui();
}

// Told which windows the unfolded edit keys now cover; an empty set gives them back.
void MainUIButtons::YieldToKeys(const std::set<Window>& windows) {
  // Set before anything is reopened, because Open consults it.
  underKeys_ = windows;
  // The old list is taken out whole, so the loop can enter windows into the new one without
  // changing what it walks over.
  for (const Window window : std::exchange(yieldedToKeys_, {})) {
    if (windows.contains(window)) {
      yieldedToKeys_.insert(window);
    } else {
      Reopen(window);
    }
  }
  for (const Window window : windows) {
    // Only a window that was open is noted. One that was closed for another reason must not appear
    // when the keys fold.
    if (yieldedToKeys_.contains(window) || !IsOpen(window)) continue;
    Close(window);
    yieldedToKeys_.insert(window);
  }
}

// Goes through the show functions and not through a kept record, so place and content fit the
// present state. Windows without a case here stay closed.
void MainUIButtons::Reopen(Window window) {
  if (IsOpen(window)) return;
  switch (window) {
    case Window::home_window:
      return show_home_window_ui();
    case Window::homesocial_avatar_window_ui:
      return show_homesocial_avatar_window();
    case Window::homesocial_category_right_window:
      return show_homesocial_category_right_window();
    case Window::homesocial_close_window_ui:
      // The news, unfolded meanwhile, stand in the folded tab's place.
      if (!IsOpen(Window::homesocial_open_window_ui)) show_homesocial_close_window();
      return;
    default:
      return;
  }
}

void MainUIButtons::CloseNav() {
  // Assigning the timer drops the former countdown, and JudgeNil stops it, so at most one fold is
  // pending.
  mytimer_ = Timer::After(kFoldAfter, [this] {
    Close(Window::main_open_window);
    show_main_close_ui();
  });
}

void MainUIButtons::show_homesocial_avatar_window() {
  Close(Window::homesocial_avatar_window_ui);
  const SystemLumiko& system = Use<SystemLumiko>();
  // Outside homes the call only closes a card that was left over.
  if (!system.IsMyHome() && !system.IsUserHome()) return;
  // On touch the edit keys keep the screen's corner, where the thumb is; the card stands below
  // their first button.
  const double top = IsTouch() ? kAvatarTopOnTouch : 4;
  Open(Window::homesocial_avatar_window_ui,
       Lt(fmt::format("{}Homesocial_avatar.html", kHomeSocial), 12, top, 439, 178, false));
}

void MainUIButtons::show_homesocial_category_top_window() {
  Close(Window::homesocial_category_top_window_ui);
  const double width = Use<SystemLumiko>().IsUserHome() ? 512 : 384;
  Open(Window::homesocial_category_top_window_ui,
       Lt(fmt::format("{}Homesocial_category_top.html", kHomeSocial), 465, 40, width, 106, false));
}

void MainUIButtons::show_homesocial_category_right_window() {
  const HudGroup& bar = Group("homesocail_shortcut_entrance");
  const double width = getWidth(bar, 0);
  Open(Window::homesocial_category_right_window,
       Lt(fmt::format("{}Homesocial_category_right.html", kHomeSocial), 1913 - width, 20, width,
          162),
       &bar);
}

// Unfolds the home's news on the chosen tab, the first when the page names none. The panel and its
// folded tab exclude each other, so both slots are emptied first.
void MainUIButtons::show_homesocial_open_window(const Value& chosenTag) {
  const SystemLumiko& system = Use<SystemLumiko>();
  if (!system.IsMyHome() && !system.IsUserHome()) return;
  Close(Window::homesocial_open_window_ui);
  Close(Window::homesocial_close_window_ui);
  ShowRecord record{.url = fmt::format("{}Homesocial_open.html?chosen_tag={}", kHomeSocial,
                                       chosenTag.ToInteger().value_or(1)),
                    .alignment = "_ctl",
                    .left = 0,
                    .top = 14,
                    .width = 1057,
                    .height = 1037,
                    .zorder = kHudZOrder,
                    .name = "MainUIButtons"};
  Open(Window::homesocial_open_window_ui, record);
  // The own home's page opens only in the own home: elsewhere its button would do nothing.
  if (const auto panel = PageOf(Window::homesocial_open_window_ui)) {
    panel->SetValue("in_own_home", system.IsMyHome());
    // The panel covers the left of the screen, where the mini chat window lies, the building bar
    // and on a phone the stick: they step aside while it is open, and the chat comes back when it
    // closes in the home.
    if (NewChatWindow& chat = Use<NewChatWindow>(); chat.isshow) {
      chat.HideAll();
      panel->WhileOpen().Keep(panel->closed.Connect([] {
        // The modules are looked up when the panel closes, since the user may have left the home
        // by then. The chat then stays hidden, as it does if something else has already shown it.
        const SystemLumiko& home = Use<SystemLumiko>();
        NewChatWindow& back = Use<NewChatWindow>();
        if ((home.IsMyHome() || home.IsUserHome()) && !back.isshow) back.ShowAllPage();
      }));
    }
    TouchMiniKeyboard::YieldMovement(*panel);
    // The building bar may not exist, so it is looked for without being created.
    if (LumikoQuickSelectBar* bar = FindModule<LumikoQuickSelectBar>();
        bar && !touch::IsTouchPlatform()) {
      bar->YieldTo(*panel);
    }
  }
  host::ApplyFilters("Mod.Lumiko.HomeSocial.RefreshHud");
}

void MainUIButtons::show_homesocial_close_window() {
  const SystemLumiko& system = Use<SystemLumiko>();
  if (!system.IsMyHome() && !system.IsUserHome()) return;
  // Folding closes the panel here, which also lets the chat and the controls that stepped aside
  // for it return.
  Close(Window::homesocial_open_window_ui);
  Close(Window::homesocial_close_window_ui);
  Open(Window::homesocial_close_window_ui,
       {.url = fmt::format("{}Homesocial_close.html", kHomeSocial),
        .alignment = "_ctl",
        .left = 0,
        .top = 30,
        .width = 68,
        .height = 260,
        .zorder = kHudZOrder,
        .name = "MainUIButtons"});
}

// Checks the distance, asks the service for the other player's home and then opens the card. The
// card opens in the answer's callback, so nothing of `entity` may be used there but the copies
// made before.
void MainUIButtons::show_interact_ui(const InteractTarget& entity) {
  if (!CanInteract()) return;
  const auto& player = Use<host::EntityManager>().GetPlayer();
  if (player) {
    const math::Vec3 apart = entity.position - player->GetPosition();
    // Each axis is tested alone, so the reach is a box: 9 away on both x and z is near enough, 11
    // on x alone is not. Without an own player there is no distance to test.
    if (std::abs(apart.x) > kInteractReach || std::abs(apart.y) > kInteractReach ||
        std::abs(apart.z) > kInteractReach) {
      Utils::Toast(L("距离玩家过远，走近点再尝试。"), host::kNoticeRed);
      return;
    }
  }
  userAsset_ = entity.mainAsset;
  const std::string name = entity.userName.empty() ? entity.displayName : entity.userName;
  const Value& userinfo = entity.playerInfo["userinfo"];
  if (!userinfo.IsRecord()) return;
  const auto id = PlainId(userinfo["id"]);
  if (!id) return log::Warn(kTag, "another player's id is not a number; no interaction");
  // An empty id asks without one instead of ending the address in a bare slash.
  const std::string path = id->empty() ? "/house/user" : fmt::format("/house/user/{}", *id);
  std::weak_ptr<int> alive = alive_;
  // Shared by the answer and the failure. Name and id are held by value, because the target is
  // gone when the answer comes.
  const auto open = [alive, name, id = *id](const Value& houseId, const Value& isOpen) {
    if (alive.expired()) return;
    const std::string address = url::WithQuery(Page("MainUIButtons_interact.html"),
                                               {{"pname", name},
                                                {"pid", id},
                                                {"is_open", isOpen.ToText().value_or("0")},
                                                {"houseId", houseId.ToText().value_or("")}});
    // Order 1 lifts the card above the HUD and the host's pages, and its size covers the canvas.
    AdaptWindow window = AdaptWindow::QuickWindow(Lt(address, 0, 0, 1920, 1080, false, 1));
    const auto page = window.GetPage();
    if (!page) return;
    // The page keeps this handler, so a strong pointer in it would hold the page alive through
    // itself.
    const std::weak_ptr<host::Page> weak = page;
    page->SetValue("player_name", page->GetRequestParam("pname").value_or(""));
    page->SetValue("player_id", page->GetRequestParam("pid").value_or(""));
    page->SetValue("house_open",
                   page->GetRequestParam("is_open") == std::optional<std::string>("1"));
    // What one can do with the player: visit his open home, ask for his friendship; each leaves
    // the page. Any other press goes to the HUD's own buttons.
    page->On("press", [weak](Args arguments) {
      const std::string what = arguments[0].TextOr();
      const auto shown = weak.lock();
      if (!shown || (what != "VisitHouse" && what != "AddFriend")) {
        return Use<MainUIButtons>().Click(what);
      }
      // The parameters are copied before the window closes, because they belong to the page.
      const std::string house = shown->GetRequestParam("houseId").value_or("");
      const std::string player = shown->GetRequestParam("pid").value_or("");
      const std::string playerName = shown->GetRequestParam("pname").value_or("");
      shown->CloseWindow();
      if (what == "VisitHouse") {
        const auto houseId = text::ParseInteger(house);
        // A home that is missing, unreadable or 0 leaves only the closing of the card.
        if (houseId && *houseId > 0) {
          host::GameLogic::RunCommand(fmt::format("/loadBrindleHouse {}", *houseId));
        }
        return;
      }
      if (const auto playerId = text::ParseInteger(player)) {
        host::ApplyFilters("Mod.Lumiko.NewFriend.NewFriendController.RequestAddFriend",
                           {*playerId, playerName});
      }
    });
  };
  Use<api::BaseRequest>().Get(path).Done(
      [open](const api::Response& response) {
        // Any failure still opens the card, with the home closed and no home id, so a friend
        // request remains possible.
        if (response.status != 200) return open({}, 0);
        const Value& data = response.data["data"];
        open(data["id"], data["is_open"]);
      },
      [open](const api::Rejection&) { open({}, 0); });
}

void MainUIButtons::SetAction(const std::string& name, std::function<void()> action) {
  actions_[name] = std::move(action);
}

// Looks for what a press does in a fixed order: an action set here, a filter "Mod.Lumiko.HUD."
// with the button's name, else a notice that it is to come. An action therefore hides a filter of
// the same name. The press is counted first, whatever follows.
void MainUIButtons::Click(const std::string& name) {
  Track(name);
  if (const auto found = actions_.find(name); found != actions_.end()) {
    // Held here: the action may replace itself.
    const auto action = found->second;
    return action();
  }
  const std::string filter = fmt::format("Mod.Lumiko.HUD.{}", name);
  if (Use<host::Filters>().HasFilter(filter)) {
    host::ApplyFilters(filter);
    return;
  }
  Utils::Toast(L("即将开放"), host::kNoticeYellow);
}

void MainUIButtons::ShowAbout(const std::string& name) {
  const auto about = std::ranges::find(kAbout, name, &About::name);
  if (about == kAbout.end()) return;
  // One explanation at a time: the former window goes before the next opens, and about_ is empty
  // while it closes.
  if (about_) std::exchange(about_, std::nullopt)->CloseWindow();
  about_ = AdaptWindow::QuickWindow(
      ShowRecord::FullCanvas(Page("MainUIButtons_about.html"), 20, "MainUIButtonsAbout"));
  const auto page = about_->GetPage();
  if (!page) return;
  page->SetValue("about_title", L(about->title));
  page->SetValue("about_text", L(about->text));
  // The test is needed because the window may already have been closed and its slot emptied by the
  // time the page reports.
  page->On("close", [this] {
    if (about_) std::exchange(about_, std::nullopt)->CloseWindow();
  });
}

// Gives other modules the HUD's functions by name, so they need not know this class. The closures
// hold `this` without owning it.
Value MainUIButtons::Table() {
  const auto op = [this](void (MainUIButtons::*member)()) {
    return MakeFunction([this, member] { (this->*member)(); });
  };
  return Record{{"ShowPage", op(&MainUIButtons::ShowPage)},
                {"JudgeNil", op(&MainUIButtons::JudgeNil)},
                {"show_money_ui", op(&MainUIButtons::show_money_ui)},
                {"close_money_ui", op(&MainUIButtons::close_money_ui)},
                {"show_common_left_ui", MakeFunction([this] {
                   // Stricter than the method itself: a refresh from outside must not open the
                   // column where the HUD does not show it.
                   if (IsOpen(Window::common_left_window)) show_common_left_ui();
                 })},
                {"show_category_top_ui", MakeFunction([this] {
                   if (showCategoryWindow) show_category_top_ui();
                 })},
                {"show_avatar_ui", op(&MainUIButtons::show_avatar_ui)},
                {"refresh_avatar_ui", op(&MainUIButtons::refresh_avatar_ui)},
                {"UpdateSignIcon",
                 MakeFunction([this](Args arguments) { UpdateSignIcon(arguments[0].IsTruthy()); })},
                {"SetInteract",
                 MakeFunction([this](Args arguments) { SetInteract(arguments[0].IsTruthy()); })},
                {"CanInteract", MakeFunction([this] { return CanInteract(); })},
                {"money_window_open", MakeFunction([this] { return IsMoneyBarOpen(); })},
                {"show_dialog_ui", MakeFunction([](Args arguments) {
                   Use<MainSceneUIButtons>().show_dialog_ui(arguments[0].IsTruthy(), arguments[1],
                                                            arguments[2]);
                 })}};
}

}  // namespace tovimar::lumiko
