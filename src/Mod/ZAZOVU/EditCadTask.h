#pragma once

#include <memory>
#include <string>

#include "engine/runtime/Timer.h"
#include "host/items/GameTask.h"
#include "host/items/Item.h"
#include "host/view/EditContext.h"
#include "host/view/SelectionManager.h"

namespace tovimar::host {
class EntityBlockModel;
class Page;
}  // namespace tovimar::host

namespace tovimar::zazovu {

class ItemCAD;

/// What the CAD item does while it is in the hand. A left click selects a placed block model and
/// puts scale and yaw handles on it; a right click opens a model's editor or places the item's
/// model beside the block face; Z and Y undo and redo. A small window at the bottom edits or
/// changes the item's script. At most one runs.
class EditCadTask : public host::GameTask {
 public:
  explicit EditCadTask(host::ItemStack stack) : itemStack_(std::move(stack)) {}

  /// The running task, or null.
  static std::shared_ptr<EditCadTask> GetInstance();
  /// The page's actions, for the running task; without one they do nothing.
  static void OnClickEditCadScript();
  static void OnClickChangeCadScript();

  /// The page announces itself.
  void InitPage(const std::shared_ptr<host::Page>& page) { page_ = page; }
  void SetItemStack(host::ItemStack stack) { itemStack_ = std::move(stack); }
  const host::ItemStack& GetItemStack() const { return itemStack_; }
  ItemCAD* GetItem() const;
  /// The item's script, or "".
  std::string GetCadScript() const;
  /// Shows the script anew, a moment later.
  void RefreshPage();

  void Run() override;
  void SelectModel(const std::shared_ptr<host::EntityBlockModel>& entity);
  const std::shared_ptr<host::EntityBlockModel>& GetSelectedModel() const { return entityModel_; }
  void UpdateManipulators();
  /// Undoing and redoing go through the host's undo manager, by the keys.
  void Undo() {}
  void Redo() {}
  void ShowPage();

  /// The model under the pointer, from the given pick or else a new one.
  static std::shared_ptr<host::EntityBlockModel> PickModelAtMouse(
      const std::optional<host::PickResult>& result = std::nullopt);
  void OnLeftLongHoldBreakBlock();
  void handleLeftClickScene(const std::optional<host::PickResult>& result);
  void handleRightClickScene(const std::optional<host::PickResult>& result);

  bool GetLeftLongHoldToDelete() const { return leftLongHoldToDelete_; }
  void SetLeftLongHoldToDelete(bool hold) { leftLongHoldToDelete_ = hold; }

  void HandleMouseEvent(gui::MouseEvent& event) override;
  void KeyPressEvent(gui::KeyEvent& event) override;

 protected:
  void OnFinished() override;

 private:
  host::ItemStack itemStack_;
  std::shared_ptr<host::EntityBlockModel> entityModel_;
  std::weak_ptr<host::Page> page_;
  /// Gets the keys and the wheel that the task does not take.
  host::EditContext sceneContext_;
  gui::MouseButton pressed_ = gui::MouseButton::None;
  Timer mouseDown_;
  bool leftLongHoldToDelete_ = false;
};

}  // namespace tovimar::zazovu
