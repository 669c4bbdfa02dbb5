#pragma once

#include <string>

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
  std::string GetWorldTextName() const { return Get("currentWorld")["text"].TextOr(); }
};

}  // namespace tovimar::vudod
