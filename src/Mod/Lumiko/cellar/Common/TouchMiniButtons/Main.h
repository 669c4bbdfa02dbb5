#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/math/Vector.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// One button of a HUD group, in design pixels; horizontal groups add `left`, vertical ones `top`.
struct HudButton {
  std::string name;
  std::string sprite;
  /// What the button says under its picture.
  std::string label;
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool bShow = true;
  bool dot = false;
};

using HudGroup = std::vector<HudButton>;

/// Another player as the interaction entry needs it.
struct InteractTarget {
  math::Vec3 position;
  std::string mainAsset;
  std::string userName;
  std::string displayName;
  /// The peer's record; its `userinfo.id` is the user id on the education service.
  Value playerInfo;
};

/// The education client's main-screen buttons over a world: `Use<MainUIButtons>()`. Each group is a
/// page window of its own, opened on the design canvas and kept in one slot here; the host takes
/// the HUD through the filter "MainUIButtons" and calls `ShowPage`. A button's handler runs the
/// action registered under its name, or the filter "Mod.Lumiko.HUD.<name>" of the part that owns
/// it; while neither exists it says "即将开放".
class MainUIButtons {
 public:
  /// The windows, by the names of their slots.
  enum class Window {
    avatar_window,
    common_window,
    common_left_window,
    main_open_window,
    main_close_window,
    money_window,
    category_open_window,
    category_close_window,
    category_top_window,
    category_right_window,
    home_window,
    homesocial_avatar_window_ui,
    homesocial_category_top_window_ui,
    homesocial_category_right_window,
    homesocial_open_window_ui,
    homesocial_close_window_ui
  };

  MainUIButtons();

  /// Connects the host's events and filters for as long as `owner` lives.
  void StaticInit(Lifetime& owner);
  void OnWorldUnloaded() {
    isSpMainFlag_ = true;
    builtWhileBuilding_ = false;
  }
  void OnModeChanged();

  /// Width (flag 0) or height (flag 1) of the shown buttons.
  static double getWidth(const HudGroup& group, int flag);

  void ShowPage();
  void JudgeNil();

  void show_activity_ui();
  void show_common_ui();
  void show_common_left_ui();
  void show_avatar_ui();
  void refresh_avatar_ui();
  void show_money_ui();
  void close_money_ui() { Close(Window::money_window); }
  void show_home_window_ui();
  void show_category(bool open);
  void show_category_open_ui();
  void show_category_close_ui();
  void show_category_top_ui();
  void show_category_right_ui();
  void ClickOpenCategory() { show_category(true); }
  void ClickCloseCategory() { show_category(false); }
  void show_main_open_ui();
  void show_main_close_ui();
  void CloseNav();
  /// Folds the unfolded top navigation at once, as its timer would, when its buttons reach down
  /// past `top` of the design canvas: a window that opens from there would cover them in part.
  /// Its folded bar stays clear above.
  void FoldNavigationOver(double top);
  /// On a phone the edit keys' panels, unfolded, reach over some of the home's windows: those
  /// step aside until the panels fold again, so that no key lies dead under them. Each call names
  /// all the windows that step aside now; those named before and not now come back. One of them
  /// that would open meanwhile waits aside with them.
  void YieldToKeys(const std::set<Window>& windows);
  void show_homesocial_avatar_window();
  void show_homesocial_category_top_window();
  void show_homesocial_category_right_window();
  void show_homesocial_open_window(const Value& chosenTag = {});
  void show_homesocial_close_window();

  void show_interact_ui(const InteractTarget& entity);
  bool CanInteract() const { return interactFlag_; }
  void SetInteract(bool flag) { interactFlag_ = flag; }
  /// Entry 8 of the activity bar, and the bar again while it is open.
  void UpdateSignIcon(bool canSign);

  /// What a button of that name does from now on.
  void SetAction(const std::string& name, std::function<void()> action);
  void Click(const std::string& name);

  /// Shows or hides the buttons of that name in a group; the group's window shows it when it opens.
  void SetButtonShown(std::string_view group, std::string_view name, bool shown);
  bool IsOpen(Window window) const;
  bool IsMoneyBarOpen() const { return IsOpen(Window::money_window); }
  /// The window's page while it is open.
  std::shared_ptr<host::Page> PageOf(Window window) const;
  const HudGroup& Group(std::string_view name) const;
  /// The names of every group's buttons, once each, whether shown or not.
  std::vector<std::string> ButtonNames() const;
  /// The HUD as the host's filter hands it on: its operations by name.
  Value Table();

  // State that other parts read.
  bool flag = true;
  bool is_category_open = true;
  bool showCategoryWindow = false;
  static constexpr double main_close_window_height = 80;
  /// False suppresses the whole HUD; unset lets it show.
  std::optional<bool> bshowUI;
  bool isSpMainFlag() const { return isSpMainFlag_; }
  bool isSpMainClose() const { return isSpMainClose_; }
  const std::string& user_asset() const { return userAsset_; }
  /// The navigation variant drawn last, by its table name.
  const std::string& main_open() const { return mainOpen_; }

 private:
  struct Slot {
    std::optional<AdaptWindow> window;
  };

  void Open(Window window, const ShowRecord& record, const HudGroup* group = nullptr,
            bool vertical = false);
  void Close(Window window);
  void FillGroup(const std::shared_ptr<host::Page>& page, const HudGroup& group, bool vertical);
  void Wire(const std::shared_ptr<host::Page>& page);
  void ShowAbout(const std::string& name);
  HudGroup& Mutable(std::string_view name);
  /// A vertical group, at least `width` wide and as wide as its buttons reach.
  void OpenColumn(Window window, std::string_view page, gui::Point at, double width,
                  std::string_view group);
  void OpenLeftColumn();
  void OpenActivityBar();
  void OpenHomeSocial();
  /// The mini chat log on a desktop, unless the full chat window is open.
  void ShowDesktopChat();
  /// Opens a window that stepped aside for the edit keys again, as the own home shows it.
  void Reopen(Window window);

  std::map<std::string, HudGroup, std::less<>> groups_;
  std::map<Window, Slot> windows_;
  std::map<std::string, std::function<void()>, std::less<>> actions_;
  std::optional<AdaptWindow> about_;
  Timer mytimer_;
  bool isSpMainFlag_ = false;
  /// The HUD was last built in edit mode, which leaves out what play shows: on a phone all of it,
  /// in the own home the home's bars. Back in play it is built again.
  bool builtWhileBuilding_ = false;
  bool isSpMainClose_ = true;
  /// The windows that the edit keys' panels reach over now, and those of them that stepped aside;
  /// one of them that opens meanwhile waits aside with them.
  std::set<Window> underKeys_;
  std::set<Window> yieldedToKeys_;
  bool interactFlag_ = true;
  std::string userAsset_;
  std::string mainOpen_;
  /// The left column may be reopened by late answers only while this holds.
  bool leftColumnWanted_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace tovimar::lumiko
