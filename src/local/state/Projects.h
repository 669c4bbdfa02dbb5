#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "local/state/Accounts.h"

namespace tovimar::local {

/// A project with its one world and its one repository. The owner counts as a member.
struct Project {
  /// The `objectType` by which members, join requests and favourites name a project.
  static constexpr int kObjectType = 5;

  std::int64_t id = 0;
  std::int64_t ownerId = 0;
  /// The world's folder name.
  std::string name;
  /// "owner/world_…".
  std::string repositoryPath;
  bool isPrivate = false;

  static Project Create(const User& owner, const std::string& name);
  static std::optional<Project> Find(const User& owner, const std::string& name);
  /// These two refuse a project that does not exist.
  static Project WithId(std::int64_t id);
  static Project WithRepository(const std::string& repositoryPath);

  bool HasMember(const User& user) const;
  void AddMember(std::int64_t userId) const;
  void RequireOwner(const User& user) const;
  void RequireMember(const User& user) const;
  /// Anybody may read a public project's files, and its members a private one's.
  void RequireReader(const std::optional<User>& viewer) const;

  /// Takes `parentId`, `visibility` and `extra`, which is merged by key.
  void Update(const Value& changes) const;
  /// Takes `revision`, `fileSize`, `commitId`, `type`, `fromProjectId` and `extra`, likewise.
  void UpdateWorld(const Value& changes) const;
  void Remove() const;

  // The records that clients receive.

  /// A row of a list of projects.
  Record Summary() const;
  /// A row of a list of worlds.
  Record World(const std::optional<User>& viewer) const;
  Record Detail(const std::optional<User>& viewer) const;
};

}  // namespace tovimar::local
