#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/gui/Color.h"
#include "engine/gui/Events.h"
#include "engine/runtime/Timer.h"
#include "engine/scene/Voxels.h"
#include "host/blocks/BlockPos.h"

namespace tovimar::scene {
struct Mesh;
}

namespace tovimar::host {

/// Where an entity is and how it is turned. A facing of 0 looks along +x; see scene::Heading.
struct Pose {
  /// Of its feet.
  math::Vec3 position{};
  double facing = 0;
  double rotationPitch = 0;
  /// Relative to the body.
  double rotationHeadYaw = 0;
  double rotationHeadPitch = 0;
};

/// One line of plain text over an entity's head.
struct HeadOnLine {
  std::string text;
  gui::Color color = gui::kWhite;
  int fontSize = 14;
  /// A short mark in front of the text.
  std::string badge;
  bool shadow = false;
  /// Drawn over every other label, whatever stands nearer.
  bool inFront = false;
  /// Where the text's panel begins, in pixels from the label's middle; without it the text is
  /// centred. The badge stands before it either way.
  std::optional<double> left;

  bool operator==(const HeadOnLine&) const = default;
};

namespace anim_id {
inline constexpr int kStand = 0;
inline constexpr int kWalk = 4;
inline constexpr int kRun = 5;
inline constexpr int kFly = 38;
}  // namespace anim_id

/// A figure that moves through the block world. It must be held by a shared_ptr; from Attach until
/// Destroy the EntityManager holds it too, draws it and calls FrameMove 30 times a second.
class Entity : public Object, public std::enable_shared_from_this<Entity> {
 public:
  /// Without an id it gets the next local one.
  explicit Entity(std::string name, std::optional<std::int64_t> entityId = {});

  std::int64_t GetEntityId() const { return entityId_; }
  void SetEntityId(std::int64_t entityId) { entityId_ = entityId; }
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  void Attach();
  /// Takes it out of the world. It lives at least until the present work has returned.
  void Destroy();
  bool IsAttached() const { return attached_; }

  // Place. Numbers that are not finite are ignored, since peers send them.
  const Pose& GetPose() const { return pose_; }
  const math::Vec3& GetPosition() const { return pose_.position; }
  void SetPosition(const math::Vec3& position);
  virtual void SetPositionAndRotation(const math::Vec3& position, double facing, double pitch);
  void SetFacing(double facing);
  void SetHeadRotation(double yaw, double pitch);
  BlockPos GetBlockPos() const;
  void SetBlockPos(BlockPos pos) { SetPosition(BottomOf(pos)); }
  virtual math::Box GetBounds() const;
  /// Where a ray from outside first meets what is drawn of it: by default its bounds. Absent when
  /// it misses, or starts inside.
  virtual std::optional<scene::Hit> Pick(const math::Ray& ray) const;

  // Looks.
  /// What it looks like when it is no avatar, in its own coordinates, which are placed as an
  /// avatar's; null for an avatar.
  virtual std::shared_ptr<const scene::Mesh> GetMesh() const { return nullptr; }
  const std::string& GetMainAssetPath() const { return asset_; }
  virtual void SetMainAssetPath(std::string file) { asset_ = std::move(file); }
  const std::string& GetSkin() const { return skin_; }
  virtual void SetSkin(std::string skin) { skin_ = std::move(skin); }
  double GetScaling() const { return scaling_; }
  virtual void SetScaling(double scaling);
  /// The animation that is shown.
  int GetPlayedAnimId() const { return playedAnimId_; }
  void PlayAnimId(int id) { playedAnimId_ = id; }
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsSkipPicking() const { return skipPicking_; }
  void SetSkipPicking(bool skip) { skipPicking_ = skip; }

  /// Whether its name is shown over it while it has no display of its own.
  virtual bool IsShowHeadOnDisplay() const { return true; }
  /// `lift`: pixels between the head and the display's lower edge.
  void SetHeadOnDisplay(std::vector<HeadOnLine> lines, double lift = 0) {
    headOn_ = std::move(lines);
    headOnLift_ = lift;
  }
  double GetHeadOnLift() const { return headOn_ ? headOnLift_ : 0; }
  /// From top to bottom: what it says, then its display or its name.
  std::vector<HeadOnLine> GetHeadOnLines() const;
  void Say(std::string text, Duration duration = 4s);
  /// As a command asks it: without a duration for the default's time, and `inFront` over every
  /// other label. Whether the text is shown.
  bool Say(std::string text, std::optional<Duration> duration, bool inFront);

  // Motion.
  double GetGravity() const { return gravity_; }
  void SetGravity(double gravity);
  double GetSpeedScale() const { return speedScale_; }
  void SetSpeedScale(double scale);
  /// Without it, CheckCollision leaves the entity inside blocks.
  void SetCheckCollision(bool check) { checkCollision_ = check; }
  /// Whether a solid block placed where it stands would shut it in, so that none may be.
  virtual bool KeepsBlocksOut() const { return true; }
  /// Where it wants to go in the coming frames; at most of length 1, and level unless it flies.
  void SetWalkDirection(const math::Vec3& direction) { walk_ = direction; }
  bool IsOnGround() const { return onGround_; }
  /// On the ground a leap; while flying a short climb, as long as a held jump key would give.
  void Jump();
  bool IsFlying() const { return flying_; }
  void ToggleFly(std::optional<bool> fly = {}) { flying_ = fly.value_or(!flying_); }
  /// Whether something other than this program moves it, such as a peer; then moving it here only
  /// fights the one that does.
  virtual bool IsControlledExternally() const { return false; }
  /// Moves it at once by that much, stopping at blocks axis by axis as its walk does.
  void MoveEntityByDisplacement(const math::Vec3& displacement);

  /// `deltaTime` is in seconds.
  virtual void FrameMove(double deltaTime);
  /// Walks, falls and gives way to the player if it can be pushed.
  void MoveEntity(double deltaTime);
  /// Lifts it out of blocks that it is stuck in.
  void CheckCollision();
  virtual bool CanBePushedBy(const Entity&) const { return false; }
  /// True keeps the host from handling the click.
  virtual bool OnClick(gui::MouseButton) { return false; }

 private:
  /// False when a block stopped it short.
  bool Advance(int axis, double distance);
  math::Vec3 PushFromPlayer() const;

  std::int64_t entityId_;
  std::string name_;
  bool attached_ = false;
  Pose pose_;

  std::string asset_;
  std::string skin_;
  double scaling_ = 1;
  int playedAnimId_ = anim_id::kStand;
  bool visible_ = true;
  bool skipPicking_ = false;
  std::optional<std::vector<HeadOnLine>> headOn_;
  double headOnLift_ = 0;
  std::string speech_;
  bool speechInFront_ = false;
  Timer speaking_;

  /// In blocks per second squared.
  double gravity_ = 26;
  double speedScale_ = 1;
  bool checkCollision_ = true;
  math::Vec3 walk_{};
  double verticalSpeed_ = 0;
  /// Seconds of climbing left from jumps made while flying.
  double climb_ = 0;
  bool onGround_ = false;
  bool flying_ = false;
};

}  // namespace tovimar::host
