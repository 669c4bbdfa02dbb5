/*
 * Lets a stack in the hand stand for a script, whose name it keeps in its tooltip, and places the
 * block model saved beside that script. TryCreate goes from the tooltip to the script, then to the
 * model, and hands the model to the physics item; where a step finds no file, it opens a dialog
 * instead. The change-file dialog writes a new name into the held stack and passes that stack to
 * the running edit task, which has its own copy. PickItemFromPosition goes the other way, from a
 * placed model back to a script.
 */
#include "Mod/ZAZOVU/ItemCAD.h"

#include "Mod/ZAZOVU/CadNames.h"
#include "Mod/ZAZOVU/EditCadTask.h"
#include "Mod/ZAZOVU/ZazovuEditor.h"
#include "engine/data/Url.h"
#include "engine/gui/Painter.h"
#include "engine/runtime/State.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/GameLogic.h"
#include "host/core/GameMode.h"
#include "host/entities/EntityBlockModel.h"
#include "host/entities/EntityManager.h"
#include "host/items/Inventory.h"
#include "host/ui/MessageBox.h"
#include "host/ui/OpenFileDialog.h"
#include "host/world/Files.h"

namespace tovimar::zazovu {
namespace {

constexpr std::string_view kPhysicsModel = "PhysicsModel";
constexpr std::string_view kEditorCommand = "/open zem://zazovu?src=";

std::optional<std::string> Found(std::string_view name) {
  const auto path = host::Files::FindFile(name);
  if (!path) return std::nullopt;
  return path->string();
}

/// The model file of what is placed there: a block's entity or a model standing in the cell.
std::optional<std::string> ModelFileAt(host::BlockPos pos) {
  if (const auto entity = Use<host::BlockEngine>().GetBlockEntity(pos);
      entity && entity->IsBlockModel()) {
    return entity->GetCommand();
  }
  for (const auto& entity : Use<host::EntityManager>().GetEntities()) {
    const auto* model = dynamic_cast<const host::EntityBlockModel*>(entity.get());
    if (model && model->GetBlockPos() == pos) return model->GetModelFile();
  }
  return std::nullopt;
}

/// The stack in the hand, while it is still this item's.
host::ItemStack* HeldStack(int id) {
  // The dialog's callbacks run when the person answers, and by then the hand may hold another
  // item. They therefore look the stack up here and do nothing on null.
  host::ItemStack& held = Use<host::Inventory>().RightHand();
  return held.id == id ? &held : nullptr;
}

}  // namespace

ItemCAD::ItemCAD(int id) : ItemBlockModel(id) { SetOwnerDrawIcon(true); }

void ItemCAD::Register() {
  Use<host::ItemClient>().RegisterItemClass("ItemCAD",
                                            [](int id) { return std::make_unique<ItemCAD>(id); });
}

bool ItemCAD::TryCreate(const host::ItemStack& stack, host::BlockPos pos) {
  const std::string script = stack.GetTooltip();
  const auto found = script.empty() ? std::nullopt : Found(script);
  if (!found) {
    OpenChangeFileDialog(stack);
    // False tells the caller that nothing was placed; the person has to choose a script and click
    // again.
    return false;
  }
  if (stack.count <= 0 || !CanPlaceOnSide(pos)) return false;
  if (const auto& player = Use<host::EntityManager>().GetPlayer();
      player && !player->CanPlayerEdit(pos, stack.blockData, stack)) {
    return false;
  }
  // The model's name is formed from the name as stored, so that it stays within the world.
  const auto model = BMaxNameOf(script);
  if (model && host::Files::FindFile(*model)) {
    // The type is looked up by name because its id is needed twice, to find the item and to fill
    // the new stack. That stack carries the model's name, not the script's.
    const host::BlockType* type = Use<host::BlockTypes>().Find(kPhysicsModel);
    host::Item* physics = type ? Use<host::ItemClient>().GetItem(type->id) : nullptr;
    if (!physics) return false;
    host::ItemStack placed{.id = type->id};
    placed.SetTooltip(*model);
    return physics->TryCreate(placed, pos);
  }
  host::Confirm(L("还没有保存为BMAX文件，是否现在保存?"),
                [path = *found] { OpenZAZOvuEditor(path); });
  return false;
}

void ItemCAD::OnClickInHand(const host::ItemStack& stack) {
  if (Use<host::GameMode>().IsEditor()) OpenChangeFileDialog(stack);
}

host::ItemStack ItemCAD::PickItemFromPosition(host::BlockPos pos) const {
  const auto model = ModelFileAt(pos);
  const auto script = model ? ScriptNameOf(*model) : std::nullopt;
  // A placed model such as "house.bmax", without "cad." in its name, has no script and gives an
  // empty stack.
  if (!script) return {};
  host::ItemStack stack{.id = GetId()};
  stack.SetTooltip(*script);
  return stack;
}

void ItemCAD::OnSelect(const host::ItemStack&) {
  host::GameLogic::SetStatus(L("CAD文件保存为BMAX模型后，可右键点击场景创造"));
}

void ItemCAD::OnDeSelect() { host::GameLogic::SetStatus(""); }

void ItemCAD::DrawIcon(gui::Painter& painter, double width, double height,
                       const host::ItemStack* stack) const {
  constexpr double kLabelHeight = 14;
  // The icon itself is drawn first, so that the strip and the label lie on top of it.
  Item::DrawIcon(painter, width, height, stack);
  const std::string label = stack ? IconLabel(stack->GetTooltip()) : "";
  if (label.empty()) return;
  painter.SetPen(*gui::Color::Parse("#33333380"));
  painter.FillRect({0, 0, width, kLabelHeight});
  painter.SetPen(*gui::Color::Parse("#ffffff"));
  painter.SetFont({.size = 10});
  painter.DrawText({1, 0}, label);
}

std::shared_ptr<host::GameTask> ItemCAD::CreateTask(const host::ItemStack& stack) {
  return std::make_shared<EditCadTask>(stack);
}

void ItemCAD::OpenChangeFileDialog(const host::ItemStack& stack) {
  const std::string current = stack.GetTooltip();
  const int id = GetId();
  host::OpenFileDialog::Options options{
      .title = L("选择ZEM CAD文件"),
      .filters = {{L("ZEM CAD(*.cad.zem, bmax)"), "*.cad.zem;*.cad.bmax"},
                  {L("ZEM CAD(*.cad.zem)"), "*.cad.zem"}},
      .isSaveMode = true,
      .prompt = L("请输入ZEM CAD文件名"),
      .defaultText = current,
      .extraButton = host::OpenFileDialog::Options::Button{
          .text = L("展开"), .onClick = [id](const std::string& name) {
            // The item is found again by its id, so the callback holds neither this object nor the
            // stack that opened the dialog.
            host::ItemStack* held = HeldStack(id);
            auto* item = dynamic_cast<ItemCAD*>(Use<host::ItemClient>().GetItem(id));
            if (held && item) item->UnpackIntoWorld(*held, UnpackedModelName(name));
          }}};
  host::OpenFileDialog::ShowPage(std::move(options), [id, current](const fs::Path& path) {
    // A file in the world is stored relative to it; any other keeps its normalized path. Typing
    // "house" then ends as "house.cad.zem", and choosing "house.cad.bmax" gives the same name.
    const std::string entered =
        host::Files::RelativeToWorldPath(path).value_or(path.lexically_normal().string());
    const std::string chosen = ChosenScriptName(entered);
    host::ItemStack* held = HeldStack(id);
    if (chosen.empty() || chosen == current || !held) return;
    held->SetTooltip(chosen);
    // The tooltip is set before this call, because the task receives a copy of the stack as it is
    // now.
    RefreshTask(*held);
    if (!host::Files::FindFile(chosen)) OpenZAZOvuEditor(chosen);
  });
}

void ItemCAD::RefreshTask(const host::ItemStack& stack) {
  const auto task = std::dynamic_pointer_cast<EditCadTask>(Use<host::Inventory>().GetHandTask());
  if (!task) return;
  task->SetItemStack(stack);
  task->RefreshPage();
}

void ItemCAD::OpenEditor(const host::ItemStack& stack) {
  const std::string script = stack.GetTooltip();
  if (script.empty()) return OpenChangeFileDialog(stack);
  OpenZAZOvuEditor(script);
}

void ItemCAD::OpenZAZOvuEditor(std::string_view filename) {
  const std::string name = EditorScriptName(filename);
  // A script that is not found yet gets a path in the world directory, so the editor can start a
  // new file there.
  const std::string full = Found(name).value_or(host::GameLogic::GetWorldDirectory() + name);
  // The path is encoded because spaces or "&" in it would otherwise break the query of the
  // command.
  host::GameLogic::RunCommand(std::string(kEditorCommand) +
                              (name.empty() ? "" : url::Encode(full)));
}

std::optional<std::string> ItemCAD::GetBMAXFileName(const host::ItemStack& stack) {
  return BMaxNameOf(stack.GetTooltip());
}

}  // namespace tovimar::zazovu
