#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// For keys, tokens and passwords: nothing here can be seeded or predicted.
namespace tovimar::secure {

std::string RandomBytes(std::size_t count);
/// `count` random bytes in hexadecimal.
std::string RandomToken(std::size_t count = 16);
std::string RandomDigits(std::size_t count);

/// Takes the same time wherever the two differ.
bool Equals(std::string_view a, std::string_view b);

inline constexpr int kPasswordRounds = 210'000;

/// A salted PBKDF2 hash that names its own parameters.
std::string HashPassword(std::string_view password, int rounds = kPasswordRounds);
bool VerifyPassword(std::string_view password, std::string_view hash);

}  // namespace tovimar::secure
