/*
 * Draws the world in two stages. Compose collects what decides a picture into a Shot, which can be
 * compared with an earlier one, and Render turns a Shot into pixels. The Shot holds only version
 * numbers for blocks and selection; Render reads both as they are at that moment, so it should
 * follow Compose before either changes. Block changes arrive through a subscription that marks the
 * surface and raises blocksVersion_.
 */
#include "host/view/WorldPicture.h"

#include <cmath>

#include "engine/runtime/Time.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockTypes.h"
#include "host/entities/EntityManager.h"
#include "host/items/Inventory.h"
#include "host/view/GraphicsSettings.h"
#include "host/view/Manipulators.h"
#include "host/view/SelectionManager.h"

namespace tovimar::host {
namespace {

using math::Matrix4;
using math::Vec3;

constexpr double kViewDistance = 112;
/// A far plane further than the engine's own range would have every frame walk too many chunks.
constexpr double kNearestFarPlane = 16;
constexpr double kFurthestFarPlane = 420;

/// The engine's far plane where a mod has set one ("camera.FarPlane").
double ViewDistance() {
  const auto farPlane = Use<GraphicsSettings>().Get("camera", "FarPlane").ToNumber();
  // NaN must be caught here, because clamp would let it through. Other numbers are brought into
  // range: 5 becomes 16 and 1000 becomes 420.
  if (!farPlane || std::isnan(*farPlane)) return kViewDistance;
  return std::clamp(*farPlane, kNearestFarPlane, kFurthestFarPlane);
}

double SwingOf(const Entity& entity) {
  constexpr double kStride = 0.7;
  constexpr double kRadiansPerSecond = 11;
  const int animation = entity.GetPlayedAnimId();
  if (animation == anim_id::kFly) return kStride / 3;
  if (animation != anim_id::kWalk && animation != anim_id::kRun) return 0;
  const std::chrono::duration<double> now = Now().time_since_epoch();
  // The swing runs between -0.7 and 0.7, one cycle taking 2 * pi / 11, about 0.57 seconds. It
  // depends on the clock and is part of the Figure, so shots of someone walking keep differing and
  // the view is drawn again.
  return kStride * std::sin(now.count() * kRadiansPerSecond);
}

std::optional<scene::Rgb> HeldBy(const Entity& entity) {
  const auto* player = dynamic_cast<const EntityPlayer*>(&entity);
  // Entities that are not players hold nothing, and neither do players whose block has no known
  // type.
  const BlockType* type = player ? Use<BlockTypes>().Get(player->GetBlockInRightHand()) : nullptr;
  if (!type) return std::nullopt;
  // Peers tell what they hold, but not its data.
  const bool isOurs = player == Use<EntityManager>().GetPlayer().get();
  return type->GetBlockColorByData(isOurs ? Use<Inventory>().RightHand().blockData : 0xEEE);
}

Figure FigureOf(const Entity& entity) {
  const Pose& pose = entity.GetPose();
  // The matrices apply from left to right: scaling and turning happen about the model's own
  // origin, and only then is it moved into place.
  return {entity.GetMainAssetPath(),
          entity.GetSkin(),
          {SwingOf(entity), pose.rotationHeadYaw, pose.rotationHeadPitch, HeldBy(entity)},
          Matrix4::Scaling(Vec3(entity.GetScaling())) * Matrix4::RotationY(pose.facing) *
              Matrix4::Translation(pose.position),
          entity.GetMesh()};
}

/// A dark disc on whatever is under a figure.
void AddShadow(scene::Scene& scene, const Figure& figure) {
  constexpr double kFurthest = 12;
  constexpr int kSlices = 6;
  // Starts half a block above the figure's position, so that ground exactly level with it is still
  // hit.
  const math::Ray down{figure.placement.Row(3) + math::kAxisY * 0.5, -math::kAxisY};
  const auto ground = scene::Pick(Use<BlockEngine>(), down, kFurthest);
  if (!ground) return;

  // Stops just short of the surface, so the disc does not lie in the same plane as the block's
  // face and flicker.
  const Vec3 centre = down.At(ground->distance - 0.005);
  // Turning does not change the length of a row, so that length is the entity's scaling: at a
  // scaling of 2 the radius is 0.84.
  const double radius = 0.42 * glm::length(figure.placement.Row(0));
  const auto rim = [&](int step) {
    return centre + scene::Heading(step * math::kPi / kSlices) * radius;
  };
  // Fades with height: ground 6 blocks along the ray gives 0.125, and at 12 nothing is left.
  const auto opacity = static_cast<float>(0.25 * (1 - ground->distance / kFurthest));
  // The rim has 12 steps of pi / 6. Each four-cornered tint spans two of them from the centre, so
  // six tints close the circle.
  for (int step = 0; step < 2 * kSlices; step += 2) {
    scene.tints.push_back({{centre, rim(step), rim(step + 1), rim(step + 2)}, 0x102010, opacity});
  }
}

}  // namespace

// watching_ is declared last, so it is made after the surface and the counter that its callback
// uses, and destroyed before them.
WorldPicture::WorldPicture()
    : surface_(Use<BlockEngine>()),
      watching_(Use<BlockEngine>().changed.Connect([this](BlockPos pos) {
        surface_.Invalidate(pos);
        ++blocksVersion_;
      })) {}

Shot WorldPicture::Compose(const scene::Camera& camera, scene::Viewport size) const {
  constexpr double kTooClose = 0.4;
  Shot shot{.camera = camera,
            .size = size,
            .blocksVersion = blocksVersion_,
            .viewDistance = ViewDistance()};
  for (const auto& entity : Use<EntityManager>().GetEntities()) {
    // The bounds are grown by 0.4, so an entity is also left out when the eye is just outside it,
    // where it would fill the view.
    if (entity->IsVisible() &&
        glm::distance(entity->GetPosition(), camera.eye) < shot.viewDistance &&
        !scene::Grown(entity->GetBounds(), kTooClose).Contains(camera.eye)) {
      shot.figures.push_back(FigureOf(*entity));
    }
  }
  shot.handles = Use<Manipulators>().Draw();
  return shot;
}

void WorldPicture::Render(const Shot& shot, gui::Image& target) {
  scene::Scene scene{.voxels = &surface_, .sky = scene::Sky(), .viewDistance = shot.viewDistance};
  // This copies the cached tints, so the handles added further down do not end up in the cache.
  if (shot.selectionVersion) scene.tints = Highlights(*shot.selectionVersion);
  for (const Figure& figure : shot.figures) {
    // A mesh of the entity's own replaces the avatar, and such a figure gets no shadow.
    if (figure.mesh) {
      scene.models.push_back({figure.mesh, figure.placement});
      continue;
    }
    scene.models.push_back({std::make_shared<scene::Mesh>(PlayerAssetFile::BuildAvatar(
                                figure.asset, figure.posture, figure.skin)),
                            figure.placement});
    AddShadow(scene, figure);
  }
  scene.tints.insert(scene.tints.end(), shot.handles.begin(), shot.handles.end());
  if (shot.hovered) {
    scene.AddTintedBox(*shot.hovered, 0xFFFFFF, 0.22F);
    scene.AddOutline(*shot.hovered, 0.03, 0x111827, 0.75F);
  }

  // The image is replaced only when the size differs; otherwise its memory is used again.
  if (scene::Viewport{target.Width(), target.Height()} != shot.size) {
    target = gui::Image(shot.size.width, shot.size.height);
  }
  renderer_.Render(scene, shot.camera, target);
}

const std::vector<scene::Tint>& WorldPicture::Highlights(std::size_t selectionVersion) {
  // The block version belongs to the key because which faces are marked depends on the solid
  // blocks around them. Before the first call the key is empty and matches nothing.
  if (highlightsFor_ == std::pair(selectionVersion, blocksVersion_)) return highlights_;
  highlightsFor_ = {selectionVersion, blocksVersion_};

  const BlockEngine& blocks = Use<BlockEngine>();
  scene::Scene marks;
  for (const auto& [number, group] : Use<SelectionManager>().GetGroups()) {
    const scene::Rgb colour = number == SelectionManager::kSelection ? 0xBFE9FF : 0xFFD43B;
    math::Box bounds;
    for (const BlockPos pos : group) {
      bounds.Extend(scene::BoxOf(pos));
      for (const Side side : scene::kSides) {
        const BlockPos next = GetBlockIndexBySide(pos, side);
        // Faces against a solid block or a member of the same group are left out: two selected
        // blocks side by side in the open get 10 marked faces, not 12.
        if (blocks.IsSolid(next) || group.contains(next)) continue;
        marks.AddTintedFace(scene::BoxOf(pos), side, colour, 0.4F);
      }
    }
    // One outline goes round the whole selection, gaps included. An empty group has no bounds to
    // outline.
    if (number == SelectionManager::kSelection && !group.empty()) {
      marks.AddOutline(scene::Grown(bounds, 0.01), 0.07, 0x0EA5E9, 1);
    }
  }
  // The reference stays good until a later call rebuilds the list.
  return highlights_ = std::move(marks.tints);
}

}  // namespace tovimar::host
