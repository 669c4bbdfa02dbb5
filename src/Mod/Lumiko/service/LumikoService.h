#pragma once

#include <string>

#include "Mod/Lumiko/config/Config.h"

/// The signed-in user of the education client, as the store and the host's UserRecord hold it.
namespace tovimar::lumiko::LumikoService {

/// The configured environment when it is one of the six names, else "ONLINE".
/// NOLINTNEXTLINE(misc-unused-using-decls)
using config::GetEnv;
/// While "user/token" holds a value, the empty text included.
bool IsSignedIn();
/// "user/token", or "".
std::string GetToken();
/// The phone number: "user/mobile", else the host's, else "".
std::string GetAccount();
/// The user number `no` of "user/info", else of the host's record, else "".
std::string GetAccountBrindle();

}  // namespace tovimar::lumiko::LumikoService
