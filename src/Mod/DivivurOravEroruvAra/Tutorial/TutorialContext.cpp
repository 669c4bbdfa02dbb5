#include "Mod/DivivurOravEroruvAra/Tutorial/TutorialContext.h"

#include "Mod/DivivurOravEroruvAra/Tutorial/TutorialSandbox.h"
#include "host/code/CodeGlobals.h"
#include "host/core/GameLogic.h"
#include "host/entities/EntityManager.h"
#include "host/entities/PlayerController.h"
#include "host/items/Inventory.h"

namespace tovimar::ruz::tutorial {
namespace {

bool IsSave(const gui::KeyEvent& event) {
  return event.key == gui::Key::S && event.modifiers.control;
}

using gui::MouseButton;
using Type = gui::MouseEvent::Type;

std::string TypeName(Type type) {
  if (type == Type::Press) return "mousePressEvent";
  if (type == Type::Release) return "mouseReleaseEvent";
  return type == Type::Wheel ? "mouseWheelEvent" : "mouseMoveEvent";
}

Click ClickOf(const gui::MouseEvent& event, MouseButton button, host::BlockPos pos, int blockId) {
  Click click{.eventType = TypeName(event.type),
              .pos = pos,
              .blockId = blockId,
              .mouseButton = "middle",
              .modifiers = event.modifiers};
  if (button == MouseButton::Left || button == MouseButton::Right) {
    click.mouseKeyState = button == MouseButton::Left ? mouse_key::kLeft : mouse_key::kRight;
    click.mouseButton = button == MouseButton::Left ? "left" : "right";
  }
  return click;
}

}  // namespace

void TutorialContext::HandleMouseEvent(gui::MouseEvent& event) {
  lastEvent_ = event;
  const bool isPlainMove = event.type != Type::Wheel && event.button == MouseButton::None;
  if (!isPlainMove && !canClickScene) return;
  if (!isPlainMove && IsRefused(event)) return event.Accept();
  EditContext::HandleMouseEvent(event);
}

bool TutorialContext::IsRefused(const gui::MouseEvent& event) const {
  const auto pick = host::SelectionManager::MousePickBlock();
  if (!pick || pick->entity) return false;
  // What a plain right click would create is tested when it comes to that.
  if (event.button == MouseButton::Right && event.modifiers == gui::Modifiers()) return false;

  Click click = ClickOf(event, event.button, pick->pos, pick->blockId);
  click.handBlockId = Use<host::Inventory>().RightHand().id;
  return !sandbox_.IsCanClick(click);
}

bool TutorialContext::OnCreateSingleBlock(host::BlockPos pos, int blockId,
                                          const host::PickResult& pick) {
  return sandbox_.IsCanClick(ClickOf(lastEvent_, MouseButton::Right, pos, blockId)) &&
         EditContext::OnCreateSingleBlock(pos, blockId, pick);
}

void TutorialContext::KeyPressEvent(gui::KeyEvent& event) {
  // An event that is not accepted would go on to the host's own key bindings.
  if (sandbox_.OnKeyPressEvent(event)) return event.Accept();
  if (!HandleOwnKey(event)) return EditContext::KeyPressEvent(event);
  // Only a code block that takes the key keeps it from the host's bindings, except the save,
  // which has been done already.
  const bool taken = Use<host::CodeGlobals>().BroadcastKeyPressedEvent(gui::KeyName(event.key));
  if (taken || IsSave(event)) event.Accept();
}

bool TutorialContext::HandleOwnKey(const gui::KeyEvent& event) const {
  if (IsSave(event)) {
    host::GameLogic::RunCommand("/save");
    return true;
  }
  if (event.modifiers != gui::Modifiers()) return false;
  if (event.key == gui::Key::Space && canJump && !event.repeat) {
    Use<host::PlayerController>().DoJump();
  }
  // Not through the controller, where the sandbox has forbidden jumping in the air.
  const auto& player = Use<host::EntityManager>().GetPlayer();
  if (event.key == gui::Key::F && canFly && !event.repeat && player) player->ToggleFly();
  return event.key == gui::Key::Space || event.key == gui::Key::F;
}

}  // namespace tovimar::ruz::tutorial
