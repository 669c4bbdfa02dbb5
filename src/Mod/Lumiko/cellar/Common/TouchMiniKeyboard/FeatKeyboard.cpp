/*
 * Draws the on-screen play keys of a touch device and turns touches on them into key events, jumps
 * or calls to the chat window. A table keyed by button name holds design-pixel places, and the
 * matching container, named with the suffix "UIControl", is fetched and placed anew on every use.
 * Which buttons are visible is decided in one pass from the game mode and the permission to fly,
 * rerun when the world loads, the mode changes or that permission changes. A touch is matched to a
 * button by position on the way down, but by its remembered name on the way up.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/FeatKeyboard.h"

#include <algorithm>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/Classroom.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/State.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/entities/PlayerController.h"
#include "host/ui/TouchSession.h"

namespace tovimar::lumiko {
namespace {

using gui::Key;
using touch::ButtonItem;

constexpr char kSessionField[] = "featKeydownBtn";
constexpr int kZOrder = -10;

// Places and sizes are design pixels. The keys of a Special button are never sent: Press and
// Release pick its behaviour by name, so a new Special button needs its own branch there.
FeatKeyboard::Button Make(const char* name, const char* sprite, double left, double top,
                          double width, double height, std::vector<Key> keys,
                          FeatKeyboard::Type type = FeatKeyboard::Type::Click) {
  return {.item = {.name = name,
                   .background = atlas::GetIconUrl("mainFrame", sprite),
                   .left = left,
                   .top = top,
                   .width = width,
                   .height = height,
                   .keys = std::move(keys)},
          .type = type};
}

bool CanFly() { return Use<host::PlayerController>().canJumpInAir; }

bool IsFlying() {
  const auto& player = Use<host::EntityManager>().GetPlayer();
  return player && player->IsFlying();
}

/// Where the keys that a classroom's list of students, open at the right edge, would cover stand
/// meanwhile: left of it and of the buttons at its edge, each where it touches no other key.
struct Beside {
  std::string_view name;
  double left;
  double top;
};
// In design pixels, Shift covers 520 to 614 from the top and the fly key starts at 614, so they
// stack without overlap. Jump starts at 1390, just right of the X key, which ends at 1290 + 94 =
// 1384.
constexpr Beside kBesideTheList[] = {{"jumpFeatBtn", 1390, 710},
                                     {"upFeatBtn", 1400, 710},
                                     {"downFeatBtn", 1400, 819},
                                     {"shitfFeatBtn", 1401, 520},
                                     {"flyFeatBtn", 1401, 614}};

bool IsListOpen() {
  return Use<SystemLumiko>().isLiveLesson && LiveLessonBasic::Room().windowOpenFlag;
}

/// Screen pixels: left and width by the width, top by the height, height by the width too.
gui::Rect Place(const ButtonItem& item) {
  double left = item.left;
  double top = item.top;
  // Drawing and hit testing both go through this function, so a moved key answers where it is
  // drawn, provided Replace runs whenever the list opens or closes.
  if (IsListOpen()) {
    if (const auto* moved = std::ranges::find(kBesideTheList, item.name, &Beside::name);
        moved != std::end(kBesideTheList)) {
      left = moved->left;
      top = moved->top;
    }
  }
  return {touch::AdapterWidth(left), touch::AdapterHeight(top), touch::AdapterWidth(item.width),
          touch::AdapterWidth(item.height)};
}

}  // namespace

FeatKeyboard::FeatKeyboard() {
  using T = Type;
  // Jump and up share the corner 1420, 710 and overlap; show leaves at most one of them visible.
  // The loop copies each button because elements of an initializer list are const and could not be
  // moved into the table.
  for (Button button : {
           Make("jumpFeatBtn", "main_icon_tiao.png", 1420, 710, 172, 172, {Key::Space}),
           Make("flyFeatBtn", "main_icon_flying.png", 1637, 546, 94, 94, {}, T::Special),
           Make("shitfFeatBtn", "main_shift_s.png", 1445, 520, 94, 94, {Key::LeftShift}),
           Make("xFeatBtn", "main_icon_x.png", 1290, 596, 94, 94, {Key::X}),
           Make("jFeatBtn", "main_icon_triangle.png", 1637, 666, 94, 94, {Key::J}),
           Make("kFeatBtn", "main_icon_circle.png", 1637, 786, 94, 94, {Key::K}),
           Make("upFeatBtn", "main_icon_fly_up.png", 1420, 710, 162, 87, {}, T::Special),
           Make("newchatBtn", "main_icon_talk.png", 1240, 780, 94, 94, {}, T::Special),
           Make("downFeatBtn", "main_icon_fly_down.png", 1420, 819, 162, 83, {Key::X}),
       }) {
    btnList_.emplace(button.item.name, std::move(button));
  }
  // Kept out of btnList_, so show, Replace and hit testing pass over it. It spans 1235 to 1275
  // across and 770 to 810 down, over the upper left corner of the chat button at 1240, 780.
  msgDot_ = {.name = "msgDot",
             .background = atlas::GetIconUrl("mainFrame", "main_icon_tip.png"),
             .left = 1235,
             .top = 770,
             .width = 40,
             .height = 40};
}

void FeatKeyboard::StaticInit(Lifetime& owner) {
  // The filter serves only as a notification, so it hands its first argument back unchanged.
  owner.Keep(Use<host::Filters>().AddFilter("OnWorldLoaded", [this](Args arguments) {
    OnWorldLoaded();
    return arguments[0];
  }));
  owner.Keep(Use<host::Events>().AddEventListener(host::kGameModeChange, [this](const Value&) {
    if (shownOnce_) show();
  }));
  if (!touch::IsTouchPlatform()) return;
  // Taken before the timer starts, so the first tick compares against a real reading.
  lastCanFlySetting_ = CanFly();
  if (!tickTimer_.IsActive()) tickTimer_ = Timer::Every(0s, 1s, [this] { Tick(); });
}

void FeatKeyboard::Tick() {
  if (CanFly() != lastCanFlySetting_) {
    // Updated before the flight check below, so the tick that notices a withdrawn permission also
    // ends the flight.
    lastCanFlySetting_ = CanFly();
    if (shownOnce_) show();
  }
  const auto& player = Use<host::EntityManager>().GetPlayer();
  if (player && player->IsFlying() && !lastCanFlySetting_) {
    player->ToggleFly(false);
    isClickFly_ = false;
  }
}

std::shared_ptr<touch::ControlContainer> FeatKeyboard::getUIControl(const std::string& name) {
  ButtonItem* item = name == msgDot_.name ? &msgDot_ : &btnList_.at(name).item;
  auto container = touch::ControlContainer::Get(
      name + "UIControl",
      [](const gui::TouchEvent& touch) { Use<FeatKeyboard>().handleTouch(touch); }, kZOrder);
  // Only a new control takes the button's picture: `show` chooses the fly button's.
  if (container->background.empty()) container->background = item->background;
  // Placing on every call is what lets a plain lookup double as a new layout.
  container->Place(Place(*item));
  return container;
}

void FeatKeyboard::Replace() {
  // Before the first show there is nothing to move, and the lookup would create the containers.
  // Visibility is left as it is.
  if (!shownOnce_) return;
  for (const auto& [name, button] : btnList_) getUIControl(name);
}

bool FeatKeyboard::IsShown(const std::string& name) {
  // Looks the container up without creating it, unlike getUIControl.
  const auto found = Use<gui::Screen>().Root().Find(name + "UIControl");
  return found && found->IsVisible();
}

std::vector<gui::Rect> FeatKeyboard::ShownRects() {
  std::vector<gui::Rect> rects;
  for (const auto& [name, button] : btnList_) {
    if (IsShown(name)) rects.push_back(getUIControl(name)->ScreenRect());
  }
  return rects;
}

void FeatKeyboard::show(std::optional<bool> visible) {
  shownOnce_ = true;
  // An empty optional differs from false, so show() and show(true) both reveal everything here,
  // and the conditions below then take buttons away.
  for (auto& [name, button] : btnList_) getUIControl(name)->SetVisible(visible != false);
  if (visible == false) return;
  const auto hide = [this](const char* name) { getUIControl(name)->SetVisible(false); };
  if (Use<host::GameMode>().IsEditor()) {
    hide("xFeatBtn");
    hide("shitfFeatBtn");
  }
  if (!CanFly()) {
    hide("flyFeatBtn");
    hide("upFeatBtn");
    hide("downFeatBtn");
  } else {
    hide("jumpFeatBtn");
    // isClickFly_ means a toggle was sent but has not taken effect, so this is the state to
    // expect. On the ground with a toggle pending, false != true gives the flying picture; in
    // flight with one pending, true != true gives the other.
    const bool pressedAhead = IsFlying() != isClickFly_;
    getUIControl("flyFeatBtn")->background = atlas::GetIconUrl(
        "mainFrame", pressedAhead ? "main_icon_flying.png" : "main_icon_fly02.png");
  }
  hide("jFeatBtn");
  hide("kFeatBtn");
  // The prediction serves one redraw; later ones go by the player's actual state.
  isClickFly_ = false;
}

void FeatKeyboard::showFlyBtn() {
  if (const auto found = Use<gui::Screen>().Root().Find("flyFeatBtnUIControl")) {
    found->SetVisible(true);
  }
}

void FeatKeyboard::hideFlyBtn() {
  if (const auto found = Use<gui::Screen>().Root().Find("flyFeatBtnUIControl")) {
    found->SetVisible(false);
  }
}

void FeatKeyboard::showMsgDot() {
  // The dot belongs to the chat button, so it waits until that button's container exists, and it
  // stays away while the chat window is open.
  if (!Use<gui::Screen>().Root().Find("newchatBtnUIControl")) return;
  if (host::ApplyFilters("NewChatWindow.isshow").IsTruthy()) return;
  getUIControl(msgDot_.name)->SetVisible(true);
}

void FeatKeyboard::hideMsgDot() { getUIControl(msgDot_.name)->SetVisible(false); }

void FeatKeyboard::OnWorldLoaded() {
  if (!touch::IsTouchPlatform()) return;
  const auto& player = Use<host::EntityManager>().GetPlayer();
  if (player && player->IsFlying()) player->ToggleFly(false);
  isClickFly_ = false;
  show();
}

FeatKeyboard::Button* FeatKeyboard::getItem(gui::Point screen) {
  for (auto& [name, button] : btnList_) {
    const gui::Rect rect = Place(button.item);
    const bool inside = screen.x >= rect.x && screen.x <= rect.x + rect.width &&
                        screen.y >= rect.y && screen.y <= rect.y + rect.height;
    // Visibility settles overlaps: design point 1500, 750 lies in both jump and up, and the one on
    // screen wins. Edges count as inside.
    if (inside && IsShown(name)) return &button;
  }
  return nullptr;
}

void FeatKeyboard::handleTouch(const gui::TouchEvent& touch) {
  using T = gui::TouchEvent::Type;
  host::TouchSession& session = host::TouchSession::GetTouchSession(touch);
  if (touch.type == T::Down) {
    Button* button = getItem(touch.position);
    if (!button) return;
    session.SetField(kSessionField, button->item.name);
    Press(*button);
  } else if (touch.type == T::Up) {
    // Going by the remembered name lets a key come up even if the finger slid off or the button
    // was moved or hidden meanwhile; otherwise the key would stay down.
    const std::string name = session.GetField(kSessionField).TextOr();
    if (const auto found = btnList_.find(name); found != btnList_.end()) Release(found->second);
  }
}

void FeatKeyboard::Press(Button& button) {
  button.item.isPressed = true;
  if (button.type == Type::Click) {
    for (const Key key : button.item.keys) touch::EmitKey(key, true);
    getUIControl(button.item.name)->SetTint(touch::kPressed);
    return;
  }
  if (button.item.name == "flyFeatBtn") return flyBtnDown();
  if (button.item.name == "newchatBtn") return ChatToggle();
  if (button.item.name == "upFeatBtn") {
    getUIControl(button.item.name)->SetTint(touch::kPressed);
    // Jumps at once and then every 100 ms until Release stops the timer.
    upTimer_ = Timer::Every(0s, 100ms, [] { Use<host::PlayerController>().DoJump(); });
  }
}

void FeatKeyboard::Release(Button& button) {
  button.item.isPressed = false;
  if (button.type == Type::Click) {
    for (const Key key : button.item.keys) touch::EmitKey(key, false);
    getUIControl(button.item.name)->SetTint(touch::kNormal);
    return;
  }
  // The fly and chat buttons do all their work on the press, so only the up button has something
  // to end here.
  if (button.item.name != "upFeatBtn") return;
  getUIControl(button.item.name)->SetTint(touch::kNormal);
  upTimer_.Stop();
}

void FeatKeyboard::flyBtnDown() {
  if (CanFly()) {
    // The host toggles flying on every press of F; no release follows. This host toggles at
    // once, so the picture must not run one toggle ahead.
    const bool before = IsFlying();
    touch::EmitKey(Key::F, true);
    // True only if the flying state is still the old one after the key event, which tells show to
    // draw the state one toggle ahead.
    isClickFly_ = IsFlying() == before;
  } else {
    Use<host::Notices>().Show(
        {.text = L("当前世界无法飞行"), .duration = 2s, .color = host::kNoticeRed});
  }
  show();
}

void FeatKeyboard::ChatToggle() {
  // The window itself is asked, not a flag kept here, so closing it by other means cannot put this
  // toggle out of step.
  if (host::ApplyFilters("NewChatWindow.isshow").IsTruthy()) {
    host::ApplyFilters("NewChatWindow.HideAll");
    return;
  }
  const Value allowed = host::ApplyFilters("NewLumikoChatChannel.CanSendMsg");
  if (allowed == Value(false) ||
      !Use<host::Filters>().HasFilter("NewLumikoChatChannel.CanSendMsg")) {
    Utils::Toast(L("升级正式账号且用户等级为3才能使用聊天功能"), host::kNoticeRed);
  }
  host::ApplyFilters("NewChatWindow.ShowAllPage");
  hideMsgDot();
}

}  // namespace tovimar::lumiko
