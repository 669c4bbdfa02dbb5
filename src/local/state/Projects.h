#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "local/state/Accounts.h"

namespace tovimar::local {

/// What a client or an upload changes in a project. Absent fields stay as they are; `extra` is
/// merged by key.
struct ProjectChanges {
  std::optional<std::int64_t> parentId;
  std::optional<bool> isPrivate;
  Record extra;

  /// From a request body: `parentId`, `visibility` (0 for public) and `extra`.
  static ProjectChanges Read(const Value& body);
};

/// What a client or an upload changes in a project's world, likewise.
struct WorldChanges {
  std::optional<std::int64_t> revision;
  std::optional<std::int64_t> fileSize;
  /// Of the project's repository; an unknown one is refused.
  std::optional<std::string> commitId;
  std::optional<std::int64_t> type;
  std::optional<std::int64_t> fromProjectId;
  Record extra;

  /// From a request body, by the same names.
  static WorldChanges Read(const Value& body);
};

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

  void Update(const ProjectChanges& changes) const;
  /// Also marks the project as updated.
  void UpdateWorld(const WorldChanges& changes) const;
  void Remove() const;

  // The records that clients receive.

  /// A row of a list of projects.
  Record Summary() const;
  /// A row of a list of worlds.
  Record World(const std::optional<User>& viewer) const;
  Record Detail(const std::optional<User>& viewer) const;
};

}  // namespace tovimar::local
