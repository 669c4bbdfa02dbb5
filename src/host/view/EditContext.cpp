/*
 * Turns mouse and key events into building, use and selection. A mouse button acts on its release,
 * on whatever the mouse points at by then: an entity gets the click itself, a block goes to
 * OnLeftClick or OnRightClick. Keys go through the player's keys, then the global ones, then the
 * building keys, and a key event is accepted only if one of them took it. Block removals and
 * pastes go through UndoManager as rows, and the selection is changed along with them.
 */
#include "host/view/EditContext.h"

#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockPages.h"
#include "host/blocks/BlockTypes.h"
#include "host/code/CodeGlobals.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/GameMode.h"
#include "host/entities/Entity.h"
#include "host/entities/EntityBlockModel.h"
#include "host/entities/EntityManager.h"
#include "host/entities/PlayerController.h"
#include "host/items/Inventory.h"
#include "host/ui/KeyBindings.h"
#include "host/view/CameraController.h"
#include "host/view/WorldView.h"

namespace tovimar::host {
namespace {

using gui::Key;

bool MayBuild() { return Use<GameMode>().IsEditor(); }

void CountEdit(std::string_view action, int blockId) {
  ApplyFilters("user_event_stat", {"block", fmt::format("{}:{}", action, blockId), 1});
}

bool CopyBlocks() {
  SelectionManager& selection = Use<SelectionManager>();
  if (selection.CountSelected() == 0) return false;
  // A selection that is too large still counts as handled, so the key is reported as taken.
  if (!selection.CopySelection()) GameLogic::AddBBS(L("范围太大"));
  return true;
}

/// Puts the copy where a right click would place a block, as one step, and selects it.
bool PasteBlocks() {
  SelectionManager& selection = Use<SelectionManager>();
  if (!selection.HasCopy()) return false;
  const auto pick = SelectionManager::MousePickBlock();
  // With a copy at hand the key is taken even when the mouse is over nothing or over an entity;
  // nothing is placed then.
  if (!pick || pick->entity) return true;
  const std::vector<BlockRow> rows =
      selection.PlaceCopy(GetBlockIndexBySide(pick->pos, pick->side));
  if (rows.empty()) {
    GameLogic::AddBBS(L("范围太大"));
  } else if (Use<UndoManager>().Apply(rows)) {
    selection.SelectRows(rows);
  }
  return true;
}

bool HandleBuildingKey(const gui::KeyEvent& event) {
  // Stands before the shade test, so E toggles the builder page even under a shade.
  if (event.key == Key::E && event.modifiers == gui::Modifiers()) {
    BuilderPage::Toggle();
    return true;
  }
  // Under a page's shade the keys are the page's: a paste, a removal, an undo or a change of the
  // selection would happen to the world where the person does not look, and in a shared world to
  // everybody's.
  if (IsShaded()) return false;
  switch (event.ToShortcut()) {
    case gui::Shortcut::Undo:
      return Use<UndoManager>().Undo();
    case gui::Shortcut::Redo:
      return Use<UndoManager>().Redo();
    case gui::Shortcut::Copy:
      return CopyBlocks();
    case gui::Shortcut::Paste:
      return PasteBlocks();
    default:
      break;
  }
  if (event.key == Key::D && event.modifiers == gui::Modifiers{.control = true}) {
    // Read before the deselection, which leaves nothing to count. With nothing selected the key is
    // reported as not taken.
    const bool selected = Use<SelectionManager>().CountSelected() > 0;
    Use<SelectionManager>().DeselectAllBlock();
    return selected;
  }
  if (event.modifiers != gui::Modifiers()) return false;
  return event.key == Key::Delete && SelectBlocks::DeleteSelection();
}

/// Opens a block's editor, or uses the block. False when it has neither an editor nor a use.
bool UseBlock(BlockPos pos) {
  BlockEngine& blocks = Use<BlockEngine>();
  const auto entity = blocks.GetBlockEntity(pos);
  // A code block's click is offered to the filter first, and a true answer ends it here, before
  // its editor can open.
  if (entity && blocks.GetBlockId(pos) == block_id::kCodeBlock &&
      ApplyFilters("CustomCodeBlockClicked", {false, Value(entity), "right", Value(entity)})
          .IsTruthy()) {
    return true;
  }
  if (!entity || !MayBuild()) return blocks.ActivateBlock(pos);
  BlockEditorPage::Show(entity);
  return true;
}

}  // namespace

bool SelectBlocks::DeleteSelection() {
  if (IsShaded()) return false;
  SelectionManager& selection = Use<SelectionManager>();
  std::vector<BlockRow> rows = selection.GetSelectedBlocks();
  // A row with just a position stands for an empty block, as in TryDestroyBlock, so applying the
  // rows clears the places.
  for (BlockRow& row : rows) row = {row.pos};
  selection.DeselectAllBlock();
  return Use<UndoManager>().Apply(rows);
}

void EditContext::HandleMouseEvent(gui::MouseEvent& event) {
  if (event.type == gui::MouseEvent::Type::Press) pressed_ = event.button;
  if (event.type != gui::MouseEvent::Type::Release) return;
  // Each release clears the remembered button, matching or not. After left down, right down, left
  // up, nothing is remembered, so right up does no click either.
  if (std::exchange(pressed_, gui::MouseButton::None) != event.button) return;

  const auto pick = SelectionManager::MousePickBlock();
  if (!pick) return;
  event.Accept();
  if (pick->entity) {
    pick->entity->OnClick(event.button);
  } else if (event.button == gui::MouseButton::Left) {
    OnLeftClick(*pick, event.modifiers);
  } else if (event.button == gui::MouseButton::Right) {
    OnRightClick(*pick, event.modifiers);
  }
}

void EditContext::OnLeftClick(const PickResult& pick, gui::Modifiers modifiers) {
  if (!MayBuild()) {
    Use<BlockEngine>().ActivateBlock(pick.pos);
  } else if (modifiers.control) {
    if (!Use<SelectionManager>().ExtendSelection(pick.pos)) GameLogic::AddBBS(L("范围太大"));
  } else if (modifiers.alt) {
    if (const Item* item = Use<ItemClient>().GetItem(pick.blockId)) {
      Use<Inventory>().RightHand() = item->PickItemFromPosition(pick.pos);
    }
  } else {
    TryDestroyBlock(pick);
  }
}

void EditContext::OnRightClick(const PickResult& pick, gui::Modifiers modifiers) {
  // Shift passes over the block's own use, so a block can be placed against one that has an
  // editor.
  if (!modifiers.shift && UseBlock(pick.pos)) return;
  const int held = Use<Inventory>().RightHand().id;
  if (MayBuild() && held != 0) {
    OnCreateSingleBlock(GetBlockIndexBySide(pick.pos, pick.side), held, pick);
  }
}

bool EditContext::OnCreateSingleBlock(BlockPos pos, int blockId, const PickResult&) {
  return CreateBlock({.pos = pos,
                      .entityPlayer = Use<EntityManager>().GetPlayer(),
                      .itemStack = Use<Inventory>().RightHand(),
                      .blockId = blockId});
}

bool EditContext::TryDestroyBlock(const std::optional<PickResult>& pick) {
  if (!pick) return false;
  if (const auto model = std::dynamic_pointer_cast<EntityBlockModel>(pick->entity)) {
    model->Remove();
    // The steps hold the model by shared pointer, so it outlives its removal and the first can put
    // it back; the second removes it again.
    Use<UndoManager>().Add([model] { model->Place(); }, [model] { model->Remove(); });
    return true;
  }
  // Other entities are not removed here. When the edit is refused, the selection and the
  // statistics stay as they are.
  if (pick->entity || !Use<UndoManager>().Apply({{pick->pos}})) return false;
  Use<SelectionManager>().DeselectBlock(pick->pos);
  CountEdit("destroy", pick->blockId);
  return true;
}

void EditContext::KeyPressEvent(gui::KeyEvent& event) {
  Use<CodeGlobals>().BroadcastKeyPressedEvent(gui::KeyName(event.key));
  if (HandlePlayerKeyEvent(event) || HandleGlobalKey(event)) event.Accept();
}

bool EditContext::HandlePlayerKeyEvent(const gui::KeyEvent& event) {
  // Without the repeat test, holding F would switch flying on and off over and over.
  if (event.modifiers.control || event.modifiers.alt || event.repeat) return false;
  if (event.key == Key::Space) {
    Use<PlayerController>().DoJump();
  } else if (event.key == Key::F) {
    Use<PlayerController>().ToggleFly();
  } else if (event.key >= Key::Digit1 && event.key <= Key::Digit9) {
    // Digit3 gives index 2; this needs the digit keys to follow one another in the enumeration.
    Use<Inventory>().handIndex = static_cast<int>(event.key) - static_cast<int>(Key::Digit1);
  } else {
    return false;
  }
  return true;
}

bool EditContext::HandleGlobalKey(const gui::KeyEvent& event) {
  // Without a selection, or under a shade, Escape is not taken here and falls to the last branch.
  if (event.key == Key::Escape && Use<SelectionManager>().CountSelected() > 0 && !IsShaded()) {
    Use<SelectionManager>().DeselectAllBlock();
  } else if (event.key == Key::F1) {
    Use<WorldView>().ShowTips(!Use<WorldView>().AreTipsShown());
  } else if (event.key == Key::F5) {
    CameraController& camera = Use<CameraController>();
    // ThirdPersonLookCamera also goes to first person, and coming back gives free looking, not the
    // mode before.
    camera.SetMode(camera.GetMode() == CameraMode::FirstPerson ? CameraMode::ThirdPersonFreeLooking
                                                               : CameraMode::FirstPerson);
  } else {
    return MayBuild() && HandleBuildingKey(event);
  }
  return true;
}

}  // namespace tovimar::host
