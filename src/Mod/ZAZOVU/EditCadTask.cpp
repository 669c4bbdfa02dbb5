/*
 * Turns mouse and key input into selecting, editing, placing and removing block models while the
 * task runs. Run records the task in shared state, where the static page actions find it, and
 * OnFinished takes it out again. A click passes from HandleMouseEvent to a scene handler, which
 * picks the model under the pointer and selects it or opens its editor. The selection changes only
 * in SelectModel, which then has the handles rebuilt.
 */
#include "Mod/ZAZOVU/EditCadTask.h"

#include "Mod/ZAZOVU/EditCadManipContainer.h"
#include "Mod/ZAZOVU/ItemCAD.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/UndoManager.h"
#include "host/entities/EntityBlockModel.h"
#include "host/entities/EntityManager.h"
#include "host/items/Inventory.h"
#include "host/ui/PageManager.h"

namespace tovimar::zazovu {
namespace {

constexpr auto kLongHold = 700ms;

/// Shared by all tasks: the one that runs.
struct RunningTask {
  // Held weakly, so this entry does not keep a task alive, and GetInstance gives null once the
  // task is gone.
  std::weak_ptr<EditCadTask> task;
};

}  // namespace

std::shared_ptr<EditCadTask> EditCadTask::GetInstance() { return Use<RunningTask>().task.lock(); }

void EditCadTask::OnClickEditCadScript() {
  const auto task = GetInstance();
  if (ItemCAD* item = task ? task->GetItem() : nullptr) item->OpenEditor(task->itemStack_);
}

void EditCadTask::OnClickChangeCadScript() {
  const auto task = GetInstance();
  if (ItemCAD* item = task ? task->GetItem() : nullptr) item->OnClickInHand(task->itemStack_);
}

// Null when the item found for the stack's id is not an ItemCAD, so callers have to check the
// result.
ItemCAD* EditCadTask::GetItem() const {
  return dynamic_cast<ItemCAD*>(Use<host::ItemClient>().GetItem(itemStack_.id));
}

std::string EditCadTask::GetCadScript() const {
  return GetItem() ? ItemCAD::GetModelFileName(itemStack_) : "";
}

void EditCadTask::RefreshPage() {
  if (const auto page = page_.lock()) page->Refresh(10ms);
}

void EditCadTask::Run() {
  GameTask::Run();
  Use<RunningTask>().task = std::static_pointer_cast<EditCadTask>(shared_from_this());
  LoadSceneContext();
  ShowPage();
}

void EditCadTask::OnFinished() {
  mouseDown_ = {};
  // Another task may already have entered itself in Run, and its entry must not be cleared by the
  // one that ends.
  if (GetInstance().get() == this) Use<RunningTask>().task.reset();
}

void EditCadTask::SelectModel(const std::shared_ptr<host::EntityBlockModel>& entity) {
  // Selecting the same model again keeps the present handles instead of rebuilding them.
  if (entity == entityModel_) return;
  entityModel_ = entity;
  UpdateManipulators();
}

void EditCadTask::UpdateManipulators() {
  DeleteManipulators();
  if (!entityModel_) return;
  auto container = std::make_shared<EditCadManipContainer>();
  container->Init();
  AddManipulator(container);
  // This comes after Init and AddManipulator, because a scale or yaw handle that does not exist
  // yet would be left unbound.
  container->connectToDependNode(entityModel_);
  RefreshPage();
}

void EditCadTask::ShowPage() {
  // Above the item bar and the name of the item in hand, which lie at the bottom too.
  constexpr double kAboveItemBar = -112;
  host::PageParams params{.url = "Mod/ZAZOVU/EditCadTask.html",
                          .name = "EditCadTask",
                          .align = gui::Anchor::CenterBottom,
                          .rect = {0, kAboveItemBar, 350, 64}};
  const auto page = CreateGetToolWindow(std::move(params));
  InitPage(page);
  const std::weak_ptr<EditCadTask> weak = std::static_pointer_cast<EditCadTask>(shared_from_this());
  // The page owns this handler, so it takes the page as a plain pointer; a shared one would make
  // the page keep itself alive.
  page->OnRefresh([page = page.get(), weak] {
    const auto task = weak.lock();
    page->SetValue("cad_script", task ? task->GetCadScript() : "");
  });
  page->On("OnClickEditCadScript", [] { OnClickEditCadScript(); });
  page->On("OnClickChangeCadScript", [] { OnClickChangeCadScript(); });
}

std::shared_ptr<host::EntityBlockModel> EditCadTask::PickModelAtMouse(
    const std::optional<host::PickResult>& result) {
  const auto pick = result ? result : host::SelectionManager::MousePickBlock();
  if (!pick) return nullptr;
  return std::dynamic_pointer_cast<host::EntityBlockModel>(pick->entity);
}

void EditCadTask::OnLeftLongHoldBreakBlock() {
  const auto pick = host::SelectionManager::GetPickingResult();
  const auto model = PickModelAtMouse(pick);
  if (!model) return;
  // The selection is dropped first, so that no handles stay bound to a model that is about to go.
  if (entityModel_ == model) SelectModel(nullptr);
  host::EditContext::TryDestroyBlock(pick);
}

void EditCadTask::handleLeftClickScene(const std::optional<host::PickResult>& result) {
  if (const auto model = PickModelAtMouse(result)) SelectModel(model);
}

void EditCadTask::handleRightClickScene(const std::optional<host::PickResult>& result) {
  const auto pick = result ? result : host::SelectionManager::MousePickBlock();
  if (const auto model = PickModelAtMouse(pick)) return model->OpenEditor("entity");
  // What remains is placing. It needs a CAD item in the stack and a hit on a block rather than an
  // entity, since the new block goes into the cell next to the clicked side.
  if (!GetItem() || !pick || pick->entity || pick->blockId == 0) return;
  host::CreateBlock({.pos = host::GetBlockIndexBySide(pick->pos, pick->side),
                     .entityPlayer = Use<host::EntityManager>().GetPlayer(),
                     .itemStack = itemStack_,
                     .blockId = ItemCAD::kBlockId});
}

void EditCadTask::HandleMouseEvent(gui::MouseEvent& event) {
  using Type = gui::MouseEvent::Type;
  if (event.type == Type::Press) {
    pressed_ = event.button;
    if (leftLongHoldToDelete_ && event.button == gui::MouseButton::Left) {
      const std::weak_ptr<GameTask> weak = shared_from_this();
      mouseDown_ = Timer::After(kLongHold, [weak] {
        if (const auto task = std::static_pointer_cast<EditCadTask>(weak.lock())) {
          task->OnLeftLongHoldBreakBlock();
        }
      });
    }
    return event.Accept();
  }
  if (event.type != Type::Release) return;
  mouseDown_ = {};
  // A click acts when its button is released, and only if its press came here too.
  if (std::exchange(pressed_, gui::MouseButton::None) != event.button) return;
  event.Accept();
  if (event.button == gui::MouseButton::Left) handleLeftClickScene(std::nullopt);
  if (event.button == gui::MouseButton::Right) handleRightClickScene(std::nullopt);
}

void EditCadTask::KeyPressEvent(gui::KeyEvent& event) {
  // By name alone, so that they act with or without modifiers; "DIK_ADD", "DIK_EQUALS",
  // "DIK_SUBTRACT" and "DIK_MINUS" have no action of their own.
  const std::string name = gui::KeyName(event.key);
  const bool undoKey = name == "DIK_Z";
  const bool redoKey = name == "DIK_Y";
  if (undoKey) Use<host::UndoManager>().Undo();
  if (redoKey) Use<host::UndoManager>().Redo();
  // With Ctrl the scene's own keys would undo or redo once more.
  if ((undoKey || redoKey) && event.modifiers.control) return event.Accept();
  // Plain Z has undone once by now and still reaches the scene context, while Ctrl+Z has already
  // returned.
  sceneContext_.KeyPressEvent(event);
  if (undoKey || redoKey) event.Accept();
}

}  // namespace tovimar::zazovu
