/*
 * Connects the open world with the screen: it draws frames, notices when a new one is due, and
 * passes input on. picture_ exists only while a world is open, and the drawing and input methods
 * check it first. Paint keeps the frame it drew in shown_; RedrawIfChanged captures the present
 * state and invalidates the screen if the two differ. Mouse events go down a chain of takers until
 * one claims them, and what is left reaches the current scene context.
 */
#include "host/view/WorldView.h"

#include "engine/gui/Painter.h"
#include "host/blocks/BlockEngine.h"
#include "host/core/Filters.h"
#include "host/core/GameMode.h"
#include "host/core/ModManager.h"
#include "host/entities/EntityManager.h"
#include "host/items/Inventory.h"
#include "host/ui/KeyBindings.h"
#include "host/view/CameraController.h"
#include "host/view/SceneContext.h"
#include "host/view/SelectionManager.h"

namespace tovimar::host {
namespace {

std::string_view ButtonName(gui::MouseButton button) {
  switch (button) {
    case gui::MouseButton::Left:
      return "left";
    case gui::MouseButton::Right:
      return "right";
    case gui::MouseButton::Middle:
      return "middle";
    case gui::MouseButton::None:
      break;
  }
  return "";
}

/// Mods may swap the buttons of a press or release, as a touch screen needs.
void OfferMouseButton(gui::MouseEvent& event) {
  const bool press = event.type == gui::MouseEvent::Type::Press;
  if (!press && event.type != gui::MouseEvent::Type::Release) return;
  // Shared with the function given to mods, since a mod may keep that function and call it after
  // this one has returned. Such a late call changes only the shared value, not the event.
  auto button = std::make_shared<gui::MouseButton>(event.button);
  const Record offered{{"mouse_button", ButtonName(event.button)},
                       {"x", event.position.x},
                       {"y", event.position.y},
                       {"set_mouse_button", MakeFunction([button](Args arguments) {
                          // Other names, "middle" among them, leave the button as it was.
                          const std::string name = arguments[0].TextOr();
                          if (name == "left") *button = gui::MouseButton::Left;
                          if (name == "right") *button = gui::MouseButton::Right;
                        })}};
  // The filter's answer is not used; a mod makes its choice by calling set_mouse_button, which is
  // why the button is read back afterwards.
  ApplyFilters(press ? "BaseContextMousePressEvent" : "BaseContextMouseReleaseEvent",
               {Value(), offered});
  event.button = *button;
}

/// Draws the key help of the frame that the world view drew last. The mouse passes through it.
class KeyHelpLayer : public gui::Container {
 public:
  KeyHelpLayer() : Container(WorldView::kKeyHelpLayer) {
    Place(gui::Anchor::Fill, {});
    SetClickThrough(true);
  }

 private:
  void OnPaint(gui::Painter& painter) override {
    if (const Hud* hud = Use<WorldView>().ShownHud()) hud->PaintKeyHelp(painter);
  }
};

}  // namespace

Subscription WorldView::Open() {
  picture_.emplace();
  steering_ = {};
  Use<SceneContextManager>() = {};
  Use<CameraController>() = {};
  // Must follow the reset of the camera controller, which would otherwise undo this yaw.
  if (const auto focus = Use<EntityManager>().GetFocus()) {
    Use<CameraController>().SetYaw(focus->GetPose().facing);
  }
  Use<SelectionManager>().Clear();
  Use<gui::Screen>().Invalidate();
  const auto keyHelp = Use<gui::Screen>().Root().Add<KeyHelpLayer>();

  // Runs when the world closes. The other modules may be gone by then, so they are looked up with
  // FindModule and checked, while Open can rely on Use.
  return Subscription(lifetime_.Bind([this, keyHelp] {
    keyHelp->Remove();
    picture_.reset();
    shown_.reset();
    image_ = {};
    if (auto* selection = FindModule<SelectionManager>()) selection->Clear();
    if (auto* screen = FindModule<gui::Screen>()) screen->Invalidate();
  }));
}

void WorldView::RedrawIfChanged() {
  gui::Screen& screen = Use<gui::Screen>();
  // The capture goes through all entities, so it comes last and is skipped when the screen will be
  // painted anyway. With nothing shown yet, the comparison counts as a difference.
  if (picture_ && !screen.IsDirty() && shown_ != Capture(screen.GetSize())) screen.Invalidate();
}

std::vector<std::string> WorldView::ShownTexts() const {
  if (!picture_) return {};
  return Capture(Use<gui::Screen>().GetSize()).hud.Texts();
}

gui::Image WorldView::TakeScreenShot(scene::Viewport size,
                                     const std::optional<scene::Camera>& camera) {
  gui::Image image;
  if (picture_) {
    // Compose leaves the hovered block and the selection version empty, so a screenshot has no
    // highlights; the HUD is not painted into it either.
    picture_->Render(picture_->Compose(camera.value_or(Use<CameraController>().GetCamera()), size),
                     image);
  }
  return image;
}

void WorldView::Paint(gui::Painter& painter, gui::Size screenSize) {
  if (!picture_) return;
  Frame frame = Capture(screenSize);
  // The world is rendered again only if its shot changed. If just the HUD differs, the old image
  // is used and the HUD painted over it.
  if (!shown_ || shown_->shot != frame.shot) picture_->Render(frame.shot, image_);
  painter.DrawImage(gui::Rect::At({}, screenSize), image_);
  frame.hud.Paint(painter);
  // Stored last, because the comparison above still needs the previous frame.
  shown_ = std::move(frame);
}

WorldView::Frame WorldView::Capture(gui::Size screenSize) const {
  const scene::Viewport size{static_cast<int>(screenSize.width),
                             static_cast<int>(screenSize.height)};
  const scene::Camera camera = Use<CameraController>().GetCamera();
  Frame frame{picture_->Compose(camera, size), Hud::Capture(camera, size, tips_)};
  // Needs the HUD captured just before, to tell whether the pointer is over an item slot.
  frame.shot.hovered = HoveredBlock(frame.hud);
  frame.shot.selectionVersion = Use<SelectionManager>().GetVersion();
  return frame;
}

std::optional<math::Box> WorldView::HoveredBlock(const Hud& hud) const {
  // Until OnMouse has seen a first event, the pointer's position is not taken to mean anything.
  if (!pointerSeen_ || steering_.IsDragging() || !Use<GameMode>().IsEditor()) return std::nullopt;
  const gui::Screen& screen = Use<gui::Screen>();
  const gui::Point pointer = screen.MousePosition();
  if (screen.ContainerAt(pointer) || hud.SlotAt(pointer)) return std::nullopt;

  const auto pick = SelectionManager::MousePickBlock();
  if (!pick || pick->entity) return std::nullopt;
  const BlockEngine& blocks = Use<BlockEngine>();
  // The box follows the block's shape, so a block that does not fill its cell is not marked as a
  // full cube.
  const scene::Shape shape = blocks.LookOf(blocks.GetBlock(pick->pos).Pack()).shape;
  return scene::Moved(scene::BoundsOf(shape), pick->pos.Corner());
}

bool WorldView::ClickItemBar(const gui::MouseEvent& event) const {
  // Tests against the frame last painted, which is what the person saw when clicking.
  if (event.type != gui::MouseEvent::Type::Press || !shown_) return false;
  const auto slot = shown_->hud.SlotAt(event.position);
  if (!slot) return false;
  Inventory& inventory = Use<Inventory>();
  // Clicking the slot already in hand uses the item's own click action; clicking another slot only
  // switches to it.
  if (*slot == inventory.handIndex) {
    if (Item* item = Use<ItemClient>().GetItem(inventory.RightHand().id)) {
      item->OnClickInHand(inventory.RightHand());
    }
  }
  inventory.handIndex = *slot;
  return true;
}

void WorldView::OnMouse(gui::MouseEvent& event) {
  if (!picture_) return;
  pointerSeen_ = true;
  const auto modTakes = [&](ModBase& mod) { return mod.HandleMouseEvent(event); };
  // The order matters, as each taker sees the event only if those before it left it: the block on
  // the mouse, then mods, the item bar and camera drags. Steering thus sees the real button,
  // before mods may swap it below.
  const bool taken = Use<SceneContextManager>().mouseBlocked || Use<ModManager>().Offer(modTakes) ||
                     ClickItemBar(event) || steering_.Drag(event);
  // Checked again because a mod's handler may have closed the world.
  if (!taken && picture_) {
    OfferMouseButton(event);
    Use<SceneContextManager>().GetCurrentContext()->HandleMouseEvent(event);
    // The context goes first, and by accepting the wheel event it keeps the camera from zooming.
    if (event.type == gui::MouseEvent::Type::Wheel && !event.accepted) Steering::Zoom(event.wheel);
  }
  // Moves come faster than frames, and the next frame shows them.
  if (event.type != gui::MouseEvent::Type::Move) RedrawIfChanged();
}

void WorldView::OnKey(gui::KeyEvent& event) {
  if (picture_ && event.type == gui::KeyEvent::Type::Press) {
    steering_.OnKeyPress(event);
    Use<SceneContextManager>().GetCurrentContext()->KeyPressEvent(event);
    RedrawIfChanged();
  }
  // Key bindings also get key releases, and keys pressed while no world is open, unless something
  // has accepted the event.
  if (!event.accepted) HandleKeyBinding(event);
}

}  // namespace tovimar::host
