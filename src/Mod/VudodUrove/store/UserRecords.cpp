/*
 * Translates a user's roles and whereabouts to and from stored values. One table of names serves
 * both directions of each codec, so a name changed there changes what is written and what is
 * recognised together.
 */
#include "Mod/VudodUrove/store/UserRecords.h"

#include <array>

namespace tovimar {
namespace {

using vudod::Place;
using vudod::UserType;

// Pairs each record key with the member it stands for. A role missing here would be neither
// written nor read back.
constexpr std::pair<std::string_view, bool UserType::*> kRoles[] = {
    {"orgAdmin", &UserType::orgAdmin}, {"teacher", &UserType::teacher},
    {"student", &UserType::student},   {"freeStudent", &UserType::freeStudent},
    {"plain", &UserType::plain},
};

// Indexed by the enum's value, so the order must follow `Place`: "SCHOOL" at index 1 is
// `Place::School`.
constexpr std::array<std::string_view, 3> kPlaceNames = {"HOME", "SCHOOL", "LOCAL"};

}  // namespace

Value Codec<UserType>::Write(const UserType& type) {
  Record record;
  for (const auto& [name, role] : kRoles) {
    if (type.*role) record.Set(name, true);
  }
  return record;
}

std::optional<UserType> Codec<UserType>::Read(const Value& value) {
  if (!value.IsRecord()) return std::nullopt;
  UserType type;
  for (const auto& [name, role] : kRoles) type.*role = value[name].IsTruthy();
  return type;
}

Value Codec<Place>::Write(Place place) { return kPlaceNames.at(static_cast<std::size_t>(place)); }

std::optional<Place> Codec<Place>::Read(const Value& value) {
  const auto name = std::ranges::find(kPlaceNames, value.TextOr());
  if (name == kPlaceNames.end()) return std::nullopt;
  return static_cast<Place>(name - kPlaceNames.begin());
}

}  // namespace tovimar
