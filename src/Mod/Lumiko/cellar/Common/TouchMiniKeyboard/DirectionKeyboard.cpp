/*
 * Turns touches on a five-part pad into held W, S, A and D keys. A touch arrives at `handleTouch`
 * through the container's callback, `getButtonItem` finds the part under the finger, and
 * `updateButtonState` sends the keys and redraws. The touch session keeps the index of the held
 * part between events, so two fingers can hold two different arms. `getContainer` hands the layout
 * and the place to the container, so it has to run before the pad can be drawn or hit.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/DirectionKeyboard.h"

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/State.h"
#include "host/ui/TouchSession.h"

namespace tovimar::lumiko {
namespace {

using touch::AdapterWidth;
using touch::ButtonItem;

constexpr char kSessionField[] = "keydownBtn";
constexpr int kZOrder = -10;

// Takes design pixels. The vertical ones go through `AdapterWidth` as well, so that an arm stays
// square and the arms keep their distances whatever the shape of the screen.
ButtonItem Arm(const char* name, const char* sprite, double left, double top, double size,
               std::vector<gui::Key> keys) {
  const double scaledLeft = AdapterWidth(left);
  const double scaledTop = AdapterWidth(top);
  return {.name = name,
          .background = atlas::GetIconUrl("mainFrame", sprite),
          .left = scaledLeft,
          .top = scaledTop,
          .width = AdapterWidth(size),
          .height = AdapterWidth(size),
          .keys = std::move(keys),
          .drawLeft = scaledLeft,
          .drawTop = scaledTop};
}

}  // namespace

DirectionKeyboard::DirectionKeyboard()
    : layout_{Arm("up", "main_icon_up.png", 100, 0, 100, {gui::Key::W}),
              Arm("down", "main_icon_down.png", 100, 200, 100, {gui::Key::S}),
              Arm("left", "main_icon_left.png", 0, 100, 100, {gui::Key::A}),
              Arm("right", "main_icon_right.png", 200, 100, 100, {gui::Key::D}),
              Arm("center", "main_icon_middle.png", 105, 105, 90, {})} {
  // The touch callback asks for the pad when a touch comes, not here, so making the container
  // inside the constructor does not call for a pad that is still being built.
  getContainer()->Want(false);
}

std::shared_ptr<touch::ControlContainer> DirectionKeyboard::getContainer() {
  auto container = touch::ControlContainer::Get(
      kName, [](const gui::TouchEvent& touch) { Use<DirectionKeyboard>().handleTouch(touch); },
      kZOrder);
  container->items = &layout_;
  // Read afresh at each call, so the pad follows a resized screen: its lower edge stays 420 - 300
  // = 120 design pixels above the bottom.
  const double height = Use<gui::Screen>().GetSize().height;
  container->Place(
      {AdapterWidth(290), height - AdapterWidth(420), AdapterWidth(300), AdapterWidth(300)});
  return container;
}

void DirectionKeyboard::show(std::optional<bool> visible) {
  const auto container = getContainer();
  container->Want(visible.value_or(!container->IsWanted()));
}

ButtonItem* DirectionKeyboard::getButtonItem(gui::Point screen) {
  const gui::Rect place = getContainer()->ScreenRect();
  return touch::HitTest(layout_, {screen.x - place.x, screen.y - place.y});
}

void DirectionKeyboard::updateButtonState(ButtonItem& button, bool isPressed) {
  getContainer()->Invalidate();
  button.isPressed = isPressed;
  button.tint = isPressed ? touch::kPressed : touch::kNormal;
  // The centre has no keys, so a finger there changes just the tint and the swap flag.
  for (const gui::Key key : button.keys) touch::EmitKey(key, isPressed);
  touch::SetTouchButtonSwapped(isPressed);
}

void DirectionKeyboard::handleTouch(const gui::TouchEvent& touch) {
  using Type = gui::TouchEvent::Type;
  host::TouchSession& session = host::TouchSession::GetTouchSession(touch);
  ButtonItem* under = getButtonItem(touch.position);
  const auto stored = session.GetField(kSessionField).ToInteger();
  // The up arm has index 0, so what counts is whether a number is stored, not whether it is
  // nonzero.
  ButtonItem* held = stored ? &layout_[static_cast<std::size_t>(*stored)] : nullptr;
  const auto store = [&](ButtonItem& item) {
    session.SetField(kSessionField, static_cast<std::int64_t>(&item - layout_.data()));
  };
  if (touch.type == Type::Down) {
    if (!under) return;
    store(*under);
    updateButtonState(*under, true);
    under->isDragged = false;
  } else if (touch.type == Type::Update) {
    // A mouse that only passes over the pad holds nothing, or its key would stick.
    if (!session.IsDown()) return;
    if (!held) {
      if (!under) return;
      store(*under);
      return updateButtonState(*under, true);
    }
    held->isDragged = true;
    // Over a gap or outside the pad the last arm stays held.
    if (!under || under == held) return;
    // The old arm is let go before the new one is pressed: sliding from up to right sends W up,
    // then D down, and leaves the swap flag true.
    if (held->isPressed) updateButtonState(*held, false);
    store(*under);
    updateButtonState(*under, true);
  } else if (held) {
    updateButtonState(*held, false);
  }
}

}  // namespace tovimar::lumiko
