#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

/// JSON Web Tokens. Expiry is a claim like any other, for the caller to judge.
namespace tovimar::jwt {

/// The claims as the token states them. The signature is not checked, so they prove nothing.
std::optional<Record> Decode(std::string_view token);

/// With HS256.
std::string Sign(const Record& claims, std::string_view key);
/// The claims of a token that Sign made with this key.
std::optional<Record> Verify(std::string_view token, std::string_view key);

}  // namespace tovimar::jwt
