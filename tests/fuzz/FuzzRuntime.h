#pragma once

#include <filesystem>

#include "engine/runtime/Runtime.h"

namespace tovimar::fuzz {

/// For targets whose code asks for modules: makes a runtime's main state current, once for the
/// whole process, with a data folder of its own.
inline void EnterRuntime() {
  static Runtime runtime(Environment{
      .dataFolder = std::filesystem::temp_directory_path() / "tovimar-fuzz",
      .assetFolder = DefaultAssetFolder(),
      .virtualTime = std::chrono::system_clock::time_point{},
      .utcOffset = std::chrono::seconds{0},
      .randomSeed = 1,
  });
  static State::Scope scope(runtime.Main());
}

}  // namespace tovimar::fuzz
