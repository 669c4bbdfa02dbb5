#include "host/items/ItemBlockModel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "host/blocks/UndoManager.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/entities/EntityBlockModel.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/world/Files.h"

namespace tovimar::host {
namespace {

constexpr std::string_view kTag = "ItemBlockModel";

}  // namespace

bool ItemBlockModel::TryCreate(const ItemStack& stack, BlockPos pos) {
  if (stack.count <= 0 || !CanPlaceOnSide(pos)) return false;
  const std::string file = stack.GetTooltip();
  if (file.empty() || !Files::FindFile(file)) return false;
  const auto model = std::make_shared<EntityBlockModel>(file);
  model->SetBlockPos(pos);
  // Clicks from within a model reach through it, but one placed around a player would hide what
  // the player stands among; the model is saved and synced, so another member is kept out too.
  const EntityManager& entities = Use<EntityManager>();
  const math::Box bounds = model->GetBounds();
  const auto encloses = [&](const std::shared_ptr<Entity>& entity) {
    return entity && entity->IsVisible() && dynamic_cast<const EntityPlayer*>(entity.get()) &&
           bounds.Intersects(entity->GetBounds());
  };
  if (encloses(entities.GetPlayer())) {
    GameLogic::AddBBS(L("模型会把你围在里面：请离远一些再放"));
    return false;
  }
  if (std::ranges::any_of(entities.GetEntities(), encloses)) {
    GameLogic::AddBBS(L("模型会把别的玩家围在里面：请换个地方再放"));
    return false;
  }
  model->Place();
  Use<UndoManager>().Add([model] { model->Remove(); }, [model] { model->Place(); });
  return true;
}

bool ItemBlockModel::CompareItems(const ItemStack& left, const ItemStack& right) const {
  return Item::CompareItems(left, right) && left.GetTooltip() == right.GetTooltip();
}

bool ItemBlockModel::UnpackIntoWorld(const ItemStack&, std::string_view filename) const {
  const auto rows = Use<BlockModelFiles>().Read(filename);
  if (!rows) {
    log::Warn(kTag, "{}", rows.Message());
    return false;
  }
  const auto& player = Use<EntityManager>().GetPlayer();
  if (!player || rows->empty()) return false;
  BlockPos low = rows->front().pos;
  BlockPos high = low;
  for (const BlockRow& row : *rows) {
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], row.pos[axis]);
      high[axis] = std::max(high[axis], row.pos[axis]);
    }
  }
  // On the ground that the player stands on, two cells ahead along the way that the player faces
  // most and centred across it, so that it begins before the player whichever way that is.
  const math::Vec3 heading = scene::Heading(player->GetPose().facing);
  const int forward = std::abs(heading.x) >= std::abs(heading.z) ? 0 : 2;
  const int across = 2 - forward;
  const BlockPos feet = player->GetBlockPos();
  BlockPos at = feet;
  const int length = high[forward] - low[forward];
  at[forward] = heading[forward] > 0 ? feet[forward] + 2 : feet[forward] - 2 - length;
  at[across] = feet[across] - (high[across] - low[across]) / 2;
  std::vector<BlockRow> placed;
  placed.reserve(rows->size());
  for (const BlockRow& row : *rows)
    placed.push_back({row.pos - low + at, row.block, row.entityData});
  return Use<UndoManager>().Apply(placed);
}

}  // namespace tovimar::host
