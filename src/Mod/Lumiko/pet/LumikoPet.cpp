/*
 * Moves, animates and voices a pet on behalf of its owner. A step in OnLivingUpdate applies the
 * watched state, advances any pending glide and head turn, and then lets Follow pick the next
 * target and Speak perhaps say a poem. What Follow writes to target_ and moveFrames_ therefore
 * takes effect in the next step. Owner and world are held weakly, so a pet keeps neither of them
 * alive. Models come from one table of skins by id, which UpdateScale can extend at any time.
 */
#include "Mod/Lumiko/pet/LumikoPet.h"

#include <cmath>
#include <numbers>

#include "engine/core/Fields.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/world/StoredWorld.h"

namespace tovimar::lumiko {
namespace {

/// A move at least this long on any axis is a jump, not a walk.
constexpr double kLongestGlide = 20;
// Shorter than the six seconds of kSpeechPause, so one poem is gone before the next can come.
constexpr auto kSpeechShown = 4s;

// Pet id to model path and scale. These are the starting entries; UpdateScale adds to them or
// replaces them in the one table that all pets share.
struct SkinTable {
  LumikoPet::SkinList skins = {
      {310142, {"character/v3/Pet/PP/PP_LOD5.x", 1.5}},
      {310023, {"character/v5/02animals/Deer/Deer.x", 0.8}},
      {310034, {"character/v5/02animals/Squirrel/Squirrel.x", 0.7}},
      {310035, {"character/v5/02animals/Swallow/Swallow.x", 1}},
      {310012, {"character/CC/03animals/frog/frog.x", 1}},
      {310159, {"character/v5/02animals/DragonBaby/DragonBabyOrange/DragonBabyOrange.x", 0.6}},
      {310101, {"character/v5/10mobs/OmbrinTown/RedCrabLower/RedCrabLower.x", 0.4}},
      {310127, {"character/v5/02animals/JXRXLG/JXRXLG.x", 1}},
      {303006, {"character/v5/02animals/Panda/Panda.x", 1.8}},
  };
};

/// Within half a turn either way.
double Normalised(double angle) {
  constexpr double kTurn = 2 * std::numbers::pi;
  // fmod keeps the sign and leaves less than one full turn, so a single correction is enough: 3π/2
  // becomes -π/2, the shorter way round.
  angle = std::fmod(angle, kTurn);
  if (angle > std::numbers::pi) angle -= kTurn;
  if (angle < -std::numbers::pi) angle += kTurn;
  return angle;
}

}  // namespace

LumikoPet::LumikoPet() : EntityPlayer("") {}

LumikoPet::SkinList& LumikoPet::GetSkinList() { return Use<SkinTable>().skins; }

// Our own verses, four lines each, in the classical forms.
const std::array<std::string_view, 16>& LumikoPet::Talks() {
  static constexpr std::array<std::string_view, 16> kTalks = {
      "晨光照小院，露水挂青枝。我随主人走，步步不相离。",
      "春风吹柳绿，细雨润花红。一路同欢笑，山前又水东。",
      "月下影成双，星边路更长。轻轻随你去，何处不家乡。",
      "小桥流水响，远岭白云低。主人前头走，我在后边追。",
      "田间麦浪起，林外鸟声稀。且伴书声去，斜阳送我归。",
      "青山隐隐水迢迢，白鹭双飞过小桥。相伴千重山外路，欢声一路上云霄。",
      "晴川历历草青青，一路欢歌伴我行。莫道前程多雨雪，同心自有满天星。",
      "秋来庭院桂花香，小步轻摇随主忙。纵使天涯千万里，相依何处不春光。",
      "雪落长街万点白，梅开小径一枝红。与君同踏寒山路，笑看云烟起晚风。",
      "竹影摇窗月影移，书声琅琅夜深时。主人读罢抬头望，我在灯前伴一枝。",
      "东风吹绿满山坡，溪水弯弯唱小歌。我与主人同赶路，前头好景正繁多。",
      "江边芦苇白如霜，渔火星星照远方。莫问归途多少远，跟随主影到家乡。",
      "一场新雨洗尘埃，满园新绿映青苔。我伴主人行慢慢，花间小路向东开。",
      "高楼望远见山川，云海茫茫接九天。同学少年多壮志，我随脚步上前沿。",
      "夏日池塘荷叶圆，蜻蜓立在叶尖边。主人停步看风景，我也跟着笑开颜。",
      "千里同行意气扬，晓来风露满衣裳。若逢难处休言退，一路相随到远方。",
  };
  return kTalks;
}

// The pet has to be owned by a shared_ptr, because UpdateEntityActionState calls shared_from_this.
// It starts silent until EnableSpeek, and as lastSpeech_ is set to now, the first poem is at least
// kSpeechPause away.
std::shared_ptr<LumikoPet> LumikoPet::Create(std::weak_ptr<const void> world, std::int64_t entityId,
                                             const std::shared_ptr<host::Entity>& owner,
                                             std::int64_t skinId) {
  auto pet = std::make_shared<LumikoPet>();
  pet->SetEntityId(entityId);
  pet->world_ = std::move(world);
  pet->owner_ = owner;
  pet->UpdateDisplayName("");
  pet->SetPositionAndRotation(host::BottomOf(host::WorldConfig::kDefaultSpawn), 0, 0);
  pet->SetSkipPicking(true);
  pet->Attach();
  pet->SetPetSKin(skinId);
  pet->PlayAnimId(host::anim_id::kStand);
  pet->lastSpeech_ = UnixTime();
  pet->speech_ = false;
  return pet;
}

// A record without an id is ignored. The percentage becomes a factor, 150 giving 1.5, and a
// missing one counts as 100. A pet that already shows this id keeps its look, since SetPetSKin
// returns early for an unchanged id.
void LumikoPet::UpdateScale(const Value& petInfo) {
  const auto id = petInfo["id"].ToInteger();
  if (!id) return;
  GetSkinList()[*id] = {petInfo["pet_path"].TextOr(),
                        petInfo["size_percent"].ToNumber().value_or(100) / 100};
}

bool LumikoPet::IsInWorld(const std::shared_ptr<const void>& world) const {
  // Neither pointer ordering before the other means that both share one control block, which
  // compares the worlds without locking. The expired test rules out a world that is gone, and also
  // two empty pointers, which would compare as equal.
  return !world_.owner_before(world) && !world.owner_before(world_) && !world_.expired();
}

void LumikoPet::SetPetSKin(std::int64_t skinId) {
  if (skinId == skinId_) return;
  const SkinList& skins = GetSkinList();
  auto found = skins.find(skinId);
  if (found == skins.end()) {
    skinId = kFallbackSkin;
    found = skins.find(kFallbackSkin);
  }
  // The id actually shown is stored, not the one asked for: after an unknown id GetSkinIdNumber
  // gives kFallbackSkin.
  skinId_ = skinId;
  if (found == skins.end()) return;
  SetMainAssetPath(found->second.path);
  SetScaling(found->second.scale);
}

void LumikoPet::UpdateDisplayName(const std::string& text) {
  if (text != GetName()) SetName(text);
}

// Only sets the goal; OnLivingUpdate does the moving. An omitted facing or pitch keeps its former
// target, and omitted frames mean one, so the whole way is covered in the next step.
void LumikoPet::SetPositionAndRotation2(const math::Vec3& position, std::optional<double> facing,
                                        std::optional<double> pitch, std::optional<int> frames) {
  target_ = position;
  if (facing) targetFacing_ = *facing;
  if (pitch) targetPitch_ = *pitch;
  moveFrames_ = frames.value_or(1);
}

void LumikoPet::SetTargetHeadRotation(double yaw, double pitch, std::optional<int> frames) {
  targetHeadYaw_ = yaw;
  targetHeadPitch_ = pitch;
  headFrames_ = frames.value_or(1);
}

void LumikoPet::UpdateEntityActionState() {
  std::optional<int> anim = GetAnimId();
  // Without frames left the pet is not moving, so a walk or run would be played on the spot.
  if (anim && moveFrames_ == 0 && (*anim == host::anim_id::kWalk || *anim == host::anim_id::kRun)) {
    anim = host::anim_id::kStand;
  }
  // The exchange remembers the new animation while comparing it with the old, so an unchanged one
  // is not started again at each step.
  if (anim && anim != std::exchange(lastAnimId_, anim)) PlayAnimId(*anim);
  if (auto skin = GetSkinId(); skin && skin != lastSkin_) {
    lastSkin_ = skin;
    SetSkin(*skin);
  }
  const host::DataWatcher& watched = GetDataWatcher();
  // Block, model and scale are written only when they differ from the current ones, so steps
  // without a change set nothing.
  const int held = FromValue<int>(watched.GetField(kDataBlockInHand)).value_or(0);
  if (held != GetBlockInRightHand()) SetBlockInRightHand(held);
  if (const std::string* model = watched.GetField(kDataMainAsset).AsString();
      model && *model != GetMainAssetPath()) {
    SetMainAssetPath(*model);
  }
  if (const auto scale = watched.GetField(kDataFieldScale).AsNumber();
      scale && *scale != GetScaling()) {
    SetScaling(*scale);
  }
  // Runs last, so that filters see the pet with its new state already applied.
  host::ApplyFilters("entity_player_mp_other_entity_action_state_updated",
                     {Value(shared_from_this())});
}

void LumikoPet::OnLivingUpdate() {
  UpdateEntityActionState();
  if (moveFrames_ > 0) {
    const math::Vec3 offset = target_ - GetPosition();
    // Dividing what remains by the frames left gives even steps towards a fixed target: 10 blocks
    // in 20 frames move 0.5, then 9.5 / 19 is 0.5 again. At one frame the rest is covered exactly.
    // While Follow renews the 20 frames at each step, the pet instead covers a twentieth of the
    // remaining way each time.
    const int n = moveFrames_;
    if (std::abs(offset.x) < kLongestGlide && std::abs(offset.y) < kLongestGlide &&
        std::abs(offset.z) < kLongestGlide) {
      SetPosition(GetPosition() + offset * (1.0 / n));
    } else {
      SetPosition(target_);
    }
    // Normalised turns the pet the shorter way; the plain difference could send it almost all the
    // way round.
    const double facing = GetPose().facing + Normalised(targetFacing_ - GetPose().facing) / n;
    const double pitch = GetPose().rotationPitch + (targetPitch_ - GetPose().rotationPitch) / n;
    --moveFrames_;
    SetPositionAndRotation(GetPosition(), facing, pitch);
  }
  if (headFrames_ > 0) {
    headYaw_ += (targetHeadYaw_ - headYaw_) / headFrames_;
    headPitch_ += (targetHeadPitch_ - headPitch_) / headFrames_;
    --headFrames_;
    SetHeadRotation(headYaw_, headPitch_);
  }
  Follow();
  Speak();
}

double LumikoPet::GetOwnerDistance() const {
  const auto owner = owner_.lock();
  if (!owner) return 0;
  const math::Vec3 d = GetPosition() - owner->GetPosition();
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Turns the pet to its owner, then chooses by squared distance: up to 2 blocks it stands, up to 6
// it walks, and beyond that it is put at the owner's position.
void LumikoPet::Follow() {
  const auto owner = owner_.lock();
  if (owner) {
    const host::BlockPos mine = GetBlockPos();
    const host::BlockPos theirs = owner->GetBlockPos();
    // In the same column there is no direction to face, so the pet keeps its facing. Otherwise z
    // is negated for the angle: an owner straight ahead on +z gives -π/2, one on +x gives 0.
    if (mine.x != theirs.x || mine.z != theirs.z) {
      SetFacing(std::atan2(-static_cast<double>(theirs.z - mine.z),
                           static_cast<double>(theirs.x - mine.x)));
    }
  }
  // Without an owner this is 0, so the pet stands, and the branches that use owner are reached
  // only when there is one.
  const double distance = GetOwnerDistance();
  if (distance <= kStandWithin) {
    moveFrames_ = 0;
    PlayAnimId(host::anim_id::kStand);
  } else if (distance <= kWalkWithin) {
    target_ = owner->GetPosition();
    moveFrames_ = kWalkFrames;
    PlayAnimId(host::anim_id::kWalk);
  } else {
    SetPosition(owner->GetPosition());
  }
}

void LumikoPet::Speak() {
  if (!speech_) return;
  const std::int64_t now = UnixTime();
  if (now - lastSpeech_ < kSpeechPause) return;
  // Set before the draw, so a draw that ends in silence also waits the full pause before the next.
  lastSpeech_ = now;
  Random& random = Use<Random>();
  // 1 to 59 stay silent and 60 to 100 speak, about two chances in five.
  if (random.Integer(1, 100) < 60) return;
  const auto& talks = Talks();
  Say(std::string(talks[random.Integer(0, talks.size() - 1)]), kSpeechShown);
}

}  // namespace tovimar::lumiko
