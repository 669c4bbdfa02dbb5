#pragma once

#include <utility>

#include "Mod/VudodUrove/service/SyncService/SyncReport.h"

namespace tovimar::vudod {

/// The caller's handle on one upload or download, which runs on whether or not it is kept.
class SyncRun : public Object {
 public:
  /// Asks the run to stop before its next file. It then finishes without a report.
  void SetBroke(bool broke) { broke_ = broke; }
  /// The run's `finish` flag: it has ended, other than at a file that could not be moved.
  bool IsFinished() const { return finish_; }
  /// Whether no more files will be moved. Every run gets there, whatever fails.
  bool HasEnded() const { return finish_ || stoppedAtFile_; }
  /// Makes the run report Closed.
  void Close() const { Report({.kind = SyncReport::Kind::Closed}); }

 protected:
  explicit SyncRun(SyncCallback callback) : callback_(std::move(callback)) {}

  bool IsBroke() const { return broke_; }
  void SetFinish() { finish_ = true; }
  /// A file could not be moved: the run goes no further, but `finish` stays as it was.
  void StopAtFile() { broke_ = stoppedAtFile_ = true; }
  void Report(const SyncReport& report) const { callback_(report); }

 private:
  SyncCallback callback_;
  bool broke_ = false;
  bool finish_ = false;
  bool stoppedAtFile_ = false;
};

}  // namespace tovimar::vudod
