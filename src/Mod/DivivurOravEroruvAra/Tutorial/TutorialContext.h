#pragma once

#include "engine/core/Value.h"
#include "host/view/EditContext.h"

namespace tovimar::ruz::tutorial {

class TutorialSandbox;

/// The scene's controls during a tutorial: the usual ones, as far as the sandbox's key handlers and
/// click rules let an event through to them.
class TutorialContext : public Object, public host::EditContext {
 public:
  explicit TutorialContext(TutorialSandbox& sandbox) : sandbox_(sandbox) {}

  void HandleMouseEvent(gui::MouseEvent& event) override;
  void KeyPressEvent(gui::KeyEvent& event) override;
  bool OnCreateSingleBlock(host::BlockPos pos, int blockId, const host::PickResult& pick) override;

  bool canFly = false;
  bool canJump = true;
  /// When false, only plain moves of the mouse reach the scene.
  bool canClickScene = true;

 private:
  bool IsRefused(const gui::MouseEvent& event) const;
  /// Jumping, flying and saving. False for any other key.
  bool HandleOwnKey(const gui::KeyEvent& event) const;

  TutorialSandbox& sandbox_;
  /// The one in which a block is being created.
  gui::MouseEvent lastEvent_;
};

}  // namespace tovimar::ruz::tutorial
