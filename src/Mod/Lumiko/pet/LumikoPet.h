#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "host/entities/EntityPlayer.h"

namespace tovimar::lumiko {

/// A pet that follows a player's figure: it walks after its owner, jumps to the owner when left
/// behind and may say a poem. It carries its owner's entity id. It is drawn with the entities, but
/// its owner ticks it (`OnLivingUpdate`), so it never moves on its own and stops with its owner.
class LumikoPet : public host::EntityPlayer {
 public:
  struct Skin {
    std::string path;
    double scale = 1;
  };
  using SkinList = std::map<std::int64_t, Skin>;

  /// The squirrel, shown for an id that the list lacks.
  static constexpr std::int64_t kFallbackSkin = 310034;
  /// Squared distances in blocks: up to the first it stands, up to the second it walks.
  static constexpr double kStandWithin = 4;
  static constexpr double kWalkWithin = 36;
  static constexpr int kWalkFrames = 20;
  static constexpr std::int64_t kSpeechPause = 6;

  LumikoPet();

  /// The pet ids of the state, with their models; `UpdateScale` extends it.
  static SkinList& GetSkinList();
  static const std::array<std::string_view, 16>& Talks();
  /// The main player's pet: `Use<MainPet>().pet`.
  struct MainPet {
    std::shared_ptr<LumikoPet> pet;
  };

  /// Makes one at the spawn point, attached; `world` is a token of its owner's shared world.
  static std::shared_ptr<LumikoPet> Create(std::weak_ptr<const void> world, std::int64_t entityId,
                                           const std::shared_ptr<host::Entity>& owner,
                                           std::int64_t skinId);
  /// `petInfo` is a record of the service's pet list: `id`, `pet_path`, `size_percent`.
  static void UpdateScale(const Value& petInfo);

  void SetOwnerEntity(const std::shared_ptr<host::Entity>& owner) { owner_ = owner; }
  std::shared_ptr<host::Entity> GetOwnerEntity() const { return owner_.lock(); }
  bool IsInWorld(const std::shared_ptr<const void>& world) const;
  void SetPetSKin(std::int64_t skinId);
  std::int64_t GetSkinIdNumber() const { return skinId_; }

  bool IsShowHeadOnDisplay() const override { return true; }
  void UpdateDisplayName(const std::string& text);
  void SetPositionAndRotation2(const math::Vec3& position, std::optional<double> facing,
                               std::optional<double> pitch, std::optional<int> frames);
  void SetTargetHeadRotation(double yaw, double pitch, std::optional<int> frames);
  int GetMoveFrames() const { return moveFrames_; }
  void UpdateEntityActionState();
  /// One step of the pet, called by its owner.
  void OnLivingUpdate();
  /// Squared; 0 without an owner.
  double GetOwnerDistance() const;
  void EnableSpeek(bool flag) { speech_ = flag; }

  /// The owner moves it.
  void FrameMove(double) override {}

 private:
  void Follow();
  void Speak();

  std::weak_ptr<host::Entity> owner_;
  std::weak_ptr<const void> world_;
  std::int64_t skinId_ = 0;
  bool speech_ = false;
  std::int64_t lastSpeech_ = 0;
  math::Vec3 target_{};
  double targetFacing_ = 0, targetPitch_ = 0;
  int moveFrames_ = 0;
  double headYaw_ = 0, headPitch_ = 0;
  double targetHeadYaw_ = 0, targetHeadPitch_ = 0;
  int headFrames_ = 0;
  std::optional<int> lastAnimId_;
  std::optional<std::string> lastSkin_;
};

}  // namespace tovimar::lumiko
