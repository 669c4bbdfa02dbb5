/*
 * Draws and runs the on-screen keys for editing a world: a corner panel that folds, a grid of
 * extra keys and single buttons that stand alone. Records made in the constructor describe the
 * buttons; `show` turns them into drawn items in `shown_` according to the three state numbers,
 * the corner and the game mode. A touch goes the other way: `handleTouch` finds the record under
 * the finger and calls its action once for the press and once for the release. Actions send keys
 * or change a state and call `show` again, so a panel may be rebuilt while a finger still rests on
 * it.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/EditKeyboard.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FeatKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboard.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchVirtualKeyboardIcon.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeRewards.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/Classroom.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/State.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/ui/TouchSession.h"
#include "host/view/EditContext.h"

namespace tovimar::lumiko {
namespace {

using gui::Key;
using touch::AdapterHeight;
using touch::AdapterWidth;
using Btn = EditKeyboard::Record;

constexpr char kAtlas[] = "funcKeyboard";
// The session keeps names, not pointers to drawn items, because the action of a press may rebuild
// the items before the release comes.
constexpr char kItemField[] = "featKeydownBtnItem";
constexpr char kUiField[] = "featKeydownBtnUI";
constexpr char kDescPage[] = "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FuncKeyboardDesc.html";
constexpr char kSaveHome[] = "Mod.Lumiko.GUI.Home.HomeSocial.ShowSaveHomePage";
constexpr char kSaveHomeApp[] = "Mod.Lumiko.GUI.Home.HomeSocial.ShowSaveHomePageAPP";
// A single button's record name gives two more names: "CtrlC" has the container "CtrlCcontainer"
// and the drawn item "CtrlCbutton". `getButtonItemByPositon` cuts the suffix off again to find the
// record.
constexpr char kButtonSuffix[] = "button";
constexpr char kContainerSuffix[] = "container";
constexpr int kCornerZOrder = -5;
constexpr int kExtraZOrder = -10;
constexpr int kCourseWithoutKeyboard = 8;
// The side of a cell in the grid of extra keys, in design pixels, and also the width that a second
// column adds to the corner panel.
constexpr double kCell = 110;

std::string Sprite(std::string_view name) { return atlas::GetIconUrl(kAtlas, name); }

/// Where the extra keys end at the right and begin at the top, in design pixels: at the right edge,
/// or, while a classroom's list of students and the buttons at its edge stand there, left of them
/// and above the action keys that stand beside the list.
struct ExtraPlace {
  // The grid grows leftwards from here: with three columns it begins at 1900 - 3 * 110 = 1570.
  double right;
  // None leaves the choice to `getExtraWindow`, which weighs the screen's height against its
  // width.
  std::optional<double> top;
};

ExtraPlace ExtraKeysPlace() {
  const auto& windows = LiveLessonBasic::Room().windows;
  // A window that is not in the map counts as not shown.
  const auto shown = [&](std::string_view key) {
    const auto found = windows.find(key);
    return found != windows.end() && found->second.IsVisible();
  };
  if (Use<SystemLumiko>().isLiveLesson && (shown("right") || shown("right_closed")))
    return {.right = 1485, .top = 340};
  return {.right = 1900};
}

gui::Point P(double x, double y) { return {x, y}; }

/// How far the block keys step left beside a classroom's list, in design pixels.
constexpr double kBlockKeysAside = 100;

/// A button of the corner panel.
Btn CornerKey(std::string name, std::string sprite, std::array<bool, 3> states,
              std::array<gui::Point, 3> left, std::array<gui::Point, 3> right, double size,
              EditKeyboard::Action func) {
  // The three entries of each array belong to `funcShowCondition` 1, 2 and 3: folded, one column,
  // two columns. Positions are relative to the panel, and a state in which the button is not shown
  // has a zero point that is not read.
  return {.name = std::move(name),
          .sprites = {std::move(sprite)},
          .showCondition = states,
          .leftPos = left,
          .rightPos = right,
          .size = size,
          .func = func};
}

// Takes no position, since `getExtraWindow` works out the cells. A higher `index` comes earlier in
// the grid; `states` goes by `extraShowCondition`.
Btn Extra(std::string name, std::string sprite, double size, int index, std::array<bool, 3> states,
          EditKeyboard::Action func) {
  return {.name = std::move(name),
          .sprites = {std::move(sprite)},
          .showCondition = states,
          .size = size,
          .index = index,
          .func = func};
}

Btn Single(std::string name, std::vector<std::string> sprites, gui::Point at, double size,
           EditKeyboard::Action func) {
  // One place serves for the three states, so the callers that place the button read the first
  // entry.
  return {.name = std::move(name),
          .sprites = std::move(sprites),
          .leftPos = {at, at, at},
          .size = size,
          .func = func};
}

// Design pixels from the top left of the screen. An empty background means that the panel draws
// none.
struct Panel {
  double left;
  double top;
  double width;
  double height;
  const char* background;
};

/// The corner panel's container, by corner and state.
constexpr Panel kPanels[2][3] = {{{35, 35, 80, 80, ""},
                                  {20, 20, 110, 440, "funckeyboard_homeland_btn_bot1.png"},
                                  {20, 20, 220, 440, "funckeyboard_homeland_btn_bot3.png"}},
                                 {{1805, 35, 80, 80, ""},
                                  {1790, 20, 110, 440, "funckeyboard_homeland_btn_bot1.png"},
                                  {1680, 20, 220, 440, "funckeyboard_homeland_btn_bot3.png"}}};

bool IsEditor() { return Use<host::GameMode>().IsEditor(); }
bool IsMyHome() { return Use<SystemLumiko>().IsMyHome(); }

// The border does not count, so a point on the common edge of two touching buttons hits neither.
bool StrictlyInside(const gui::Rect& rect, gui::Point point) {
  return point.x > rect.x && point.x < rect.x + rect.width && point.y > rect.y &&
         point.y < rect.y + rect.height;
}

/// Opens a page of the home part, or says that it is coming while that part is not there.
void OpenHomePart(const char* operation) {
  if (Use<host::Filters>().HasFilter(operation)) {
    host::ApplyFilters(operation);
    return;
  }
  Utils::Toast(L("即将开放"), host::kNoticeYellow);
}

}  // namespace

// Fills the three lists once. `Find` and the touch code hand out pointers into them, so nothing
// may be added or removed afterwards.
EditKeyboard::EditKeyboard() {
  using E = EditKeyboard;
  const std::array<bool, 3> all{true, true, true};
  const std::array<bool, 3> open{false, true, true};
  const std::array<bool, 3> full{false, false, true};
  corner_ = {
      CornerKey("showBtn", "funckeyboard_homeland_btn_b.png", all, {P(0, 0), P(15, 15), P(15, 15)},
                {P(0, 0), P(15, 15), P(125, 15)}, 80, &E::showBtnAction),
      CornerKey("descBtn", "funckeyboard_homeland_btn_mark.png", full,
                {P(0, 0), P(0, 0), P(125, 15)}, {P(0, 0), P(0, 0), P(15, 15)}, 80,
                &E::descBtnAction),
      CornerKey("CtrlZ", "funckeyboard_homeland_operation_btn_CtrlZ.png", open,
                {P(0, 0), P(5, 115), P(5, 115)}, {P(0, 0), P(5, 115), P(115, 115)}, 100,
                &E::CtrlZAction),
      CornerKey("Shift", "funckeyboard_homeland_btn_b_shift.png", open,
                {P(0, 0), P(5, 225), P(5, 225)}, {P(0, 0), P(5, 225), P(115, 225)}, 100,
                &E::ShiftAction),
      CornerKey("Ctrl", "funckeyboard_homeland_operation_btn_Ctrl.png", open,
                {P(0, 0), P(5, 335), P(5, 335)}, {P(0, 0), P(5, 335), P(115, 335)}, 100,
                &E::CtrlAction),
      CornerKey("Alt", "funckeyboard_homeland_operation_btn_Alt.png", full,
                {P(0, 0), P(0, 0), P(115, 115)}, {P(0, 0), P(0, 0), P(5, 115)}, 100, &E::AltAction),
      CornerKey("AltShift", "funckeyboard_homeland_operation_btn_AltShift.png", full,
                {P(0, 0), P(0, 0), P(115, 225)}, {P(0, 0), P(0, 0), P(5, 225)}, 100,
                &E::AltShiftAction),
      CornerKey("CtrlShift", "funckeyboard_homeland_operation_btn_CtrlShift.png", full,
                {P(0, 0), P(0, 0), P(115, 335)}, {P(0, 0), P(0, 0), P(5, 335)}, 100,
                &E::CtrlShiftAction),
  };
  // Read by `extraShowCondition`, which `showExtraBtnAction` switches between 1 and 2. The more
  // button stands in both of these, so the grid has at least one key.
  const std::array<bool, 3> both{true, true, false};
  const std::array<bool, 3> expanded{false, true, false};
  extra_ = {
      Extra("showExtraBtn", "funckeyboard_homeland_btn_more.png", 80, 0, both,
            &E::showExtraBtnAction),
      Extra("smallKeyboardBtn", "funckeyboard_homeland_btn_smallkeyboard.png", 100, 1, expanded,
            &E::smallKeyboardBtnAction),
      Extra("saveBtn", "funckeyboard_homeland_btn_b_save.png", 100, 3, expanded, &E::saveBtnAction),
      Extra("XBtn", "funckeyboard_homeland_btn_X.png", 100, 4, expanded, &E::XAction),
      Extra("ShiftTab", "funckeyboard_homeland_btn_ShiftTab.png", 100, 5, expanded,
            &E::ShiftTabAction),
      Extra("Tab", "funckeyboard_homeland_btn_Tab.png", 100, 6, expanded, &E::TabAction),
  };
  // These flags narrow the states further: saving needs the editor in the user's own home, the two
  // Tab keys need just the editor.
  Find("saveBtn")->isHomeEdit = true;
  Find("ShiftTab")->isEditMode = true;
  Find("Tab")->isEditMode = true;
  single_ = {
      Single("setFuncConditionBtn",
             {"funckeyboard_homeland_operation_btn_II01.png",
              "funckeyboard_homeland_operation_btn_II02.png"},
             P(0, 35), 80, &E::setFuncConditionBtnAction),
      Single("changePositonBtn",
             {"funckeyboard_homeland_operation_btn_right.png",
              "funckeyboard_homeland_operation_btn_left.png"},
             P(0, 145), 80, &E::changePositonBtnAction),
      Single("CtrlC", {"funckeyboard_homeland_operatingkeyboard_ctrl_c.png"}, P(1470, 570), 100,
             &E::CtrlCAction),
      Single("CtrlD", {"funckeyboard_homeland_operatingkeyboard_ctrl_d.png"}, P(1370, 610), 100,
             &E::CtrlDAction),
      Single("CtrlV", {"funckeyboard_homeland_operatingkeyboard_ctrl_v.png"}, P(1470, 570), 100,
             &E::CtrlVAction),
      // Left of Ctrl+D by a little, so that the two squares do not overlap.
      Single("Del", {"funckeyboard_homeland_operatingkeyboard_del.png"}, P(1268, 680), 100,
             &E::DelAction),
      Single("exitEditMode", {"funckeyboard_homeland_operation_btn_goout.png"}, P(1680, 690), 100,
             &E::exitEditModenAction),
  };
  // The block buttons show by the block state.
  Find("CtrlC")->showCondition = {false, true, false};
  // State 1 shows none of the four; state 2, after Ctrl, shows copy, duplicate and delete; state
  // 3, after a copy, shows paste and duplicate. Ctrl+C and Ctrl+V share one place on the screen,
  // so no state may show both.
  Find("CtrlV")->showCondition = {false, false, true};
  Find("CtrlD")->showCondition = {false, true, true};
  Find("Del")->showCondition = {false, true, false};
}

EditKeyboard::~EditKeyboard() = default;

void EditKeyboard::StaticInit(Lifetime& owner) {
  // A second call does nothing, so a mode change is not handled twice. The listeners stay with the
  // owner of the first call.
  if (std::exchange(connected_, true)) return;
  auto& events = Use<host::Events>();
  owner.Keep(
      events.AddEventListener(host::kModeChanged, [this](const Value&) { OnGameModeChanged(); }));
  owner.Keep(
      events.AddEventListener(host::kWorldLoaded, [this](const Value&) { OnWorldLoaded(); }));
}

// Names have to be unique across the three lists, since the first match wins. Null when there is
// none.
Btn* EditKeyboard::Find(std::string_view name) {
  for (auto* list : {&corner_, &extra_, &single_}) {
    const auto found = std::ranges::find(*list, name, &Record::name);
    if (found != list->end()) return &*found;
  }
  return nullptr;
}

TouchVirtualKeyboard& EditKeyboard::GetKeyBoard() {
  // Made at the first use and kept from then on.
  if (!keyboard_) {
    keyboard_ = TouchVirtualKeyboard::Make();
    keyboard_->Init(TouchVirtualKeyboardIcon::kKeyboardName, 200);
    keyboard_->SetTransparency(0.5);
    // The keyboard can also be hidden by other means than its button here; without this the next
    // tap on the button would hide a hidden keyboard instead of showing it.
    keyboardHidden_ = keyboard_->hidden.Connect([this] { isKbShow = false; });
  }
  return *keyboard_;
}

void EditKeyboard::OnGameModeChanged() {
  // Stands before the platform check, so the virtual keyboard is made and hidden on other
  // platforms too.
  TouchVirtualKeyboard& keyboard = GetKeyBoard();
  keyboard.SetTransparency(0.5);
  keyboard.Show(false);
  if (!touch::IsTouchPlatform()) return;
  // Folds the panels and hides the block keys, whatever state the last mode left.
  funcShowCondition = extraShowCondition = blockBtnShowCondition = 1;
  isCtrlPressed = isCtrlShiftPressed = false;
  if (!IsEditor()) {
    show(false);
    const Value& course = Use<SystemLumiko>().Coursewares;
    // A missing category is no number and so differs from the constant: the keyboard is shown then
    // as well.
    if (course["category"].ToInteger() != kCourseWithoutKeyboard) {
      touch::RunCommand("/show keyboard");
    }
    return;
  }
  show(true);
  touch::RunCommand("/hide keyboard");
  TouchVirtualKeyboardIcon::GetSingleton().ShowKeyboard(false);
}

void EditKeyboard::OnWorldLoaded() {
  // The mark is used up by the next `show`, which then sets the states back to 1 before it draws.
  isNewWorld = true;
  isCtrlPressed = isCtrlShiftPressed = false;
  // A world that loads in edit mode changes no mode: the panels that stay up start afresh now,
  // rather than at their first touch, which would otherwise only reset them.
  if (IsShown(kFuncContainer)) show();
}

// None counts as true here, so a bare `show()` draws the panels afresh and does not toggle them.
void EditKeyboard::show(std::optional<bool> visible) {
  if (std::exchange(isNewWorld, false)) {
    funcShowCondition = extraShowCondition = blockBtnShowCondition = 1;
  }
  const bool shown = visible != false;
  // The states have to be settled before these calls, which read them to choose buttons and
  // places.
  getFuncWindow(shown);
  getExtraWindow(shown);
  getSingleBtnWindow(shown);
  YieldHud(shown);
}

void EditKeyboard::YieldHud(bool shown) const {
  MainUIButtons* hud = FindModule<MainUIButtons>();
  if (!hud) return;
  using Window = MainUIButtons::Window;
  // The windows of the own home that the panels reach over on a wide screen: in the left corner,
  // unfolded, the home's card and its news tab below; in the right one the home's bar along the
  // top, folded too, and, at its full width, the home button; the extra keys, unfolded, reach
  // over the home button.
  std::set<Window> under;
  if (shown && showPosition == Corner::Left && funcShowCondition > 1) {
    under.insert({Window::homesocial_avatar_window_ui, Window::homesocial_close_window_ui});
  }
  if (shown && showPosition == Corner::Right) {
    under.insert(Window::homesocial_category_right_window);
    if (funcShowCondition == 3) under.insert(Window::home_window);
  }
  if (shown && extraShowCondition == 2) under.insert(Window::home_window);
  // Also sent when the set is empty, as after folding or hiding, so that the call reports the
  // present need and not just new ones. `home_window` can be asked for by two of the cases above
  // and stands in the set once.
  hud->YieldToKeys(under);
  // In a live lesson the left corner, unfolded, reaches over the classroom's tools there.
  if (Use<SystemLumiko>().isLiveLesson) {
    LiveLessonBasic::YieldToKeys(shown && showPosition == Corner::Left && funcShowCondition > 1);
  }
  // The buttons beside the right corner's full width reach over the home's panel of rewards.
  if (auto* rewards = FindModule<HomeRewards>()) {
    rewards->YieldToKeys(shown && showPosition == Corner::Right && funcShowCondition == 3);
  }
}

void EditKeyboard::Replace() {
  // A hidden grid stays hidden; it gets its new place when it is next shown.
  if (IsShown(kExtraContainer)) getExtraWindow(true);
}

std::shared_ptr<touch::ControlContainer> EditKeyboard::Container(const std::string& name,
                                                                 int zorder) {
  auto container = touch::ControlContainer::Get(
      name, [](const gui::TouchEvent& touch) { Use<EditKeyboard>().handleTouch(touch); }, zorder);
  // The container reads its buttons through this pointer, so the list may be refilled but its
  // entry in `shown_` must stay where it is.
  container->items = &shown_[name];
  return container;
}

void EditKeyboard::getFuncWindow(bool visible) {
  const int corner = showPosition == Corner::Left ? 0 : 1;
  // States count from 1 and the table from 0, so `funcShowCondition` must stay within 1 to 3.
  const Panel& panel = kPanels[corner][funcShowCondition - 1];
  const auto container = Container(kFuncContainer, kCornerZOrder);
  container->background = *panel.background ? Sprite(panel.background) : "";
  container->Place({AdapterWidth(panel.left), AdapterWidth(panel.top), AdapterWidth(panel.width),
                    AdapterWidth(panel.height)});
  auto& buttons = shown_[kFuncContainer];
  // Emptied before the check for hiding, so a hidden panel keeps no buttons. The container is told
  // to redraw because it shares this very list.
  buttons.clear();
  container->Invalidate();
  if (!visible) return container->SetVisible(false);
  container->SetVisible(true);
  const std::size_t state = static_cast<std::size_t>(funcShowCondition - 1);
  for (const Btn& record : corner_) {
    if (!record.showCondition[state]) continue;
    const gui::Point at = corner == 0 ? record.leftPos[state] : record.rightPos[state];
    // The tint comes from the record, so a button that is still held looks pressed after a rebuild
    // caused by its own action.
    buttons.push_back({.name = record.name,
                       .background = Sprite(record.sprites.front()),
                       .left = AdapterWidth(at.x),
                       .top = AdapterWidth(at.y),
                       .width = AdapterWidth(record.size),
                       .height = AdapterWidth(record.size),
                       .drawLeft = AdapterWidth(at.x),
                       .drawTop = AdapterWidth(at.y),
                       .tint = record.isPressed ? kPressed : kNormal});
  }
}

void EditKeyboard::getExtraWindow(bool visible) {
  const std::size_t state = static_cast<std::size_t>(extraShowCondition - 1);
  std::vector<const Btn*> list;
  for (const Btn& record : extra_) {
    if (!record.showCondition[state]) continue;
    if (record.isHomeEdit && !(IsEditor() && IsMyHome())) continue;
    if (record.isEditMode && !IsEditor()) continue;
    list.push_back(&record);
  }
  // Highest index first. Taking four per line and all six keys, the order is Tab, ShiftTab, XBtn,
  // saveBtn, smallKeyboardBtn, showExtraBtn; the swap below then puts showExtraBtn fourth and
  // saveBtn last.
  std::ranges::stable_sort(list, std::greater<>(), &Record::index);
  // The more button ends the top row.
  if (list.size() > extraBtnPerLine) std::swap(list.back(), list[extraBtnPerLine - 1]);

  const auto count = static_cast<double>(list.size());
  const double columns = std::min<double>(count, extraBtnPerLine);
  // The number of rows, rounded up: six keys at four per line give floor(5 / 4) + 1 = 2, and four
  // keys give 1.
  const double rows = std::floor((count - 1) / extraBtnPerLine) + 1;
  const ExtraPlace place = ExtraKeysPlace();
  // A classroom's top goes first. Otherwise the width-scaled 460, the lower edge of the unfolded
  // corner panel (20 + 440), serves on low, wide screens, and a height-scaled place on taller
  // ones.
  const double top = place.top                                ? AdapterHeight(*place.top)
                     : AdapterHeight(500) > AdapterWidth(460) ? AdapterHeight(470)
                                                              : AdapterWidth(460);
  const auto container = Container(kExtraContainer, kExtraZOrder);
  container->Place({AdapterWidth(place.right - kCell * columns), top, AdapterWidth(kCell * columns),
                    AdapterWidth(kCell * rows)});
  container->background =
      extraShowCondition == 2 ? Sprite("funckeyboard_homeland_squarebtn_01.png") : "";
  // The four numbers are added once: an address that already has a colon keeps what follows it.
  if (!container->background.empty() && container->background.find(':') == std::string::npos) {
    container->background += ":10 10 10 10";
  }
  auto& buttons = shown_[kExtraContainer];
  buttons.clear();
  container->Invalidate();
  if (!visible) return container->SetVisible(false);
  container->SetVisible(true);
  for (std::size_t position = 0; position < list.size(); ++position) {
    const Btn& record = *list[position];
    const std::size_t perLine = extraBtnPerLine;
    const auto column = static_cast<double>(position % perLine);
    // Whole rows: the cell's row number.
    const std::size_t rowIndex = position / perLine;
    const auto row = static_cast<double>(rowIndex);
    // Centres the button in its cell: one of 80 gets a margin of 15 at each side, one of 100 gets
    // 5.
    const double left = AdapterWidth(kCell * column + (kCell - record.size) / 2);
    const double top2 = AdapterWidth(kCell * row + (kCell - record.size) / 2);
    buttons.push_back({.name = record.name,
                       .background = Sprite(record.sprites.front()),
                       .left = left,
                       .top = top2,
                       .width = AdapterWidth(record.size),
                       .height = AdapterWidth(record.size),
                       .drawLeft = left,
                       .drawTop = top2,
                       .tint = record.isPressed ? kPressed : kNormal});
  }
}

void EditKeyboard::SingleButton(const std::string& name, bool shown, gui::Rect place,
                                std::string sprite, int zorder) {
  const std::string containerName = name + kContainerSuffix;
  // Hidden buttons are listed too; the hit test skips them by their container's visibility.
  singleContainerList_.push_back(containerName);
  auto& buttons = shown_[containerName];
  if (!shown) {
    buttons.clear();
    // Looks the container up instead of calling `Container`, which would make one just to hide it.
    if (const auto found = Use<gui::Screen>().Root().Find(containerName)) found->SetVisible(false);
    return;
  }
  const auto container = Container(containerName, zorder);
  container->Place(place);
  container->SetVisible(true);
  const Btn* record = Find(name);
  // The item keeps its default place and takes the container's size, so the whole container is the
  // button.
  buttons = {{.name = name + kButtonSuffix,
              .background = Sprite(sprite),
              .width = place.width,
              .height = place.height,
              .tint = record && record->isPressed ? kPressed : kNormal}};
  container->Invalidate();
}

void EditKeyboard::getSingleBtnWindow(bool visible) {
  // Every call to `SingleButton` adds its name again, so without this the list would grow with
  // each rebuild.
  singleContainerList_.clear();
  const bool left = showPosition == Corner::Left;
  const bool beside = visible && funcShowCondition != 1;
  // In state 3 the panel is one column wider and the two buttons beside it step aside by as much.
  // At the left they move from 150 to 260, at the right from 1920 - 150 - 80 = 1690 to 1580.
  const double wide = funcShowCondition == 3 ? AdapterWidth(kCell) : 0;
  const double x = left ? AdapterWidth(150) + wide
                        : AdapterWidth(1920) - AdapterWidth(150) - AdapterWidth(80) - wide;
  const double size80 = AdapterWidth(80);
  // The picture shows what a tap will do: the second one stands for going back to one column.
  const std::size_t sprite = funcShowCondition == 3 ? 1 : 0;
  SingleButton("setFuncConditionBtn", beside, {x, AdapterHeight(35), size80, size80},
               Find("setFuncConditionBtn")->sprites[sprite], kCornerZOrder);
  SingleButton("changePositonBtn", beside, {x, AdapterHeight(145), size80, size80},
               Find("changePositonBtn")->sprites[left ? 0 : 1], kCornerZOrder);
  const std::size_t block = static_cast<std::size_t>(blockBtnShowCondition - 1);
  // Beside a classroom's list of students the block keys step left, clear of its buttons.
  const double aside = ExtraKeysPlace().right < 1900 ? kBlockKeysAside : 0;
  for (const char* name : {"CtrlC", "CtrlD", "CtrlV", "Del"}) {
    const Btn& record = *Find(name);
    const gui::Point at = record.leftPos[0];
    SingleButton(
        name, visible && record.showCondition[block],
        {AdapterWidth(at.x - aside), AdapterHeight(at.y), AdapterWidth(100), AdapterWidth(100)},
        record.sprites.front(), kCornerZOrder);
  }
  const Btn& exit = *Find("exitEditMode");
  // Stands in for the save key: in the editor of the own home this one shows while the grid is
  // folded, and saveBtn while it is unfolded.
  const bool exitShown = visible && IsEditor() && IsMyHome() && extraShowCondition == 1;
  SingleButton("exitEditMode", exitShown,
               {AdapterWidth(exit.leftPos[0].x), AdapterHeight(exit.leftPos[0].y),
                AdapterWidth(100), AdapterWidth(100)},
               exit.sprites.front(), kExtraZOrder);
}

bool EditKeyboard::IsShown(std::string_view container) const {
  const auto found = Use<gui::Screen>().Root().Find(container);
  // A container that has not been made yet counts as hidden.
  return found && found->IsVisible();
}

std::vector<std::string> EditKeyboard::ExtraButtons() const {
  // Names in the order of the cells; empty when the grid was never built or is hidden.
  std::vector<std::string> names;
  const auto found = shown_.find(kExtraContainer);
  if (found == shown_.end()) return names;
  for (const auto& button : found->second) names.push_back(button.name);
  return names;
}

// Gives the record and the name of its container. The panels are asked before the single buttons,
// so where they overlap the corner panel wins, then the grid.
std::optional<std::pair<Btn*, std::string>> EditKeyboard::getButtonItemByPositon(
    gui::Point screen) {
  gui::Container& root = Use<gui::Screen>().Root();
  // Within a panel, the first button that holds the point; a panel's gaps hold nothing.
  const auto inPanel =
      [&](const char* name,
          std::vector<Btn>& records) -> std::optional<std::optional<std::pair<Btn*, std::string>>> {
    const auto container = root.Find(name);
    // Two levels of none: the outer one means that the point is outside this panel and the search
    // goes on; the inner one, at the end, means a gap within it, which ends the search with no
    // button.
    if (!container || !container->IsVisible()) return std::nullopt;
    const gui::Rect place = container->ScreenRect();
    if (!StrictlyInside(place, screen)) return std::nullopt;
    const gui::Point local{screen.x - place.x, screen.y - place.y};
    for (const touch::ButtonItem& button : shown_[name]) {
      if (!button.visible ||
          !StrictlyInside({button.left, button.top, button.width, button.height}, local)) {
        continue;
      }
      const auto found = std::ranges::find(records, button.name, &Record::name);
      if (found != records.end()) return std::pair{&*found, std::string(name)};
    }
    return std::optional<std::pair<Btn*, std::string>>();
  };
  if (auto hit = inPanel(kFuncContainer, corner_)) return *hit;
  if (auto hit = inPanel(kExtraContainer, extra_)) return *hit;
  for (const std::string& name : singleContainerList_) {
    const auto container = root.Find(name);
    if (!container || !container->IsVisible()) continue;
    if (!StrictlyInside(container->ScreenRect(), screen)) continue;
    const auto& buttons = shown_[name];
    if (buttons.empty() || !buttons.front().visible) continue;
    const std::string& button = buttons.front().name;
    // "CtrlCbutton" has 11 letters and the suffix 6, which leaves the 5 of "CtrlC".
    const std::size_t stem = button.size() - std::string_view(kButtonSuffix).size();
    if (Btn* record = Find(button.substr(0, stem))) {
      return std::pair{record, name};
    }
  }
  return std::nullopt;
}

// Changes the drawn item alone, not the record's `isPressed`. An item that a rebuild has taken
// away is passed over.
void EditKeyboard::Tint(const std::string& container, const std::string& button, bool pressed) {
  const auto found = shown_.find(container);
  if (found == shown_.end()) return;
  for (touch::ButtonItem& item : found->second) {
    if (item.name == button) item.tint = pressed ? kPressed : kNormal;
  }
  if (const auto native = Use<gui::Screen>().Root().Find(container)) native->Invalidate();
}

// Moves are not handled: a finger that slides off still belongs to the button it went down on, and
// its release goes to that button's action.
void EditKeyboard::handleTouch(const gui::TouchEvent& touch) {
  using Type = gui::TouchEvent::Type;
  host::TouchSession& session = host::TouchSession::GetTouchSession(touch);
  if (touch.type == Type::Down) {
    const auto hit = getButtonItemByPositon(touch.position);
    if (!hit) return;
    Btn& record = *hit->first;
    const bool single = hit->second != kFuncContainer && hit->second != kExtraContainer;
    const std::string button = single ? record.name + kButtonSuffix : record.name;
    // Set before the action runs, so that a rebuild inside it already draws the button as pressed.
    record.isPressed = true;
    session.SetField(kItemField, record.name);
    session.SetField(kUiField, tovimar::Record{{"container", hit->second}, {"button", button}});
    (this->*record.func)(true);
    // The action may have rebuilt the panel; the button is found again by its name.
    Tint(hit->second, button, true);
  } else if (touch.type == Type::Up) {
    Btn* record = Find(session.GetField(kItemField).TextOr());
    // A finger whose session names no record, because it went down beside the buttons, ends here.
    if (!record || !record->func) return;
    record->isPressed = false;
    (this->*record->func)(false);
    const Value ui = session.GetField(kUiField);
    // Needed for actions that do not rebuild on release, such as Shift; the others have drawn the
    // button untinted by now.
    Tint(ui["container"].TextOr(), ui["button"].TextOr(), false);
  }
}

void EditKeyboard::After100ms(std::function<void()> task) {
  // Spent timers are dropped at the next tap, so the list holds little more than the taps still
  // running. Several can run at once.
  std::erase_if(taps_, [](const Timer& timer) { return !timer.IsActive(); });
  taps_.push_back(Timer::After(100ms, std::move(task)));
}

// A tap's delayed end must not take Ctrl away from a finger that rests on a button holding it.
void EditKeyboard::ReleaseCtrlUnlessHeld() {
  if (!ModifierHeld()) touch::EmitKey(Key::LeftControl, false);
}

// Sends both the press and the later release, so the action calls it on press alone.
void EditKeyboard::Tap(Key key) {
  touch::EmitKey(key, true);
  After100ms([key] { touch::EmitKey(key, false); });
}

void EditKeyboard::TapWithCtrl(Key key) {
  // Ctrl goes down first and up last, so that the key is seen together with it for its whole time.
  touch::EmitKey(Key::LeftControl, true);
  touch::EmitKey(key, true);
  After100ms([this, key] {
    touch::EmitKey(key, false);
    ReleaseCtrlUnlessHeld();
  });
}

void EditKeyboard::showBtnAction(bool press) {
  if (press) return;
  // Folds from either unfolded state; unfolding leads to one column, even after two.
  funcShowCondition = funcShowCondition == 1 ? 2 : 1;
  show();
}

void EditKeyboard::descBtnAction(bool press) {
  if (press) return;
  // Closes the help page of an earlier tap, so that a second tap does not stack another over it.
  if (descUI) descUI->CloseWindow();
  descUI = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kDescPage, 20, "FuncKeyboardDesc"));
}

void EditKeyboard::CtrlZAction(bool press) {
  if (!press) return;
  touch::EmitKey(Key::LeftControl, true);
  touch::EmitKey(Key::Z, true);
  After100ms([this] {
    ReleaseCtrlUnlessHeld();
    touch::EmitKey(Key::Z, false);
  });
}

void EditKeyboard::ShiftAction(bool press) { touch::EmitKey(Key::LeftShift, press); }

void EditKeyboard::CtrlAction(bool press) {
  if (press) {
    touch::EmitKey(Key::LeftControl, true);
    touch::SetTouchButtonSwapped(true);
    isCtrlPressed = true;
    // Brings up the block keys. They stay after Ctrl is let go, until a copy, duplicate, delete or
    // reset changes the state.
    blockBtnShowCondition = 2;
    return show();
  }
  // While the Ctrl+Shift button is held too, Ctrl and the swap flag stay on; that button's release
  // ends them.
  if (!isCtrlShiftPressed) {
    touch::SetTouchButtonSwapped(false);
    touch::EmitKey(Key::LeftControl, false);
  }
  // Cleared after the keys are sent and before `show` draws the panel again.
  isCtrlPressed = false;
  show();
}

void EditKeyboard::AltAction(bool press) {
  touch::SetTouchButtonSwapped(press);
  touch::EmitKey(Key::LeftAlt, press);
}

void EditKeyboard::AltShiftAction(bool press) {
  touch::EmitKey(Key::LeftShift, press);
  touch::EmitKey(Key::LeftAlt, press);
}

void EditKeyboard::CtrlShiftAction(bool press) {
  if (press) {
    touch::EmitKey(Key::LeftControl, true);
    touch::EmitKey(Key::LeftShift, true);
    touch::SetTouchButtonSwapped(true);
    isCtrlShiftPressed = true;
    blockBtnShowCondition = 2;
    return show();
  }
  // Shift ends with this button in any case, Ctrl just when the Ctrl button is up. With both held,
  // letting go of this one sends Shift up and leaves Ctrl down until the other is released.
  touch::EmitKey(Key::LeftShift, false);
  if (!isCtrlPressed) {
    touch::SetTouchButtonSwapped(false);
    touch::EmitKey(Key::LeftControl, false);
  }
  isCtrlShiftPressed = false;
  show();
}

void EditKeyboard::showExtraBtnAction(bool press) {
  if (press) return;
  extraShowCondition = extraShowCondition == 1 ? 2 : 1;
  show();
  // The fly button of the other keyboard shows while the grid is folded and gives way when it
  // unfolds.
  if (extraShowCondition == 1) {
    Use<FeatKeyboard>().showFlyBtn();
  } else {
    Use<FeatKeyboard>().hideFlyBtn();
  }
}

void EditKeyboard::smallKeyboardBtnAction(bool press) {
  if (press) return;
  // Relies on the `hidden` signal connected in `GetKeyBoard` to be right when the keyboard was
  // closed elsewhere.
  isKbShow = !isKbShow;
  TouchVirtualKeyboard& keyboard = GetKeyBoard();
  keyboard.SetTransparency(0.5);
  keyboard.Show(isKbShow);
}

void EditKeyboard::saveBtnAction(bool press) {
  if (!press) OpenHomePart(kSaveHome);
}

void EditKeyboard::XAction(bool press) {
  if (press) Tap(Key::X);
}

void EditKeyboard::ShiftTabAction(bool press) {
  if (!press) return;
  touch::EmitKey(Key::LeftShift, true);
  touch::EmitKey(Key::Tab, true);
  After100ms([] {
    // Tab goes up while Shift is still down, so the pair ends in the reverse order of its start.
    touch::EmitKey(Key::Tab, false);
    touch::EmitKey(Key::LeftShift, false);
  });
}

void EditKeyboard::TabAction(bool press) {
  if (press) Tap(Key::Tab);
}

void EditKeyboard::setFuncConditionBtnAction(bool press) {
  if (press) return;
  // The button stands beside the unfolded panel alone, so the state is 2 or 3 here and never
  // becomes folded.
  funcShowCondition = funcShowCondition == 2 ? 3 : 2;
  show();
}

void EditKeyboard::changePositonBtnAction(bool press) {
  if (press) return;
  // Just the corner changes; the panel keeps its number of columns.
  showPosition = showPosition == Corner::Left ? Corner::Right : Corner::Left;
  show();
}

void EditKeyboard::CtrlCAction(bool press) {
  if (!press) return;
  TapWithCtrl(Key::C);
  // Paste takes the place of copy under the finger. The release still goes to this action through
  // the session's name and does nothing, so the same touch cannot paste.
  blockBtnShowCondition = 3;
  show();
}

void EditKeyboard::CtrlVAction(bool press) {
  // Leaves the block state alone, so the paste key stays for further copies.
  if (press) TapWithCtrl(Key::V);
}

void EditKeyboard::CtrlDAction(bool press) {
  if (!press) return;
  TapWithCtrl(Key::D);
  // Hides the block keys; the timer of the tap above still lets go of the keys later.
  blockBtnShowCondition = 1;
  show();
}

void EditKeyboard::DelAction(bool press) {
  if (!press) return;
  blockBtnShowCondition = 1;
  show();
  // Deletes through the selection itself, so no key is sent and no timer is needed.
  host::SelectBlocks::DeleteSelection();
}

void EditKeyboard::exitEditModenAction(bool press) {
  // Acts on release, like saveBtn, so the finger is off the button before a page opens.
  if (!press) OpenHomePart(kSaveHomeApp);
}

}  // namespace tovimar::lumiko
