#pragma once

#include <optional>
#include <string>

#include "common/lan/LanPresence.h"
#include "engine/core/Fields.h"

namespace tovimar::vudod {

/// The roles of a user. As a record it holds only those that apply.
struct UserType {
  bool orgAdmin = false;
  bool teacher = false;
  bool student = false;
  bool freeStudent = false;
  /// None of administrator, teacher and student.
  bool plain = false;

  bool operator==(const UserType&) const = default;
};

/// Where the user says they are. It travels as "HOME", "SCHOOL" or "LOCAL".
enum class Place { Home, School, Local };

/// A world server found on the local network.
using LanServer = common::LanServer;

}  // namespace tovimar::vudod

namespace tovimar {

template <>
struct Codec<vudod::UserType> {
  static Value Write(const vudod::UserType& type);
  static std::optional<vudod::UserType> Read(const Value& value);
};

template <>
struct Codec<vudod::Place> {
  static Value Write(vudod::Place place);
  static std::optional<vudod::Place> Read(const Value& value);
};

}  // namespace tovimar
