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
/// The signed-in user's wallet as the service gave it last, which the stored user record follows
/// also while a centre is open; `fromProfile` when the store holds none.
ProfileMoney OwnMoney(const ProfileMoney& fromProfile);

/// The signed-in user's own profile came: it becomes the stored user record, and what the user
/// wears goes into the host's record of the user, whose other fields stay.
void KeepOwnProfile(const Value& profile);

/// The model that the signed-in user wears, as the host's record of the user has it.
std::optional<std::string> WornAsset();

/// How the service met a figure sent to it.
enum class WearOutcome {
  /// The service holds it now.
  Taken,
  /// No answer, or a fault of the service: the figure waits on this device and is sent again.
  Waiting,
  /// The service refused it; the answer's `message` says why.
  Refused,
};
WearOutcome OutcomeOf(const Response& response);
/// What a refused figure's wearer is told: the service's words, or "更换失败" without them.
std::string RefusalOf(const Response& response);

/// Stores what the user wears now, `ext` being the profile's whole `ext_data`, with the service
/// (PUT "/users/profile") under the token of the user who wore it; once it is taken, the host's
/// record of the user has it too. A figure worn while the service is away would be lost at the
/// next sign-in: the newest of each wearer that found no service is sent again once the service
/// answers, or every 30 s, unless the service by then holds another figure than before, worn
/// later on another device: that one stays. A figure waiting is kept on the device too, and sent
/// at the wearer's next sign-in when the client was closed meanwhile. Whenever the wearer is the
/// one signed in (again), the host's record takes what the service took. Call it before the
/// host's record has `ext`.
/// `answered` hears the answer to this very request; a later wear of the same user replaces it.
void SendWornFigure(Record ext, std::function<void(const Response&)> answered = {});

/// At a sign-in: a figure that the user signed in now wore in an earlier run of the client, and
/// that the service had not taken when it closed, is sent.
void ResumeWornFigure();

}  // namespace tovimar::lumiko
