#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/runtime/Runtime.h"

namespace tovimar::fuzz {

/// A data folder of the process's own, removed when it ends, so that targets may run side by side.
struct DataFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tovimar-fuzz-" + std::to_string(::getpid()));
  ~DataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

/// For targets whose code asks for modules: makes a runtime's main state current, once for the
/// whole process.
inline void EnterRuntime() {
  static const DataFolder folder;
  static Runtime runtime(Environment{
      .dataFolder = folder.path,
      .assetFolder = DefaultAssetFolder(),
      .virtualTime = std::chrono::system_clock::time_point{},
      .utcOffset = std::chrono::seconds{0},
      .randomSeed = 1,
  });
  static State::Scope scope(runtime.Main());
}

}  // namespace tovimar::fuzz
