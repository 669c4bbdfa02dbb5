#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

using api::Response;

/// What both personal centres read of a "/users/profile" answer.

/// The user's own level; the defaults are what a centre shows without one.
struct ProfileLevel {
  std::int64_t current_level = 1;
  std::int64_t current_exp = 0;
  std::int64_t next_exp = 0;
};

/// The coins, vouchers and course vouchers (currencies 1, 2 and 4) of a profile.
struct ProfileMoney {
  std::int64_t goldcoin = 0;
  std::int64_t brindlecoin = 0;
  std::int64_t brindleCoupon = 0;
};

ProfileLevel LevelOf(const Value& selfLevel);
/// Other currencies are left out; of two entries of one currency the later holds.
ProfileMoney MoneyOf(const Value& userWallets);

/// The signed-in user's own profile came: it becomes the stored user record, and what the user
/// wears goes into the host's record of the user, whose other fields stay.
void KeepOwnProfile(const Value& profile);

/// The model that the signed-in user wears, as the host's record of the user has it.
std::optional<std::string> WornAsset();

/// Stores what the user wears now, `ext` being the profile's whole `ext_data`, with the service
/// (PUT "/users/profile") under the token of the user who wore it; once it is taken, the host's
/// record of the user has it too. A figure worn while the service is away would be lost at the
/// next sign-in: the newest of each wearer that found no service is sent again once the service
/// answers, or every 30 s, unless the service by then holds another figure than before, worn
/// later on another device: that one stays. Whenever the wearer is the one signed in (again), the
/// host's record takes what the service took. Call it before the host's record has `ext`.
/// `answered` hears the answer to this very request; a later wear of the same user replaces it.
void SendWornFigure(Record ext, std::function<void(const Response&)> answered = {});

}  // namespace tovimar::lumiko
