/*
 * Checks the form of account names, addresses, phone numbers and passwords, without asking a
 * server. Letters and digits are ASCII only, and lengths are counted in bytes.
 */
#include "Mod/VudodUrove/helper/Validated.h"

#include <algorithm>

#include "engine/core/Text.h"

namespace tovimar::vudod::Validated {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsWord(std::string_view text, std::string_view punctuation = {}) {
  // An empty text needs its own test, because all_of is true for an empty range.
  return !text.empty() && std::ranges::all_of(text, [&](char c) {
    return IsDigit(c) || IsLetter(c) || punctuation.find(c) != std::string_view::npos;
  });
}

}  // namespace

// The order matters: the first check ensures at least four characters before front() is read.
// "1abc" passes AccountCompatible but not this.
bool Account(std::string_view name) { return AccountCompatible(name) && !IsDigit(name.front()); }

bool AccountCompatible(std::string_view name) {
  return name.size() >= 4 && name.size() <= 20 && IsWord(name);
}

bool Email(std::string_view address) {
  address = text::Trim(address);
  const std::size_t at = address.find('@');
  const std::size_t dot = address.rfind('.');
  if (at == std::string_view::npos || dot == std::string_view::npos || dot < at) return false;
  const std::string_view ending = address.substr(dot + 1);
  return IsWord(address.substr(0, at), "._-") &&
         IsWord(address.substr(at + 1, dot - at - 1), ".-") && !ending.empty() &&
         std::ranges::all_of(ending, IsLetter);
}

bool Phone(std::string_view number) {
  return number.size() == 11 && std::ranges::all_of(number, IsDigit);
}

bool Password(std::string_view password) { return password.size() >= 4 && password.size() <= 24; }

}  // namespace tovimar::vudod::Validated
