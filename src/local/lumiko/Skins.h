#pragma once

#include <cstdint>

#include "engine/core/Value.h"

// The avatar skins: which a user owns, and what the user wears, the `player_info` of the profile's
// `ext_data`.

namespace tovimar::local::lumiko::skins {

/// The SQL condition under which the skin row `s` belongs to the user bound as `?` (three times).
inline constexpr char kOwned[] =
    "(s.unlockType = 0"
    " OR (s.unlockType = 1 AND EXISTS (SELECT 1 FROM users u WHERE u.id = ? AND u.mobile IS NOT "
    "NULL))"
    " OR (s.unlockType = 2 AND EXISTS (SELECT 1 FROM parentBindings b WHERE b.userId = ?))"
    " OR EXISTS (SELECT 1 FROM userSkins o WHERE o.skinId = s.id AND o.userId = ?))";

/// Gives the user the skin of the service whose model is `itemPath`, once; none for a model that
/// is no skin of the service.
void Grant(std::int64_t userId, const Value& itemPath);
/// What the user wears, or nil before the first choice.
Value PlayerInfo(std::int64_t userId);
/// Keeps `info` ({`asset`, `asset_name`, `asset_desc`}) as what the user wears; a skin of the
/// service that the user does not own is refused.
void Wear(std::int64_t userId, const Value& info);

}  // namespace tovimar::local::lumiko::skins
