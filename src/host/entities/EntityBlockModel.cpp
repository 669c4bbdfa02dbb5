#include "host/entities/EntityBlockModel.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/TableNotation.h"
#include "engine/scene/Mesh.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Events.h"
#include "host/core/Translation.h"
#include "host/entities/EntityManager.h"
#include "host/ui/PageManager.h"
#include "host/world/Files.h"
#include "host/world/Game.h"

namespace tovimar::host {
namespace {

constexpr std::string_view kTag = "EntityBlockModel";
constexpr double kDegrees = 180 / math::kPi;

/// The blocks as boxes, moved so that they stand on the origin and are centred on it.
std::shared_ptr<const scene::Mesh> MeshOf(const std::vector<BlockRow>& rows) {
  auto mesh = std::make_shared<scene::Mesh>();
  if (rows.empty()) {
    mesh->AddBox(math::Box::Around({0, 0.25, 0}, math::Vec3(0.25)), 0x8E6BD8);
    return mesh;
  }
  math::Box bounds;
  for (const BlockRow& row : rows) bounds.Extend(scene::BoxOf(row.pos));
  const math::Vec3 centre = bounds.Center();
  const math::Vec3 offset{-centre.x, -bounds.min.y, -centre.z};
  BlockTypes& types = Use<BlockTypes>();
  for (const BlockRow& row : rows) {
    const BlockType* type = types.Get(row.block.id);
    const scene::Rgb colour = type ? type->GetBlockColorByData(row.block.data) : 0xC77DD9;
    mesh->AddBox(scene::Moved(scene::BoxOf(row.pos), offset), colour);
  }
  return mesh;
}

std::optional<math::Vec3> PointOf(const Value& value) {
  const List* numbers = value.AsList();
  if (!numbers || numbers->size() != 3) return std::nullopt;
  math::Vec3 point;
  for (int axis = 0; axis < 3; ++axis) {
    const auto number = (*numbers)[axis].ToNumber();
    if (!number) return std::nullopt;
    point[axis] = *number;
  }
  return point;
}

}  // namespace

Result<std::vector<BlockRow>> BlockModelFiles::Read(std::string_view name) const {
  if (!reader) return Fail("no reader of block models is installed");
  const auto path = Files::FindFile(name);
  if (!path) return Fail("{} does not exist", name);
  return reader(*path);
}

std::string BlockModelFiles::SavePlaced() {
  List placed;
  for (const auto& entity : Use<EntityManager>().GetEntities()) {
    const auto* model = dynamic_cast<const EntityBlockModel*>(entity.get());
    if (!model) continue;
    const math::Vec3& at = model->GetPosition();
    placed.push_back(Record{{"file", model->GetModelFile()},
                            {"x", at.x},
                            {"y", at.y},
                            {"z", at.z},
                            {"facing", model->GetPose().facing},
                            {"scale", model->GetScaling()}});
  }
  return notation::Write(placed);
}

void BlockModelFiles::LoadPlaced(std::string_view saved) {
  const auto placed = notation::Parse(saved);
  if (!placed || !placed->IsList()) {
    log::Warn(kTag, "the placed models cannot be read: {}", placed ? "no list" : placed.Message());
    return;
  }
  for (const Value& each : placed->Items()) {
    const auto x = each["x"].ToNumber();
    const auto y = each["y"].ToNumber();
    const auto z = each["z"].ToNumber();
    const std::string file = each["file"].TextOr();
    if (file.empty() || !x || !y || !z) {
      log::Warn(kTag, "a placed model without a file or a place is left out");
      continue;
    }
    const auto model = std::make_shared<EntityBlockModel>(file);
    model->SetPositionAndRotation({*x, *y, *z}, each["facing"].ToNumber().value_or(0), 0);
    model->SetScaling(each["scale"].ToNumber().value_or(1));
    model->Attach();
  }
  Use<BlockModelFiles>().modified = false;
}

EntityBlockModel::EntityBlockModel(std::string modelFile) : Entity("BlockModel") {
  SetGravity(0);
  SetCheckCollision(false);
  SetModelFile(std::move(modelFile));
}

void EntityBlockModel::Place() {
  Attach();
  Use<BlockModelFiles>().modified = true;
}

void EntityBlockModel::Remove() {
  Destroy();
  Use<BlockModelFiles>().modified = true;
}

void EntityBlockModel::SetModelFile(std::string modelFile) {
  if (IsAttached()) Use<BlockModelFiles>().modified = true;
  file_ = std::move(modelFile);
  auto rows = Use<BlockModelFiles>().Read(file_);
  if (!rows) log::Warn(kTag, "{}", rows.Message());
  mesh_ = MeshOf(rows.ValueOr({}));
}

bool EntityBlockModel::HasAttribute(std::string_view name) const {
  return name == kPosition || name == kScale || name == kYaw;
}

Value EntityBlockModel::GetAttribute(std::string_view name) const {
  if (name == kPosition) {
    const math::Vec3& at = GetPosition();
    return List{at.x, at.y, at.z};
  }
  if (name == kScale) return GetScaling();
  if (name == kYaw) return GetPose().facing;
  return {};
}

void EntityBlockModel::SetAttribute(std::string_view name, const Value& value) {
  const Pose before = GetPose();
  const double scaling = GetScaling();
  if (name == kPosition) {
    if (const auto at = PointOf(value)) SetPosition(*at);
  } else if (name == kScale) {
    if (const auto factor = value.ToNumber()) SetScaling(*factor);
  } else if (name == kYaw) {
    if (const auto yaw = value.ToNumber()) SetFacing(*yaw);
  } else {
    return;
  }
  const Pose& after = GetPose();
  if (after.position != before.position || after.facing != before.facing ||
      GetScaling() != scaling) {
    if (IsAttached()) Use<BlockModelFiles>().modified = true;
    attributeChanged.Emit(name);
  }
}

void EntityBlockModel::BeginEdit() { AnnounceEdit(true); }
void EntityBlockModel::EndEdit() { AnnounceEdit(false); }

void EntityBlockModel::AnnounceEdit(bool isBegin) {
  Use<Events>().DispatchEvent(
      kOnEditEntity, Record{{"entity", std::static_pointer_cast<Entity>(shared_from_this())},
                            {"isBegin", isBegin}});
}

void EntityBlockModel::OpenEditor(std::string_view kind) {
  if (kind != "entity") return;
  PageParams params =
      PageParams::Centered("host/EntityBlockModel.html", "EntityBlockModel", 460, 380);
  params.enableEscKey = true;
  const auto page = Use<Game>().ShowWorldPage(std::move(params));
  page->SetValues({{"model_file", file_},
                   {"model_scale", fmt::format("{:g}", GetScaling())},
                   {"model_facing", fmt::format("{:g}", std::round(GetPose().facing * kDegrees))},
                   {"error", ""}});
  page->SetDefaultButton("save");
  const std::weak_ptr<Entity> weak = shared_from_this();
  page->On("save", [page, weak] {
    const auto alive = std::static_pointer_cast<EntityBlockModel>(weak.lock());
    if (!alive) return page->CloseWindow();
    const auto scale = text::ParseNumber(page->GetText("model_scale"));
    const auto facing = text::ParseNumber(page->GetText("model_facing"));
    if (!scale || *scale <= 0 || !facing) {
      return page->SetValue("error", L("请输入大于零的缩放和以度为单位的朝向"));
    }
    alive->BeginEdit();
    if (const std::string file = page->GetText("model_file"); file != alive->GetModelFile()) {
      alive->SetModelFile(file);
    }
    alive->SetAttribute(kScale, *scale);
    alive->SetAttribute(kYaw, *facing / kDegrees);
    alive->EndEdit();
    page->CloseWindow();
  });
}

math::Box EntityBlockModel::GetBounds() const {
  const math::Box own = mesh_->Bounds();
  const math::Matrix4 placement = math::Matrix4::Scaling(math::Vec3(GetScaling())) *
                                  math::Matrix4::RotationY(GetPose().facing) *
                                  math::Matrix4::Translation(GetPosition());
  math::Box bounds;
  for (int corner = 0; corner < 8; ++corner) {
    bounds.Extend(placement.TransformPoint(own.Corner(corner)));
  }
  return bounds;
}

}  // namespace tovimar::host
