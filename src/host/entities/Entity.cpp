/*
 * Moves box-shaped bodies among solid blocks and keeps their pose, speech and place in the
 * EntityManager. A frame goes through MoveEntity, which frees a stuck body, settles the vertical
 * speed, then advances along x, z and y in turn. Advance asks Sweep how far the way is free, and
 * the outcome along y decides onGround_ for the next frame. Jump only sets a speed or a climbing
 * time, which the frames then use up.
 */
#include "host/entities/Entity.h"

#include <algorithm>
#include <cmath>

#include "host/blocks/BlockEngine.h"
#include "host/entities/EntityManager.h"
#include "host/entities/PlayerAssetFile.h"

namespace tovimar::host {
namespace {

constexpr double kHalfWidth = 0.3;
constexpr double kHeight = 1.8;
// In blocks per second.
constexpr double kWalkSpeed = 5;
constexpr double kFlySpeed = 10;
constexpr double kJumpSpeed = 9;
constexpr double kTopFallSpeed = 45;
constexpr double kPushSpeed = 2;
/// A body that is this close to a block touches it without being in it.
constexpr double kSkin = 1e-4;

void AssignWithin(double& target, double value, double low, double high) {
  // The finite test has to come first, since std::clamp lets a NaN through.
  if (std::isfinite(value)) target = std::clamp(value, low, high);
}

void AssignAngle(double& target, double angle) {
  if (std::isfinite(angle)) target = angle;
}

bool HitsBlocks(const math::Box& body) {
  const BlockEngine& blocks = Use<BlockEngine>();
  bool hits = false;
  // The box is shrunk by kSkin on every side, so a body resting exactly on a block's face does not
  // count as hitting it.
  scene::ForEachCell(BlockPos::Containing(body.min + kSkin), BlockPos::Containing(body.max - kSkin),
                     [&](BlockPos pos) { hits = hits || blocks.IsSolid(pos); });
  return hits;
}

/// How much of `distance` a body can go along an axis before a block stops it.
double Sweep(math::Box body, int axis, double distance) {
  // Going backwards, the edge is negated, so one loop serves both directions. With a leading side
  // at 2.3 and a distance of 1, the first free is 0.7 and the cell from 3 to 4 is tested; if it is
  // solid, 0.7 is returned.
  const double direction = distance > 0 ? 1 : -1;
  // The two skins taken off before rounding up make a side that is slightly past a face still test
  // that block. Then free is slightly negative and moves the body back to the face.
  const double edge = direction * (distance > 0 ? body.max : body.min)[axis];
  // The body meets new blocks only when its leading side passes a whole coordinate.
  for (double free = std::ceil(edge - 2 * kSkin) - edge; free < std::abs(distance); ++free) {
    body.min[axis] = body.max[axis] = direction * (edge + free + 0.5);
    math::Vec3 thickness{};
    thickness[axis] = 0.25;
    if (HitsBlocks({body.min - thickness, body.max + thickness})) return direction * free;
  }
  return distance;
}

}  // namespace

Entity::Entity(std::string name, std::optional<std::int64_t> entityId)
    : entityId_(entityId ? *entityId : Use<EntityManager>().nextId_++),
      name_(std::move(name)),
      asset_(PlayerAssetFile::kDefaultFile) {}

void Entity::Attach() {
  if (!std::exchange(attached_, true)) Use<EntityManager>().entities_.push_back(shared_from_this());
}

void Entity::Destroy() {
  if (!std::exchange(attached_, false)) return;
  // Holds the entity while the manager drops its references; otherwise the erase could destroy it
  // inside its own method.
  const auto self = shared_from_this();
  DestroyLater(self);
  EntityManager& manager = Use<EntityManager>();
  std::erase(manager.entities_, self);
  if (manager.player_ == self) manager.player_.reset();
}

void Entity::SetPosition(const math::Vec3& position) {
  if (!math::IsFinite(position)) return;
  constexpr double kFarAway = 1e6;
  pose_.position = glm::clamp(position, -kFarAway, kFarAway);
  // Without this, speed gathered in a fall would carry on at the new place.
  verticalSpeed_ = 0;
}

void Entity::SetPositionAndRotation(const math::Vec3& position, double facing, double pitch) {
  SetPosition(position);
  SetFacing(facing);
  AssignAngle(pose_.rotationPitch, pitch);
}

void Entity::SetFacing(double facing) { AssignAngle(pose_.facing, facing); }

void Entity::SetHeadRotation(double yaw, double pitch) {
  AssignAngle(pose_.rotationHeadYaw, yaw);
  AssignAngle(pose_.rotationHeadPitch, pitch);
}

BlockPos Entity::GetBlockPos() const {
  // The small lift makes feet at 4.99995, just under a face through rounding, count as standing in
  // block 5.
  return BlockPos::Containing(pose_.position + math::kAxisY * kSkin);
}

math::Box Entity::GetBounds() const {
  return {pose_.position - math::Vec3(kHalfWidth, 0, kHalfWidth) * scaling_,
          pose_.position + math::Vec3(kHalfWidth, kHeight, kHalfWidth) * scaling_};
}

std::optional<scene::Hit> Entity::Pick(const math::Ray& ray) const {
  return scene::Intersect(ray, GetBounds());
}

void Entity::SetScaling(double scaling) { AssignWithin(scaling_, scaling, 0.1, 10); }

void Entity::SetGravity(double gravity) { AssignWithin(gravity_, gravity, 0, 200); }

void Entity::SetSpeedScale(double scale) { AssignWithin(speedScale_, scale, 0, 20); }

std::vector<HeadOnLine> Entity::GetHeadOnLines() const {
  constexpr gui::Color kSpeechColor = gui::Color::Rgb(0xFFE066);
  std::vector<HeadOnLine> lines;
  if (speaking_.IsActive()) {
    lines.push_back({.text = speech_, .color = kSpeechColor, .inFront = speechInFront_});
  }
  // A display that is set but empty still hides the name; only an entity without one falls back to
  // it.
  if (headOn_) {
    lines.insert(lines.end(), headOn_->begin(), headOn_->end());
  } else if (IsShowHeadOnDisplay()) {
    lines.push_back({name_});
  }
  // An empty row keeps its place among others, so that a display has the height its mod chose.
  if (std::ranges::all_of(lines, [](const HeadOnLine& line) { return line.text.empty(); }))
    lines.clear();
  return lines;
}

void Entity::Say(std::string text, Duration duration) { Say(std::move(text), duration, false); }

bool Entity::Say(std::string text, std::optional<Duration> duration, bool inFront) {
  constexpr Duration kSpeechTime = 4s;
  speech_ = std::move(text);
  speechInFront_ = inFront;
  speaking_ = Timer::After(duration.value_or(kSpeechTime), [this] { speech_.clear(); });
  return true;
}

void Entity::Jump() {
  constexpr double kClimbPerJump = 0.1;
  if (flying_) {
    // At the normal speed scale, 0.1 seconds at 10 blocks a second climbs about one block.
    climb_ = kClimbPerJump;
  } else {
    // With the default gravity at 30 frames a second this rises about 1.4 blocks, enough for a
    // step of one block but not of two.
    verticalSpeed_ = kJumpSpeed;
  }
}

void Entity::FrameMove(double deltaTime) { MoveEntity(deltaTime); }

void Entity::MoveEntity(double deltaTime) {
  // Must come before the moves, because Sweep looks only at blocks ahead of the leading side and
  // would miss those the body is already in.
  CheckCollision();
  if (flying_) {
    // A held jump key already climbs through the walk.
    verticalSpeed_ = climb_ > 0 && walk_.y <= 0 ? kFlySpeed * speedScale_ : 0;
    climb_ = std::max(climb_ - deltaTime, 0.0);
  } else {
    climb_ = 0;
    // Gravity also pulls on a standing body, and being stopped by the floor each frame is what
    // keeps onGround_ true. With a gravity of 0, a resting body counts as off the ground.
    verticalSpeed_ = std::max(verticalSpeed_ - gravity_ * deltaTime, -kTopFallSpeed);
  }
  const math::Vec3 velocity = walk_ * ((flying_ ? kFlySpeed : kWalkSpeed) * speedScale_) +
                              math::kAxisY * verticalSpeed_ + PushFromPlayer();
  const math::Vec3 step = velocity * deltaTime;

  for (const int axis : {0, 2}) {
    // When blocked on the ground, the body is tried one block higher and a step further, and jumps
    // if it fits there. The velocity is already worked out, so the leap starts with the next
    // frame.
    if (Advance(axis, step[axis]) || !onGround_) continue;
    math::Vec3 ontoStep = math::kAxisY;
    ontoStep[axis] = step[axis];
    if (!HitsBlocks(scene::Moved(GetBounds(), ontoStep))) Jump();
  }
  const bool stopped = !Advance(1, step.y);
  // A ceiling stops the body too, so only a downward stop counts as ground.
  onGround_ = stopped && step.y < 0;
  // A jump onto a step that began in this very frame is kept.
  if (stopped && verticalSpeed_ * step.y > 0) verticalSpeed_ = 0;

  const bool walks = walk_.x != 0 || walk_.z != 0;
  // Chosen anew on each call, so an animation from PlayAnimId lasts only until the next
  // MoveEntity.
  playedAnimId_ = flying_ ? anim_id::kFly : walks ? anim_id::kWalk : anim_id::kStand;
}

void Entity::MoveEntityByDisplacement(const math::Vec3& displacement) {
  if (!math::IsFinite(displacement)) return;
  for (const int axis : {0, 2, 1}) Advance(axis, displacement[axis]);
}

bool Entity::Advance(int axis, double distance) {
  // Sweep would take 0 for a backward move and could nudge a body that touches a block.
  if (distance == 0) return true;
  const double free = Sweep(GetBounds(), axis, distance);
  pose_.position[axis] += free;
  // The exact comparison works because Sweep returns the distance itself when nothing is in the
  // way.
  return free == distance;
}

void Entity::CheckCollision() {
  // Rises to the next whole height, such as from 5.4 to 6, so a deeply stuck body needs several
  // calls.
  if (checkCollision_ && HitsBlocks(GetBounds())) pose_.position.y = GetBlockPos().y + 1;
}

math::Vec3 Entity::PushFromPlayer() const {
  const auto& player = Use<EntityManager>().GetPlayer();
  if (!player || player.get() == this || !CanBePushedBy(*player) ||
      !GetBounds().Intersects(player->GetBounds())) {
    return {};
  }
  // Flattening leaves out the height difference, so the push is level and points away from the
  // player.
  return math::Lift(math::Unit(math::Flatten(pose_.position - player->GetPosition()))) * kPushSpeed;
}

}  // namespace tovimar::host
