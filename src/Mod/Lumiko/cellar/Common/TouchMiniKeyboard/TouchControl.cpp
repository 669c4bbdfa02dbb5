/*
 * Gives the on-screen controls their shared container, painting and input path. Mouse and touch
 * events both reach the control's handler as touches, after `Follow` has recorded where the finger
 * is. That record lets `YieldTo` lift each held finger when a page covers the control, while a
 * count of such pages and the last wanted state decide visibility. Painting and `Describe` read
 * the owner's button list through a borrowed pointer. The free functions scale design units and
 * pass keys, text and commands on to the screen and the host.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "engine/core/Text.h"
#include "engine/gui/Color.h"
#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/core/GameLogic.h"

namespace tovimar::lumiko::touch {
namespace {

/// The painter multiplies a picture by its pen's colour.
void PaintTint(gui::Painter& painter, std::string_view tint, double opacity) {
  // A tint that does not parse falls back to white, which leaves the picture's own colours
  // unchanged.
  gui::Color color = gui::Color::Parse(tint).value_or(gui::kWhite);
  // Opacity scales the tint's own alpha and rounds down: 255 at 0.5 gives 127. It is expected
  // between 0 and 1, so that the product fits a byte.
  color.a = static_cast<std::uint8_t>(std::floor(color.a * opacity));
  painter.SetPen(color);
}

void PaintText(gui::Painter& painter, const ButtonItem& item, const gui::Rect& rect,
               double opacity) {
  const std::vector<std::string> lines = text::Split(item.text, "\n");
  // The lines share the height equally: two lines in a rectangle 60 high get bands of 30, at
  // offsets 0 and 30.
  const double line = rect.height / static_cast<double>(lines.size());
  PaintTint(painter, item.textColor, opacity);
  painter.SetFont(item.font);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    painter.DrawCenteredText({rect.x, rect.y + line * static_cast<double>(index), rect.width, line},
                             lines[index]);
  }
}

}  // namespace

// The design canvas is 1920 by 1080, so on a screen 1280 wide 96 units become 64 pixels.
double AdapterWidth(double v) { return v * Use<gui::Screen>().GetSize().width / 1920; }
double AdapterHeight(double v) { return v * Use<gui::Screen>().GetSize().height / 1080; }

std::shared_ptr<ControlContainer> ControlContainer::Get(std::string_view name,
                                                        const Handler& handler, int zorder) {
  gui::Container& root = Use<gui::Screen>().Root();
  // A container found by name keeps its first handler and z-order; the arguments passed now are
  // ignored.
  if (auto found = std::dynamic_pointer_cast<ControlContainer>(root.Find(name))) return found;
  auto made = root.Add<ControlContainer>(std::string(name), handler);
  made->SetZOrder(zorder);
  return made;
}

// The wish is stored even while a page covers the control, so that the last close can apply it.
void ControlContainer::Want(bool visible) {
  wanted_ = visible;
  SetVisible(wanted_ && yielding_ == 0);
}

void ControlContainer::YieldTo(host::Page& page) {
  // The count goes down only in the `closed` callback, so a page that is not open must not raise
  // it.
  if (!page.IsOpen()) return;
  // A count rather than a flag, since pages can overlap: with two open, closing one leaves 1 and
  // the control stays hidden.
  ++yielding_;
  SetVisible(false);
  LetGo();
  // The page may outlive the control, so the callback holds it weakly and does nothing once it is
  // gone.
  const std::weak_ptr<Container> weak = weak_from_this();
  page.WhileOpen().Keep(page.closed.Connect([weak] {
    const auto self = std::static_pointer_cast<ControlContainer>(weak.lock());
    if (!self) return;
    --self->yielding_;
    self->Want(self->wanted_);
  }));
}

void ControlContainer::Follow(const gui::TouchEvent& touch) {
  using Type = gui::TouchEvent::Type;
  if (touch.type == Type::Down) {
    fingers_[touch.id] = touch.position;
  } else if (touch.type == Type::Up) {
    fingers_.erase(touch.id);
  } else if (const auto finger = fingers_.find(touch.id); finger != fingers_.end()) {
    // Only fingers that went down here are tracked; a mouse that merely hovers has no entry and
    // adds none.
    finger->second = touch.position;
  }
}

void ControlContainer::LetGo() {
  // Held: the handler may remove this container.
  const Handler handler = handler_;
  // The map is emptied before the first handler call, so a handler that changes `fingers_` cannot
  // disturb this loop, and no finger is lifted twice. Each lift carries the finger's last known
  // position.
  for (const auto& [id, position] : std::exchange(fingers_, {})) {
    gui::TouchEvent lift;
    lift.type = gui::TouchEvent::Type::Up;
    lift.id = id;
    lift.position = position;
    handler(lift);
  }
}

void ControlContainer::OnPaint(gui::Painter& painter) {
  const gui::Rect whole = gui::Rect::At({}, LocalSize());
  PaintTint(painter, tint_, opacity_);
  if (solid) painter.FillRect(whole);
  if (!background.empty()) painter.DrawTexture(whole, background);
  if (!items) return;
  for (const ButtonItem& item : *items) {
    if (!item.visible) continue;
    // The picture follows `drawLeft` and `drawTop`, not the hit rectangle, and the inset comes off
    // both sides: a width of 80 with an inset of 5 draws 70.
    const gui::Rect rect{item.drawLeft + item.inset, item.drawTop + item.inset,
                         item.width - 2 * item.inset, item.height - 2 * item.inset};
    PaintTint(painter, item.tint, opacity_);
    if (!item.background.empty()) {
      painter.DrawTexture(rect, item.background);
    } else if (item.solid) {
      painter.FillRoundedRect(rect, std::min(rect.width, rect.height) / 8);
    }
    if (!item.text.empty()) PaintText(painter, item, rect, opacity_);
  }
}

ButtonItem* ControlContainer::FindItem(std::string_view name) {
  if (!items) return nullptr;
  // Takes the first item of that name without looking at `visible`. The pointer reaches into the
  // owner's vector and is void once that list is rebuilt.
  const auto found = std::ranges::find(*items, name, &ButtonItem::name);
  return found == items->end() ? nullptr : &*found;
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
    // Other mouse events, such as the wheel, are left unaccepted and never reach the handler.
    return;
  }
  event.Accept();
  // Comes before the handler: if a release makes the control yield, this finger is already
  // forgotten and gets no second lift.
  Follow(touch);
  // Held: the handler may remove this container.
  const Handler handler = handler_;
  handler(touch);
}

void ControlContainer::Describe(std::vector<gui::Control>& controls) const {
  // A control without buttons of its own is one button, the whole of it, unless touches pass it.
  if (!items) {
    if (HitTest({})) {
      controls.push_back(
          {.kind = gui::Control::Kind::Button, .name = Name(), .rect = ScreenRect()});
    }
    return;
  }
  for (const ButtonItem& item : *items) {
    if (!item.visible || item.name.empty()) continue;
    // Reports the hit rectangle, not the drawn one, so that a press aimed at it lands on the
    // button.
    controls.push_back({.kind = gui::Control::Kind::Button,
                        .name = item.name,
                        .label = item.text,
                        .rect = ToScreen({item.left, item.top, item.width, item.height})});
  }
}

void ControlContainer::OnTouch(gui::TouchEvent& event) {
  event.Accept();
  Follow(event);
  const Handler handler = handler_;
  handler(event);
}

void EmitKey(gui::Key key, bool down) {
  gui::Screen& screen = Use<gui::Screen>();
  // Every down of an on-screen key is a press of its own: the fly key goes down each time
  // without a release in between, and the host toggles flying on each.
  if (down) return screen.PressKey(key, true);
  screen.ReleaseKey(key);
}

void EmitText(std::string text) { Use<gui::Screen>().CommitText(std::move(text)); }

std::optional<gui::Rect> FocusedInput() {
  const auto focused = Use<gui::Screen>().Focused();
  if (!focused || !focused->AcceptsText()) return std::nullopt;
  // Focus on a page is not enough; one of its controls must be a focused text field.
  for (const gui::Control& control : focused->ListControls()) {
    if (control.focused && control.kind == gui::Control::Kind::Field) return control.rect;
  }
  return std::nullopt;
}

void SetInputMethodEnabled(bool enabled) { Use<gui::Screen>().SetInputMethodEnabled(enabled); }

void SetTouchButtonSwapped(bool swapped) { Use<gui::Screen>().SetTouchButtonSwapped(swapped); }

ButtonItem* HitTest(std::vector<ButtonItem>& items, gui::Point local) {
  for (ButtonItem& item : items) {
    // Edges count as inside, so where one button ends at 50 and the next begins there, a touch at
    // 50 goes to the earlier one.
    if (item.Contains(local)) return &item;
  }
  return nullptr;
}

void RunCommand(std::string_view line) { host::GameLogic::RunCommand(line); }

// Can change while the program runs, because recent touch input counts too; `IsTouchProfile` looks
// at the environment alone.
bool IsTouchPlatform() { return IsTouchProfile() || Use<gui::Screen>().IsTouchInputting(); }

bool IsTouchProfile() {
  return GetEnvironment().IsPhone() || GetEnvironment().Setting("touch").value_or("") == "true";
}

}  // namespace tovimar::lumiko::touch
