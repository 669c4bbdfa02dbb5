#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"

#include "engine/gui/Color.h"
#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/core/GameLogic.h"

namespace tovimar::lumiko::touch {
namespace {

/// The painter multiplies a picture by its pen's colour.
void PaintTint(gui::Painter& painter, std::string_view tint) {
  painter.SetPen(gui::Color::Parse(tint).value_or(gui::kWhite));
}

}  // namespace

double AdapterWidth(double v) { return v * Use<gui::Screen>().GetSize().width / 1920; }
double AdapterHeight(double v) { return v * Use<gui::Screen>().GetSize().height / 1080; }

std::shared_ptr<ControlContainer> ControlContainer::Get(std::string_view name,
                                                        const Handler& handler, int zorder) {
  gui::Container& root = Use<gui::Screen>().Root();
  if (auto found = std::dynamic_pointer_cast<ControlContainer>(root.Find(name))) return found;
  auto made = root.Add<ControlContainer>(std::string(name), handler);
  made->SetZOrder(zorder);
  return made;
}

void ControlContainer::OnPaint(gui::Painter& painter) {
  const gui::Rect whole = gui::Rect::At({}, LocalSize());
  PaintTint(painter, tint_);
  if (!background.empty()) painter.DrawTexture(whole, background);
  if (!items) return;
  for (const ButtonItem& item : *items) {
    if (!item.visible) continue;
    const gui::Rect rect{item.drawLeft, item.drawTop, item.width, item.height};
    PaintTint(painter, item.tint);
    if (!item.background.empty()) painter.DrawTexture(rect, item.background);
  }
}

void ControlContainer::OnMouse(gui::MouseEvent& event) {
  using Type = gui::MouseEvent::Type;
  gui::TouchEvent touch;
  touch.id = -1;
  touch.position = event.position;
  if (event.type == Type::Press) {
    touch.type = gui::TouchEvent::Type::Down;
  } else if (event.type == Type::Release) {
    touch.type = gui::TouchEvent::Type::Up;
  } else if (event.type == Type::Move) {
    touch.type = gui::TouchEvent::Type::Update;
  } else {
    return;
  }
  event.Accept();
  // Held: the handler may remove this container.
  const Handler handler = handler_;
  handler(touch);
}

void ControlContainer::OnTouch(gui::TouchEvent& event) {
  event.Accept();
  const Handler handler = handler_;
  handler(event);
}

void EmitKey(gui::Key key, bool down) {
  gui::Screen& screen = Use<gui::Screen>();
  if (down) return screen.PressKey(key);
  screen.ReleaseKey(key);
}

void SetTouchButtonSwapped(bool swapped) { Use<gui::Screen>().SetTouchButtonSwapped(swapped); }

ButtonItem* HitTest(std::vector<ButtonItem>& items, gui::Point local) {
  for (ButtonItem& item : items) {
    if (item.Contains(local)) return &item;
  }
  return nullptr;
}

void RunCommand(std::string_view line) { host::GameLogic::RunCommand(line); }

bool IsMobilePlatform() {
  const std::string& platform = GetEnvironment().platform;
  return platform == "android" || platform == "ios";
}

bool IsTouchPlatform() {
  return IsMobilePlatform() || GetEnvironment().Setting("touch").value_or("") == "true" ||
         Use<gui::Screen>().IsTouchInputting();
}

}  // namespace tovimar::lumiko::touch
