#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/items/ItemBlockModel.h"

namespace tovimar::zazovu {

/// The CAD item: a stack stands for a modelling script of the world (its `tooltip`), whose block
/// model, saved by the CAD editor beside it, a right click places as a physics model. Its icon
/// carries the script's name; stacks of different scripts are different items.
class ItemCAD : public host::ItemBlockModel {
 public:
  static constexpr int kBlockId = 10512;

  explicit ItemCAD(int id);

  /// Registers the class with the host under "ItemCAD".
  static void Register();

  bool HasRealPhysics() const { return true; }

  /// Without a script, or with one that is not found, it opens the change-file dialog; without
  /// the block model it offers to open the editor. Otherwise it places the block model through the
  /// item of "PhysicsModel".
  bool TryCreate(const host::ItemStack& stack, host::BlockPos pos) override;
  /// Only in the editor mode: the change-file dialog.
  void OnClickInHand(const host::ItemStack& stack) override;
  /// A stack of the script whose block model is placed there; an empty stack for none.
  host::ItemStack PickItemFromPosition(host::BlockPos pos) const override;
  void OnSelect(const host::ItemStack& stack) override;
  void OnDeSelect() override;
  void DrawIcon(gui::Painter& painter, double width, double height,
                const host::ItemStack* stack) const override;
  std::shared_ptr<host::GameTask> CreateTask(const host::ItemStack& stack) override;

  /// Lets the person type or choose the script, and writes it into the stack in the hand.
  void OpenChangeFileDialog(const host::ItemStack& stack);
  /// Hands the stack to the running edit task and refreshes its page.
  static void RefreshTask(const host::ItemStack& stack);
  /// The editor on the stack's script, or the change-file dialog when it has none.
  void OpenEditor(const host::ItemStack& stack);
  /// Runs "/open zem://zazovu?src=" with the script's full path.
  static void OpenZAZOvuEditor(std::string_view filename);
  static std::string GetModelFileName(const host::ItemStack& stack) { return stack.GetTooltip(); }
  static std::optional<std::string> GetBMAXFileName(const host::ItemStack& stack);
};

}  // namespace tovimar::zazovu
