#pragma once

#include <string>

#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/TypedStore.h"

namespace tovimar::vudod {

/// The "world" entries.
class WorldStore : public TypedStore {
 public:
  WorldStore() {
    PublishAction("ClearSelectWorld", [] {});
    PublishGetter("GetWorldTextName", [this] { return Value(GetWorldTextName()); });
  }

  /// The selected world's display text, or "".
  std::string GetWorldTextName() const {
    const auto world = View(keys::kCurrentWorld);
    return world ? world->text : "";
  }
};

}  // namespace tovimar::vudod
