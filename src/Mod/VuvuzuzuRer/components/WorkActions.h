#pragma once

#include <optional>

#include "Mod/VuvuzuzuRer/components/Works.h"
#include "Mod/VuvuzuzuRer/database/Projects.h"
#include "engine/core/Lifetime.h"

namespace tovimar::explorer {

/// What can be done with a listed project: `Use<WorkActions>()`. None of it needs the main page.
class WorkActions {
 public:
  /// Keeps the world on this machine for offline use, as `/loadworld -d` does, and stays; toasts
  /// tell how it went, and `downloaded` follows a success.
  void DownloadWorld(const Work& work, Callback<> downloaded = {});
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
  void KeepOffline(const Work& work, const Reply& detail, const Callback<>& downloaded);

  std::optional<ProjectId> lastPlayed_;
  Lifetime lifetime_;
};

}  // namespace tovimar::explorer
