#pragma once

#include <optional>

#include "Mod/VuvuzuzuRer/components/Works.h"
#include "Mod/VuvuzuzuRer/database/Projects.h"
#include "engine/core/Lifetime.h"

namespace tovimar::explorer {

/// What can be done with a listed project: `Use<WorkActions>()`. None of it needs the main page.
class WorkActions {
 public:
  /// Fetches the world's archive and plays it; toasts tell how it went.
  void DownloadWorld(const Work& work);
  void SelectProject(ProjectId projectId);
  /// The project that was played last, if there is one.
  void PlayAgain();
  std::optional<ProjectId> LastPlayed() const { return lastPlayed_; }
  /// Marks it as a favourite on this machine, or takes the mark away.
  static void SetFavorite(ProjectId projectId);
  /// Answers whether a newer revision is online, or never when that cannot be told.
  static void CheckoutNewVersion(const Projects::DownloadedProject& project, Callback<bool> done);
  static void OpenProject(ProjectId projectId);

 private:
  void DownloadArchive(const Work& work, const Reply& detail);

  std::optional<ProjectId> lastPlayed_;
  Lifetime lifetime_;
};

}  // namespace tovimar::explorer
