#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"

namespace tovimar::host {

/// The way out to the system's browser and file manager. Both operations refuse while a command
/// runs that the person did not ask for, since peers and world scripts can run commands.
class Shell {
 public:
  /// Only http and https addresses. When the opener fails, a notice says why, unless the caller
  /// says so itself.
  bool OpenUrl(std::string_view address, bool quiet = false);
  /// Only an existing folder inside the data folder.
  bool OpenFolder(const std::filesystem::path& folder);
  /// For the opener, while it is handed a target: that target cannot be opened, and why.
  void ReportFailure(std::string reason) { failure_ = std::move(reason); }

  /// The address or absolute path to open. The program connects the system's opener; tests listen.
  Signal<const std::string&> openRequested;

 private:
  bool Open(const std::string& target, bool quiet = false);

  std::optional<std::string> failure_;
};

}  // namespace tovimar::host
