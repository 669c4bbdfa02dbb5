#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "Mod/VudodUrove/service/SyncService/SyncRun.h"
#include "engine/runtime/Timer.h"

namespace tovimar::vudod {

/// Shows one running upload or download, and then its finish page: `Use<Progress>()`. While its
/// dialog is closed, everything but Init does nothing.
class Progress {
 public:
  static constexpr char kPageName[] = "Mod.VudodUrove.Progress";
  static constexpr char kOperatePageName[] = "Mod.VudodUrove.Progress.ProgressOperate";
  static constexpr char kFinishPageName[] = "Mod.VudodUrove.Progress.Finish";

  /// Opens the dialog in place of any earlier one. `onStopped` runs once a cancelled run has ended.
  void Init(Callback<> onStopped);
  /// Gives it the run; null, for one that did not start, closes it.
  void Follow(std::shared_ptr<SyncRun> run);
  /// Shown at once, unless the page was changed within the last frame; then the newest of the
  /// reports that came meanwhile is shown at the end of that frame.
  void UpdateDataBar(std::size_t current, std::size_t total, const std::string& msg);
  /// The run is closed with the finish page, or at once when there is none to show.
  void Finish(bool showFinishPage);
  void ClosePage();

  /// Stops the run before its next file, and goes on when it has.
  void Cancel(Callback<> then = {});
  void Retry();
  bool GetBroke() const { return broke_; }

 private:
  struct DataBar {
    std::size_t current = 0;
    std::size_t total = 0;
    std::string msg;
  };

  void ShowDataBar();

  std::shared_ptr<SyncRun> syncInstance_;
  /// The report that waits for the frame to end.
  std::optional<DataBar> dataBar_;
  Timer frame_;
  Callback<> onStopped_;
  bool broke_ = false;
  Timer stopping_;
};

}  // namespace tovimar::vudod
