#pragma once

#include <functional>
#include <optional>

#include "zem_mod/AutoUpdater/AssetsManager.h"

namespace tovimar::autoupdater {

/// The package's entry, which a caller subclasses to change the two file hooks, and the package's
/// start sequence for one run.
class AutoUpdater : public AssetsManager {
 public:
  static constexpr char kConfigFile[] = "zem_mod/AutoUpdater/configs/tovimar.xml";
  static constexpr Duration kProgressPeriod = 100ms;

  struct Handlers {
    EventCallback onEvent;
    /// Every 100 ms while files download, with GetPercent.
    std::function<void(double)> onProgress;
    /// After the check, when an update is needed. It calls `proceed` to download and install;
    /// without this handler that happens at once.
    std::function<void(std::function<void()> proceed)> onUpdateFound;
    /// The check has ended; the run ends with it unless an update was found.
    std::function<void(bool succeeded)> onChecked;
    MovingFileCallback onMove;
  };

  /// Checks, downloads when needed and applies once every file is there. The run ends with
  /// `UPDATED` or `FAIL_TO_UPDATED`, or earlier with an error state or no update to make.
  void Start(const fs::Path& root, const std::optional<fs::Path>& config, Handlers handlers);

 private:
  void OnEvent(State state, const std::optional<UpdateFailure>& failure);

  Handlers handlers_;
  Timer progress_;
  Lifetime lifetime_;
};

}  // namespace tovimar::autoupdater
