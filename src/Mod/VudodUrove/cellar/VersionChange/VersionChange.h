#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Mod/VudodUrove/cellar/Sync/SyncMain.h"
#include "Mod/VudodUrove/store/WorldInstance.h"
#include "engine/core/Callback.h"
#include "engine/core/Lifetime.h"

namespace tovimar::vudod {

/// Puts the local copy of one of the user's online worlds, the selected one, back to an earlier
/// upload: `Use<VersionChange>()`. The old folder is kept aside until the download has succeeded,
/// and comes back otherwise.
class VersionChange {
 public:
  static constexpr char kPageName[] = "VersionChange";

  /// One upload that the world's online record keeps, oldest first.
  struct Revision {
    std::string commitId;
    std::int64_t revision = 0;
    /// Eight digits: year, month, day.
    std::string date;
    /// The first five characters of the commit.
    std::string shortId;
    /// Of the revision that the selected world has; several uploads may share it.
    bool isActive = false;
    /// Of the commit that the folder records as its own.
    bool isActiveFull = false;
  };

  /// Refuses the world that is entered and one that is only on this machine, then loads the list
  /// and opens the page. False when nobody is signed in or it refused.
  bool Init(const std::string& foldername);
  void ShowPage();
  void ClosePage();
  /// Rebuilds the list from the online record. Answers with it empty when the record keeps none
  /// or there is no record; never when there is no selected world or the lookup was not sent.
  void GetVersionSource(Callback<> callback, Callback<> failed = {});
  const std::vector<Revision>& GetAllRevision() const { return allRevision_; }
  /// Switches the folder to that entry's commit, counted from 1.
  void SelectVersion(std::size_t index);

 private:
  /// A folder moved out of the way of a download, with the record that described it.
  struct Aside {
    std::string worldpath;
    /// Empty when there was no folder to keep.
    std::string keptAt;
    WorldInstance world;
  };

  void OnDownloaded(const Aside& aside, SyncMain::SyncEnd end);

  std::string foldername_;
  std::vector<Revision> allRevision_;
  Lifetime lifetime_;
};

}  // namespace tovimar::vudod
