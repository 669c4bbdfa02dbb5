/*
 * Reads the user from the store anew at each call, with the host's UserRecord as the second source
 * for phone and number, so nothing here can go stale.
 */
#include "Mod/Lumiko/service/LumikoService.h"

#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/runtime/State.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::LumikoService {

bool IsSignedIn() { return !Use<Store>().Get(keys::kUserToken).IsNil(); }

std::string GetToken() { return Use<Store>().Get(keys::kUserToken).TextOr(); }

std::string GetAccount() {
  if (const auto mobile = Use<Store>().Get(keys::kUserMobile).ToText()) return *mobile;
  return Use<host::UserRecord>().mobile.value_or("");
}

std::string GetAccountBrindle() {
  // A "user/info" without a readable `no` counts as missing, and the host's record is asked.
  if (const auto no = Use<Store>().Get(keys::kUserInfo)["no"].ToText()) return *no;
  const auto& info = Use<host::UserRecord>().info;
  return info ? (*info)["no"].ToText().value_or("") : "";
}

}  // namespace tovimar::lumiko::LumikoService
