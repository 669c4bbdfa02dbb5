/*
 * Shows a block model as one entity, and keeps the list of placed ones for the world to save and
 * load. SetModelFile turns the rows of a file into boxes about the model's own origin and a mesh
 * of the same boxes; Pick tests the boxes, GetBounds takes the mesh, and Placement relates both to
 * the world. The editor page sets scale and facing through SetAttribute, which emits its signal
 * and marks an attached model's world as modified only for a real change. LoadPlaced clears that
 * shared mark at its end.
 */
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

/// The blocks as boxes, moved so that they stand on the origin and are centred on it; a small box
/// for a model without blocks.
std::vector<math::Box> BoxesOf(const std::vector<BlockRow>& rows) {
  if (rows.empty()) return {math::Box::Around({0, 0.25, 0}, math::Vec3(0.25))};
  math::Box bounds;
  for (const BlockRow& row : rows) bounds.Extend(scene::BoxOf(row.pos));
  const math::Vec3 centre = bounds.Center();
  // Bounds from x 4 to 6 and y 10 to 12 have their centre at x 5, so the offset is -5 and -10 and
  // the boxes end up from -1 to 1 and from 0 to 2.
  const math::Vec3 offset{-centre.x, -bounds.min.y, -centre.z};
  std::vector<math::Box> boxes;
  boxes.reserve(rows.size());
  for (const BlockRow& row : rows) boxes.push_back(scene::Moved(scene::BoxOf(row.pos), offset));
  return boxes;
}

// Box `i` takes its colour from row `i`, so both lists must keep the same order. Without rows
// there is still one box, hence the check of `i` before a row is read; a block whose id has no
// type gets a colour of its own.
std::shared_ptr<const scene::Mesh> MeshOf(const std::vector<BlockRow>& rows,
                                          const std::vector<math::Box>& boxes) {
  auto mesh = std::make_shared<scene::Mesh>();
  BlockTypes& types = Use<BlockTypes>();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const BlockType* type = i < rows.size() ? types.Get(rows[i].block.id) : nullptr;
    const scene::Rgb colour = rows.empty() ? 0x8E6BD8
                              : type       ? type->GetBlockColorByData(rows[i].block.data)
                                           : 0xC77DD9;
    mesh->AddBox(boxes[i], colour);
  }
  return mesh;
}

/// The side of the world's cells that a side of a turned model faces most.
scene::Side WorldSide(scene::Side own, const math::Matrix4& placement) {
  math::Vec3 normal{};
  normal[scene::AxisOf(own)] = scene::IsPositive(own) ? 1 : -1;
  const math::Vec3 turned = placement.TransformDirection(normal);
  // A uniform scale changes all three components alike, so they can be compared without a unit
  // length. The +x normal turned by 30 degrees measures about 0.87 along x and 0.5 along z, and
  // stays an x side; on a tie the earlier axis wins.
  int axis = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::abs(turned[i]) > std::abs(turned[axis])) axis = i;
  }
  return scene::SideFacing(axis, turned[axis] > 0);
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
  // Calling an empty std::function throws, so a missing reader is turned into a failure here.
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
    // A record without a facing or a scale is still placed, with 0 and 1; only the file and the
    // three coordinates are required.
    model->SetPositionAndRotation({*x, *y, *z}, each["facing"].ToNumber().value_or(0), 0);
    model->SetScaling(each["scale"].ToNumber().value_or(1));
    model->Attach();
  }
  // Cleared last, so that nothing done while loading counts as a change. A list that cannot be
  // read returns earlier and leaves the mark alone.
  Use<BlockModelFiles>().modified = false;
}

EntityBlockModel::EntityBlockModel(std::string modelFile) : Entity("BlockModel") {
  SetGravity(0);
  SetCheckCollision(false);
  // Sets `mesh_` whatever the file gives, which GetBounds relies on when it dereferences it.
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
  // On failure the rows are empty and BoxesOf gives its small box, yet `file_` keeps the name and
  // SavePlaced still writes it.
  const std::vector<BlockRow> read = rows.ValueOr({});
  blocks_ = BoxesOf(read);
  mesh_ = MeshOf(read, blocks_);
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
  // Comparing the outcome, not the request, leaves out values of the wrong kind and ones already
  // set: they neither mark the world nor emit.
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
  // The facing is shown in whole degrees: 0.5 radians is about 28.6 and appears as 29, which the
  // save handler turns back into about 0.506.
  page->SetValues({{"model_file", file_},
                   {"model_scale", fmt::format("{:g}", GetScaling())},
                   {"model_facing", fmt::format("{:g}", std::round(GetPose().facing * kDegrees))},
                   {"error", ""}});
  page->SetDefaultButton("save");
  // Held weakly, so that an open page does not keep a removed model alive; once it is gone, saving
  // just closes the page.
  const std::weak_ptr<Entity> weak = shared_from_this();
  page->On("save", [page, weak] {
    const auto alive = std::static_pointer_cast<EntityBlockModel>(weak.lock());
    if (!alive) return page->CloseWindow();
    const auto scale = text::ParseNumber(page->GetText("model_scale"));
    const auto facing = text::ParseNumber(page->GetText("model_facing"));
    // Checked before BeginEdit, so wrong input changes nothing, announces no edit and leaves the
    // page open.
    if (!scale || *scale <= 0 || !facing) {
      return page->SetValue("error", L("请输入大于零的缩放和以度为单位的朝向"));
    }
    alive->BeginEdit();
    // Compared first, because SetModelFile reads the file and marks the world even when the name
    // is the same.
    if (const std::string file = page->GetText("model_file"); file != alive->GetModelFile()) {
      alive->SetModelFile(file);
    }
    alive->SetAttribute(kScale, *scale);
    alive->SetAttribute(kYaw, *facing / kDegrees);
    alive->EndEdit();
    page->CloseWindow();
  });
}

// Applied from left to right: scaled and turned about its own origin, and only then moved. Moving
// first would swing the position around the world's origin.
math::Matrix4 EntityBlockModel::Placement() const {
  return math::Matrix4::Scaling(math::Vec3(GetScaling())) *
         math::Matrix4::RotationY(GetPose().facing) * math::Matrix4::Translation(GetPosition());
}

std::optional<scene::Hit> EntityBlockModel::Pick(const math::Ray& ray) const {
  // From within, nothing of it is drawn, and a click reaches what is seen through it.
  if (!Entity::Pick(ray)) return std::nullopt;
  const math::Matrix4 placement = Placement();
  const auto back = placement.Inverse();
  // A scale of zero has no inverse, and such a model cannot be hit.
  if (!back) return std::nullopt;
  // In its own coordinates the ray goes as far for each step along it as in the world's.
  const math::Ray own{back->TransformPoint(ray.origin), back->TransformDirection(ray.direction)};
  std::optional<scene::Hit> nearest;
  for (const math::Box& block : blocks_) {
    // At scale 2 a world direction of length 1 becomes 0.5 here, so a block 3 units off in own
    // coordinates gives distance 6, as in the world. Distances can therefore be compared and
    // returned as they are.
    const auto hit = scene::Intersect(own, block);
    if (hit && (!nearest || hit->distance < nearest->distance)) nearest = hit;
  }
  if (nearest) nearest->side = WorldSide(nearest->side, placement);
  return nearest;
}

math::Box EntityBlockModel::GetBounds() const {
  const math::Box own = mesh_->Bounds();
  const math::Matrix4 placement = Placement();
  math::Box bounds;
  // A turned box no longer lies along the axes, so all eight corners count: a base from -1 to 1,
  // turned by 45 degrees, reaches about 1.41 each way.
  for (int corner = 0; corner < 8; ++corner) {
    bounds.Extend(placement.TransformPoint(own.Corner(corner)));
  }
  return bounds;
}

}  // namespace tovimar::host
