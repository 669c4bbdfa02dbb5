/*
 * Draws a five-piece direction pad, turns taps on its arms into key events and turns drags into
 * vertical movement of the focused entity. The constructor measures the screen, then create scales
 * the layout and copies it into shown_, the list the container draws, while keylayout_ keeps the
 * live state of the arms. Touches reach OnTouch through the container's handler; it remembers the
 * pressed arm in the touch session and leaves press and release to SetKeyState. A second
 * container, which takes no input, carries the transparency.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchMiniKeyboard.h"

#include <cmath>

#include "engine/gui/Screen.h"
#include "engine/runtime/State.h"
#include "host/core/Filters.h"
#include "host/entities/Entity.h"
#include "host/entities/EntityManager.h"
#include "host/ui/TouchSession.h"

namespace tovimar::lumiko {
namespace {

using gui::Key;

constexpr char kSessionField[] = "keydownBtn";
// Set at the press to the focused entity's height. Later only its presence is read: without it a
// drag does not start the lift.
constexpr char kCameraField[] = "cameraPosY";
constexpr int kZOrder = -10;
constexpr double kLiftPerTick = 0.02;

LegacyDirectionPad::Item Arm(const char* name, const char* texture, double left, double top,
                             double size, Key key) {
  LegacyDirectionPad::Item arm;
  arm.item = {
      .name = name, .background = texture, .left = left, .top = top, .width = size, .height = size};
  // An arm without a key keeps an empty key list, so SendRawKeyEvent has nothing to loop over.
  if (key != Key::Unknown) arm.item.keys = {key};
  return arm;
}

// Positions are units in a 300 by 300 square on a 1920 by 1080 screen. The arms form a cross of
// 100-unit cells, and the center is inset by 5 units within its own.
std::vector<LegacyDirectionPad::Item> DefaultKeyLayout() {
  std::vector<LegacyDirectionPad::Item> layout;
  layout.reserve(5);
  layout.push_back(Arm("up", "lumiko/image/textures/keyboard/up_btn.png", 100, 0, 100, Key::W));
  layout.push_back(
      Arm("down", "lumiko/image/textures/keyboard/down_btn.png", 100, 200, 100, Key::S));
  layout.push_back(Arm("left", "lumiko/image/textures/keyboard/left_btn.png", 0, 100, 100, Key::A));
  // As the pad always had it: the right arm flies.
  layout.push_back(
      Arm("right", "lumiko/image/textures/keyboard/right_btn.png", 200, 100, 100, Key::F));
  layout.push_back(
      Arm("center", "lumiko/image/textures/keyboard/center_btn.png", 105, 105, 90, Key::Unknown));
  return layout;
}

}  // namespace

// The ratios are set in the body because they are declared before screen_ and would be initialized
// before the size is known. create needs both of them, so it runs last.
LegacyDirectionPad::LegacyDirectionPad()
    : screen_(Use<gui::Screen>().GetSize()), keylayout_(DefaultKeyLayout()) {
  widthRatio_ = screen_.width / 1920;
  heightRatio_ = screen_.height / 1080;
  create();
}

LegacyDirectionPad& LegacyDirectionPad::getSingleton() { return Use<LegacyDirectionPad>(); }

void LegacyDirectionPad::Register(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter(
      "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchMiniKeyboard", [] {
        return Record{{"checkShow", MakeFunction([](Args arguments) {
                         checkShow(arguments[0].IsNil() ? std::nullopt
                                                        : std::optional(arguments[0].IsTruthy()));
                       })},
                      {"SetTransparency", MakeFunction([](Args arguments) {
                         // An argument that yields no number counts as 1.
                         getSingleton().SetTransparency(arguments[0].ToNumber().value_or(1));
                       })}};
      }));
}

// Multiplies the layout in place, so it fits a layout that is still in design units: at a width
// ratio of 1.25 the right arm moves from 200 to 250, and a second run would take it to 312.5.
void LegacyDirectionPad::create() {
  const auto container = getDirectionContainer();
  container->SetVisible(false);
  shown_.clear();
  for (Item& arm : keylayout_) {
    touch::ButtonItem& item = arm.item;
    item.left *= widthRatio_;
    item.width *= widthRatio_;
    item.top *= heightRatio_;
    item.height *= heightRatio_;
    item.drawLeft = item.left;
    item.drawTop = item.top;
    shown_.push_back(item);
  }
  container->Invalidate();
}

std::shared_ptr<touch::ControlContainer> LegacyDirectionPad::getDirectionContainer() {
  auto container = touch::ControlContainer::Get(
      kDirectionName,
      [](const gui::TouchEvent& touch) { Use<LegacyDirectionPad>().OnTouch(touch); }, kZOrder);
  // The container gets a bare pointer, so shown_ must outlive its use there. On a 1920 by 1080
  // screen the pad spans 100 to 400 across and 680 to 980 down.
  container->items = &shown_;
  container->Place({100 * widthRatio_, screen_.height - 400 * heightRatio_, 300 * widthRatio_,
                    300 * heightRatio_});
  return container;
}

std::shared_ptr<touch::ControlContainer> LegacyDirectionPad::GetUIControl() {
  auto container = touch::ControlContainer::Get(
      kName, [](const gui::TouchEvent&) {}, kZOrder);
  container->SetClickThrough(true);
  container->Place({0, 0, screen_.width, screen_.height});
  return container;
}

LegacyDirectionPad& LegacyDirectionPad::SetTransparency(double alpha) {
  if (alpha == transparency_) return *this;
  transparency_ = alpha;
  // Opacity is rounded down to a step of 1/255: 0.5 becomes 127/255.
  GetUIControl()->SetOpacity(std::floor(alpha * 255) / 255);
  return *this;
}

void LegacyDirectionPad::Destroy() {
  if (const auto found = Use<gui::Screen>().Root().Find(kName)) found->Remove();
}

void LegacyDirectionPad::show(std::optional<bool> shown) {
  const auto container = getDirectionContainer();
  container->SetVisible(shown.value_or(!container->IsVisible()));
}

// The result points into keylayout_, or is null when the point hits no arm. OnTouch turns it into
// an index, so the vector must keep its size and order during a touch.
LegacyDirectionPad::Item* LegacyDirectionPad::GetButtonItem(gui::Point screen) {
  const gui::Rect place = getDirectionContainer()->ScreenRect();
  const gui::Point local{screen.x - place.x, screen.y - place.y};
  for (Item& arm : keylayout_) {
    if (arm.item.Contains(local)) return &arm;
  }
  return nullptr;
}

std::string LegacyDirectionPad::GetItemDisplayText(const Item& item) { return item.item.name; }

void LegacyDirectionPad::SendRawKeyEvent(const Item& item, bool isDown) {
  for (const Key key : item.item.keys) touch::EmitKey(key, isDown);
}

void LegacyDirectionPad::SetKeyState(Item& item, bool isDown) {
  item.isKeyDown = isDown;
  const auto container = getDirectionContainer();
  if (touch::ButtonItem* shown = container->FindItem(item.item.name)) {
    shown->tint = isDown ? touch::kPressed : touch::kNormal;
  }
  container->Invalidate();
  // Ends the lift that a drag on this arm may have started.
  if (!isDown) item.timer.Stop();
  if (!item.click_only) return SendRawKeyEvent(item, isDown);
  // A tap: the key goes down and up at the release, unless the finger dragged.
  if (isDown || item.item.isDragged) return;
  SendRawKeyEvent(item, true);
  SendRawKeyEvent(item, false);
}

void LegacyDirectionPad::OnTouch(const gui::TouchEvent& touch) {
  using Type = gui::TouchEvent::Type;
  host::TouchSession& session = host::TouchSession::GetTouchSession(touch);
  const auto stored = session.GetField(kSessionField).ToInteger();
  Item* held = stored ? &keylayout_[static_cast<std::size_t>(*stored)] : nullptr;
  if (touch.type == Type::Down) {
    Item* under = GetButtonItem(touch.position);
    if (!under) return;
    // Pointer distance gives the arm's index: 0 for "up", 4 for "center".
    session.SetField(kSessionField, static_cast<std::int64_t>(under - keylayout_.data()));
    SetKeyState(*under, true);
    under->item.isDragged = false;
    const auto focus = Use<host::EntityManager>().GetFocus();
    if (under->flyUpDown && focus) session.SetField(kCameraField, focus->GetPosition().y);
  } else if (touch.type == Type::Update) {
    // A mouse that only passes over the pad after a drag must not start the lift again.
    if (!held || !session.IsDown() || !session.IsDragging()) return;
    held->item.isDragged = true;
    if (session.GetField(kCameraField).IsNil()) return;
    // Each update refreshes delta, and the running timer reads it at its next tick, so one timer
    // per arm is enough.
    held->delta = session.GetOffsetFromStartLocation().y / host::TouchSession::GetFingerSize();
    if (!Use<host::EntityManager>().GetFocus() || held->timer.IsActive()) return;
    // Screen y grows downward, hence the minus: a delta of 5 lowers the entity by 0.1 every 30 ms,
    // and -5 raises it as much. The focus is fetched at each tick because it may change or vanish
    // during the drag.
    held->timer = Timer::Every(0s, 30ms, [held] {
      const auto focus = Use<host::EntityManager>().GetFocus();
      if (!focus) return;
      focus->SetPosition(focus->GetPosition() + math::Vec3{0, -held->delta * kLiftPerTick, 0});
    });
  } else if (touch.type == Type::Up && held) {
    SetKeyState(*held, false);
  }
}

}  // namespace tovimar::lumiko
