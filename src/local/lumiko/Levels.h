#pragma once

#include <cstdint>

#include "engine/core/Value.h"

// A user's levels: experience is kept per level type (0 the total level, else a subject id), and
// the level follows from it, each level needing 30 more than the one before.
namespace tovimar::local::lumiko::levels {

inline constexpr std::int64_t kTotal = 0;

/// The level type of a subject's name; none for a name that no subject has.
std::optional<std::int64_t> TypeOfSubject(std::string_view name);
/// Adds experience and gives the level record after it, with `level_up` the levels gained.
Record Add(std::int64_t user, std::int64_t type, std::int64_t exp);
/// `{level_type, current_level, current_exp, next_exp}` of every type that the user has.
List Of(std::int64_t user);
/// The user's own level `{current_level, current_exp, next_exp}`: that of the total experience,
/// or the level that the account was given where that is higher.
Record Self(std::int64_t user);

}  // namespace tovimar::local::lumiko::levels
