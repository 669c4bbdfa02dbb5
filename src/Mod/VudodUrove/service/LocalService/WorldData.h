#pragma once

#include <optional>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Result.h"

/// What the mod keeps in a world's folder about the world's online copy (the mod's world data),
/// written at each download and upload and read when the folder is compared with the platform.
namespace tovimar::vudod::WorldData {

/// The record "revision".
struct Revision {
  /// The commit that the folder was last synced to.
  std::optional<std::string> id;

  static void Fields(auto& self, auto&& field) { field("id", self.id); }
};

/// Absent when the folder records none.
std::optional<Revision> GetRevision(const std::string& worldpath);
/// The account of the world's owner online; absent when the folder records none.
std::optional<std::string> GetOwner(const std::string& worldpath);
/// Writes both into the folder.
Result<> Save(const std::string& worldpath, const Revision& revision, const std::string& owner);

}  // namespace tovimar::vudod::WorldData
