#pragma once

#include <string>

#include "engine/core/Result.h"
#include "engine/core/Value.h"
#include "engine/fs/Paths.h"

namespace tovimar::host {

/// A record that filter handlers change in place. "save_world_info" and "load_world_info" are
/// applied with two of them: the world's info, and the attributes of its tag node.
struct SharedRecord : Object {
  explicit SharedRecord(Record initial) : fields(std::move(initial)) {}
  Record fields;
};

/// Reads and writes the tag of a world folder: its name, project ids, generator and whatever else
/// a mod keeps there.
class SaveWorldHandler {
 public:
  explicit SaveWorldHandler(const fs::Path& worldFolder);

  /// Values are texts, except `size` and what "load_world_info" converts. Fails when the tag is
  /// missing or damaged.
  Result<Record> LoadWorldInfo() const;
  /// Replaces all attributes. A damaged tag is never overwritten.
  Result<> SaveWorldInfo(const Record& info) const;
  /// What SaveWorldInfo would write.
  static std::string Serialize(const Record& info);

 private:
  fs::Path file_;
};

}  // namespace tovimar::host
