/*
 * Reads and writes one on/off flag in the host's local data, under a key that ends in the user's
 * id.
 */
#include "Mod/Lumiko/chat/BulletScreen.h"

#include <string>

#include "engine/runtime/State.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::chat {
namespace {

// User 42 gets is_opened_bullet_screen_42.
constexpr char kBulletScreenKey[] = "is_opened_bullet_screen_";

}  // namespace

void SetBulletScreen(bool shown) {
  const auto id = Use<host::UserRecord>().id;
  if (!id) return;
  Use<host::LocalData>().SaveLocalData(kBulletScreenKey + std::to_string(*id), shown);
}

bool BulletScreenIsOpened() {
  const auto id = Use<host::UserRecord>().id;
  if (!id) return true;
  // The default of true covers a user who has not chosen yet.
  return Use<host::LocalData>()
      .LoadLocalData(kBulletScreenKey + std::to_string(*id), true)
      .IsTruthy();
}

}  // namespace tovimar::lumiko::chat
