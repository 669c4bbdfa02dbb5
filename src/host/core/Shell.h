#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"

namespace tovimar::host {

/// The way out to the system's browser and file manager. Both operations refuse while a command
/// runs that the person did not ask for, since peers and world scripts can run commands.
class Shell {
 public:
  /// Only http and https addresses.
  bool OpenUrl(std::string_view address);
  /// Only an existing folder inside the data folder.
  bool OpenFolder(const std::filesystem::path& folder);

  /// The address or absolute path to open. The program connects the system's opener; tests listen.
  Signal<const std::string&> openRequested;

 private:
  bool Open(const std::string& target);
};

}  // namespace tovimar::host
