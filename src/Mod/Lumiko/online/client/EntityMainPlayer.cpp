/*
 * Runs the local player: it merges information changes into the stored record, marks them for
 * sending and keeps the followed pet in step. Information arrives through SetPlayerInfo, whose
 * helper stores it by way of SetSuperPlayerInfo and redraws the head display if needed, or through
 * the "ruz" filter, which OnMessage handles. Each SendMotionUpdates call ends with UpdatePet,
 * whose pet lives in a slot outside the entity and so can outlast this player.
 */
#include "Mod/Lumiko/online/client/EntityMainPlayer.h"

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "Mod/Lumiko/main.h"
#include "Mod/Lumiko/pet/LumikoPet.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"

namespace tovimar::lumiko::online {
namespace {

constexpr int kSyncTicks = 10;
constexpr double kMinDistance = 1;

// Accepts a number or numeric text; otherwise there is no value, and the callers fall back to 10
// ticks and a distance of 1.
std::optional<double> ConfigNumber(std::string_view key) {
  const Value& value = Use<BasicConfig>().table[key];
  if (const auto number = value.AsNumber()) return number;
  if (const std::string* text = value.AsString()) return Value(*text).ToNumber();
  return std::nullopt;
}

}  // namespace

EntityMainPlayer::EntityMainPlayer()
    : helper_(*this, *this, true, [this](const Record& info) { SetSuperPlayerInfo(info); }),
      messages_(Use<host::Filters>().AddFilter(
          "ruz", [this](Args arguments) { return OnMessage(arguments[0]); })) {}

int EntityMainPlayer::GetMotionSyncTickCount() const {
  return static_cast<int>(ConfigNumber("ruz_motion_sync_tick_count").value_or(kSyncTicks));
}

double EntityMainPlayer::GetMotionMinDistance() const {
  return ConfigNumber("ruz_motion_min_distance").value_or(kMinDistance);
}

void EntityMainPlayer::Init(ruz::GeneralGameWorld& world, ruz::NetClientHandler& netHandler,
                            std::int64_t entityId) {
  ruz::EntityMainPlayer::Init(world, netHandler, entityId);
  worldToken_ = world.weak_from_this();
  petId_ = -1;
}

void EntityMainPlayer::SetPlayerInfo(const Record& playerInfo) {
  helper_.SetPlayerInfo(playerInfo);
}

void EntityMainPlayer::SetSuperPlayerInfo(const Record& playerInfo) {
  MergePlayerInfo(GetPlayerInfo(), playerInfo);
  SetUpdatePlayerInfo(true);
}

Value EntityMainPlayer::OnMessage(const Value& message) {
  if (message["action"] == "UpdateUserInfo") {
    const Record update = ruz::UserInfo::Read(message["userinfo"]);
    SetSuperPlayerInfo(Record{{"userinfo", update}});
    // SetSuperPlayerInfo bypasses the helper's comparison, so the display is redrawn here.
    helper_.SetHeadOnDisplay();
    SetUpdatePlayerInfo(true);
    if (const auto handler = GetNetHandler(); handler && update["username"].IsString()) {
      handler->RenewIdentity(update["username"].TextOr());
    }
  }
  return message;
}

void EntityMainPlayer::SendMotionUpdates() {
  // The pet is handled after the base has sent, so a pet change marked by UpdatePet goes out with
  // a later call.
  ruz::EntityMainPlayer::SendMotionUpdates();
  UpdatePet();
}

void EntityMainPlayer::UpdatePet() {
  auto& slot = Use<LumikoPet::MainPet>().pet;
  const std::shared_ptr<const void> world = worldToken_.lock();
  if (slot && !slot->IsInWorld(world)) {
    slot->Destroy();
    slot.reset();
    // With 0 here a pet that is still followed counts as changed and is created again below;
    // followed 7 against a petId_ of 7 would create nothing.
    petId_ = 0;
  }
  const std::int64_t followed =
      Use<host::LocalData>().LoadLocalData("PetId", 0).ToInteger().value_or(0);
  if (followed != 0 && followed != petId_) {
    petId_ = followed;
    Record& info = GetPlayerInfo();
    // This is a separate record, so the change has to be written back with Set.
    Record user = ruz::UserInfo::Read(info["userinfo"]);
    user.Set("pet_id", followed);
    info.Set("userinfo", std::move(user));
    SetUpdatePlayerInfo(true);
    if (!slot) {
      slot = LumikoPet::Create(worldToken_, GetEntityId(), shared_from_this(), followed);
      slot->EnableSpeek(false);
    } else {
      slot->SetOwnerEntity(shared_from_this());
      slot->SetPetSKin(followed);
    }
  } else if (followed == 0 && slot) {
    slot->Destroy();
    slot.reset();
    // The others take the pet away only when the user information says so.
    Record& info = GetPlayerInfo();
    Record user = ruz::UserInfo::Read(info["userinfo"]);
    if (user["pet_id"].ToInteger() == petId_) {
      user.Set("pet_id", 0);
      info.Set("userinfo", std::move(user));
      SetUpdatePlayerInfo(true);
    }
    petId_ = 0;
  }
  // The slot may hold a pet that belongs to another player entity; only the present owner updates
  // it.
  if (slot && slot->GetOwnerEntity().get() == this) slot->OnLivingUpdate();
}

}  // namespace tovimar::lumiko::online
