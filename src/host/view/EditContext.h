#pragma once

#include "host/view/SceneContext.h"
#include "host/view/SelectionManager.h"

namespace tovimar::host {

/// The selected blocks as on-screen controls reach them.
struct SelectBlocks {
  /// Removes them as one step that can be undone; nothing while a page's shade covers the screen.
  static bool DeleteSelection();
};

/// The usual controls. A click acts when its button is released, and only if its press came here
/// too. The left button removes a block (with Ctrl it selects, with Alt it takes one like it); the
/// right button uses the block, or places one beside it. Building needs the editor mode.
class EditContext : public SceneContext {
 public:
  void HandleMouseEvent(gui::MouseEvent& event) override;
  /// Code blocks hear the key; then HandlePlayerKeyEvent and HandleGlobalKey are asked in turn.
  void KeyPressEvent(gui::KeyEvent& event) override;

  /// Jumping, flying and the item bar. Both say whether the key was theirs.
  virtual bool HandlePlayerKeyEvent(const gui::KeyEvent& event);
  /// Undoing, the selection, the camera's mode and the help.
  virtual bool HandleGlobalKey(const gui::KeyEvent& event);
  /// Places the item in hand, whose id is `blockId`.
  virtual bool OnCreateSingleBlock(BlockPos pos, int blockId, const PickResult& pick);
  /// Removes the picked block, as a step that can be undone, or the picked whole model.
  static bool TryDestroyBlock(const std::optional<PickResult>& pick);

 private:
  void OnLeftClick(const PickResult& pick, gui::Modifiers modifiers);
  void OnRightClick(const PickResult& pick, gui::Modifiers modifiers);

  gui::MouseButton pressed_ = gui::MouseButton::None;
};

}  // namespace tovimar::host
