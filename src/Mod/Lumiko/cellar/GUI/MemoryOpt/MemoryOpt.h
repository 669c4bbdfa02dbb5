#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Lifetime.h"

namespace tovimar::lumiko {

/// Frees asset memory after each world has loaded, outside the homes: every loaded model and
/// picture of the listed kinds goes, save the white-listed textures, and the graphics settings
/// are lowered and written to the engine's configuration file: `Use<MemoryOpt>()`.
class MemoryOpt {
 public:
  /// Trims at every world load from now on; a second call adds no second connection.
  void StaticInit();
  /// The first call of a run only arms the trimmer.
  void Clear();
  void ResetConfig();

  bool FirstLoad() const { return firstLoad_; }

 private:
  bool firstLoad_ = false;
  Lifetime connection_;
};

/// The extension of a name that ends in a dot and letters and digits only, lower-cased.
std::optional<std::string> AssetExtension(std::string_view name);

}  // namespace tovimar::lumiko
