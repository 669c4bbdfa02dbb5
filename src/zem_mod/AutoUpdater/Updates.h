#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Signal.h"
#include "engine/runtime/Timer.h"
#include "zem_mod/AutoUpdater/AutoUpdater.h"

namespace tovimar::autoupdater {

/// The application's updates: one run at a time over the data folder, configured by the setting
/// `updater_config` (a file, or a resource path; empty for none). The page shows what it holds,
/// and the run goes on when the page closes.
class Updates {
 public:
  struct Status {
    std::string curVersion;
    std::string latestVersion;
    std::optional<State> state;
    /// The failure of the last run, in words.
    std::string failure;
    double percent = 0;
    std::int64_t totalSize = 0;
    /// While the update is installed: the files handled so far, of how many.
    std::size_t installed = 0;
    std::size_t fileCount = 0;
    bool needUpdate = false;
    bool running = false;
  };

  /// The check that the application makes at its start: the host's update notice while it asks,
  /// and the page when an update is there.
  void CheckAtStart();
  /// Starts a check unless a run is under way. With `install`, an update found is made at once.
  void Check(bool install = false);
  /// Downloads and installs the update that the last check found.
  void Install();

  const Status& GetStatus() const { return status_; }
  Signal<> changed;

 private:
  void OnEvent(State state, const std::optional<UpdateFailure>& failure);
  /// The page of an update found at the start, once no question that a mod asks first is open
  /// (the filter "UpdaterPage.Waits").
  void ShowWhenAsked();
  void Changed();

  Status status_;
  std::function<void()> proceed_;
  /// Runs that ended wait here until the next starts: one may be on the stack.
  std::unique_ptr<AutoUpdater> run_;
  bool fromStart_ = false;
  Timer waiting_;
};

}  // namespace tovimar::autoupdater
