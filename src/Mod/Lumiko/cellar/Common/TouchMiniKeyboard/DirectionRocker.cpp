/*
 * Turns the drag of a round knob into direction keys and a speed command. `handleTouch` decides
 * from the touch session whether this finger holds the knob and passes the drag on to
 * `HandleAnim`, which moves the knob, picks the speed from the distance to the centre and has
 * `GetRadious` pick the keys from the angle. The centre and both radii are fixed in the
 * constructor, and the container is placed from the same numbers, so the picture and the measuring
 * agree. Letting go has to pass through `HandleAnim` with `Step::Up`, which resets speed, knob and
 * keys.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionRocker.h"

#include <array>
#include <cmath>
#include <numbers>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/State.h"
#include "host/ui/TouchSession.h"

namespace tovimar::lumiko {
namespace {

using gui::Key;
using touch::AdapterWidth;
using touch::ButtonItem;

constexpr char kSessionField[] = "keydownBtn";
constexpr int kZOrder = -10;
constexpr double kEighth = std::numbers::pi / 8;

// A range of angles without its two ends. Just the first `count` entries of `keys` are sent; the
// rest is filler.
struct Sector {
  double from;
  double to;
  std::array<Key, 2> keys;
  int count;
};

// By the angle from the centre, right 0 and up π/2; the lower diagonals send both keys on every
// platform, as the upper ones do.
constexpr std::array<Sector, 7> kSectors = {{
    {3 * kEighth, 5 * kEighth, {Key::W, Key::Unknown}, 1},
    {kEighth, 3 * kEighth, {Key::W, Key::D}, 2},
    {-kEighth, kEighth, {Key::D, Key::Unknown}, 1},
    {-3 * kEighth, -kEighth, {Key::S, Key::D}, 2},
    {-5 * kEighth, -3 * kEighth, {Key::S, Key::Unknown}, 1},
    {-7 * kEighth, -5 * kEighth, {Key::S, Key::A}, 2},
    {5 * kEighth, 7 * kEighth, {Key::A, Key::W}, 2},
}};

}  // namespace

DirectionRocker::DirectionRocker()
    : outterRadius_(AdapterWidth(222)),
      middleRadius_(AdapterWidth(156)),
      containerLeft_(AdapterWidth(240)),
      containerTop_(Use<gui::Screen>().GetSize().height - AdapterWidth(450)),
      originX_(containerLeft_ + middleRadius_),
      originY_(containerTop_ + middleRadius_) {
  // Centres the knob on the base: 89 + 134 / 2 = 156, which is the middle radius in design pixels.
  const double place = AdapterWidth(89);
  layout_.push_back({.name = "center",
                     .background = atlas::GetIconUrl("mainFrame", "main_wheel.png"),
                     .left = place,
                     .top = place,
                     .width = AdapterWidth(134),
                     .height = AdapterWidth(134),
                     .drawLeft = place,
                     .drawTop = place});
  getContainer()->Want(false);
}

std::shared_ptr<touch::ControlContainer> DirectionRocker::getContainer() {
  auto container = touch::ControlContainer::Get(
      kName, [](const gui::TouchEvent& touch) { Use<DirectionRocker>().handleTouch(touch); },
      kZOrder);
  container->items = &layout_;
  container->background = atlas::GetIconUrl("mainFrame", "main_wheel_bot.png");
  container->Place({containerLeft_, containerTop_, 2 * middleRadius_, 2 * middleRadius_});
  return container;
}

void DirectionRocker::show(std::optional<bool> visible) {
  const auto container = getContainer();
  container->Want(visible.value_or(!container->IsWanted()));
}

void DirectionRocker::updateButtonState(ButtonItem& button, bool isPressed) {
  getContainer()->Invalidate();
  button.isPressed = isPressed;
  button.tint = isPressed ? touch::kPressed : touch::kNormal;
  touch::SetTouchButtonSwapped(isPressed);
}

void DirectionRocker::handleTouch(const gui::TouchEvent& touch) {
  using Type = gui::TouchEvent::Type;
  host::TouchSession& session = host::TouchSession::GetTouchSession(touch);
  ButtonItem& knob = layout_[0];
  const gui::Point local{touch.position.x - containerLeft_, touch.position.y - containerTop_};
  const bool overKnob = knob.Contains(local);
  const bool holds = session.GetField(kSessionField).IsTruthy();
  if (touch.type == Type::Down) {
    if (!overKnob) return;
    session.SetField(kSessionField, true);
    updateButtonState(knob, true);
    HandleAnim(touch, Step::Down);
    knob.isDragged = false;
  } else if (touch.type == Type::Update) {
    // A mouse that only passes over the knob presses nothing, or the swap flag would stick.
    if (!session.IsDown()) return;
    if (!holds) {
      if (!overKnob) return;
      session.SetField(kSessionField, true);
      return updateButtonState(knob, true);
    }
    knob.isDragged = true;
    HandleAnim(touch, Step::Move);
  } else if (holds) {
    updateButtonState(knob, false);
    HandleAnim(touch, Step::Up);
  }
}

// Takes the centre in screen coordinates and moves just the drawn place; `left` and `top` keep the
// resting place.
void DirectionRocker::PlaceKnob(gui::Point centre) {
  ButtonItem& knob = layout_[0];
  knob.drawLeft = centre.x - containerLeft_ - knob.width / 2;
  knob.drawTop = centre.y - containerTop_ - knob.height / 2;
  getContainer()->Invalidate();
}

void DirectionRocker::HandleAnim(const gui::TouchEvent& touch, Step step) {
  const gui::Point finger = touch.position;
  if (step == Step::Down) {
    isMovable_ = true;
    PlaceKnob(finger);
    // With `Step::Down` this sends key-ups alone; a direction key goes down at the first move.
    return GetRadious(finger, Step::Down);
  }
  if (step == Step::Up) {
    isMovable_ = false;
    // Without this a player let go beyond the base would stay fast.
    touch::RunCommand("/speedscale 1");
    PlaceKnob(origin());
    return ReleaseKey();
  }
  if (!isMovable_) return;
  const double dx = finger.x - originX_;
  const double dy = finger.y - originY_;
  const double distance = std::hypot(dx, dy);
  if (distance < outterRadius_) {
    // Up to the outer radius the knob follows the finger, even past the rim of its base. In design
    // pixels, 100 from the centre gives speed 1 and 200 gives 1.5.
    PlaceKnob(finger);
    GetRadious(finger, Step::Move);
    touch::RunCommand(distance > middleRadius_ ? "/speedscale 1.5" : "/speedscale 1");
  } else if (distance > outterRadius_) {
    touch::RunCommand("/speedscale 1.5");
    // Shortens the offset to the middle radius and keeps its direction: at 312 design pixels the
    // factor is 156 / 312 = 0.5, so the knob stands on the rim halfway to the finger.
    const double rim = middleRadius_ / distance;
    PlaceKnob({originX_ + dx * rim, originY_ + dy * rim});
    GetRadious(finger, Step::Move);
  }
}

void DirectionRocker::GetRadious(gui::Point finger, Step step) {
  // Screen y grows downwards, so it is subtracted the other way round to make up positive. A
  // finger equally far right and up gives π/4, which lies between one and three eighths: W and D.
  const double angle = std::atan2(originY_ - finger.y, finger.x - originX_);
  // Lets go of the keys of the sector just left; going from W and D to D alone would otherwise
  // keep W down.
  ReleaseKey();
  const bool down = step == Step::Move;
  const auto send = [down](const Sector& sector) {
    for (int i = 0; i < sector.count; ++i) {
      touch::EmitKey(sector.keys[static_cast<std::size_t>(i)], down);
    }
  };
  // Left lies where the angle jumps from π to -π, so it cannot be one range with `from` below `to`
  // and is tested apart from the table.
  if (angle > 7 * kEighth || angle < -7 * kEighth) {
    return send({0, 0, {Key::A, Key::Unknown}, 1});
  }
  for (const Sector& sector : kSectors) {
    if (angle > sector.from && angle < sector.to) return send(sector);
  }
}

void DirectionRocker::ReleaseKey() {
  for (const Key key : {Key::A, Key::W, Key::S, Key::D}) touch::EmitKey(key, false);
}

}  // namespace tovimar::lumiko
