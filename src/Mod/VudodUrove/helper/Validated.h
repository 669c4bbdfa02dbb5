#pragma once

#include <string_view>

/// Checks of what users type. Lengths are counted in bytes.
namespace tovimar::vudod::Validated {

/// A new account's name: 4 to 20 ASCII letters and digits, beginning with a letter.
bool Account(std::string_view name);
/// An existing account's name, which may also begin with a digit.
bool AccountCompatible(std::string_view name);
/// White space around the address is allowed.
bool Email(std::string_view address);
/// Exactly 11 digits.
bool Phone(std::string_view number);
/// 4 to 24 bytes.
bool Password(std::string_view password);

}  // namespace tovimar::vudod::Validated
