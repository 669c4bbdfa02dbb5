#pragma once

#include <cstddef>
#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Value.h"

namespace tovimar::vudod {

/// What an upload or a download tells its caller. Any number of Progress reports are followed by
/// one that ends the run, unless the caller stopped it.
struct SyncReport {
  enum class Kind {
    /// "UPDATE-PROGRESS".
    Progress,
    /// "UPDATE-PROGRESS-FAIL": `msg` names the file at which the run stopped.
    FileFailed,
    /// "UPDATE-PROGRESS-FINISH".
    Finished,
    /// "RE-ENTRY": the user has to sign in again before an upload.
    ReEntry,
    /// "NEWWORLD": there are no files to download.
    NewWorld,
    /// `msg` says why.
    Failed,
    /// (true, "success"): the caller has called Close.
    Closed,
  };

  Kind kind = Kind::Progress;
  /// For the user.
  std::string msg;
  /// The file in work, counted from 1, and the number of files; 0 while the lists are compared.
  std::size_t current = 0;
  std::size_t total = 0;
};

using SyncCallback = Callback<const SyncReport&>;

/// The report as other mods get it through a filter: a flag, and a text or a record.
List ToArguments(const SyncReport& report);

}  // namespace tovimar::vudod
