#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/store/WorldInstance.h"
#include "engine/core/Callback.h"
#include "engine/core/Fields.h"
#include "engine/core/Lifetime.h"

namespace tovimar::host {
class Page;
}

namespace tovimar::vudod::console {

/// The world grid of the user console and what its rows do: `Use<console::WorldList>()`. It keeps
/// no list of its own; every operation reads the stored one afresh. Rows are counted from 1.
class WorldList {
 public:
  /// Loads the merged list into the store, and into the console's grid when the console was open
  /// as the refresh began, selecting the first row then. Works while the console is closed too.
  /// `callback` also runs when the online list could not be had and the stored one stays.
  void RefreshCurrentServerList(Callback<> callback = {},
                                StatusFilter statusFilter = StatusFilter::All);

  /// For "mode", "创作" or "参观"; for any other name the row's field of that name.
  static Value GetCurWorldInfo(std::string_view infoType, std::size_t worldIndex);
  static std::optional<WorldInstance> GetSelectWorld(std::size_t index);
  /// Absent when no row has all three.
  static std::optional<std::size_t> GetWorldIndexByFoldername(std::string_view foldername,
                                                              bool share, bool iszip);

  void OnSwitchWorld(std::size_t index);
  /// Measures the row's local copy and makes it the current world. False without the row.
  bool UpdateWorldInfo(std::size_t worldIndex);
  static std::int64_t GetLatestSize(std::size_t index);
  static std::string GetDesForWorld() { return ""; }
  static std::string GetWorldType();

  /// False where it stops before anything has started.
  bool EnterWorld(std::size_t index);
  /// Compares the current world and uploads, downloads or asks. False when not signed in.
  bool Sync();
  void DeleteWorld();
  /// False for a world that is only on this machine.
  bool SelectVersion(std::size_t index);
  /// Opens the project's web page. False without the row.
  bool OpenProject(std::size_t index);

  static std::string FormatStatus(std::optional<WorldStatus> status);
  /// Local time, "%Y-%m-%d %H:%M"; "" without a time.
  static std::string FormatDatetime(std::optional<std::int64_t> datetime);

  /// False when the console is not open.
  bool SetRefreshing(bool status);
  bool IsRefreshing() const;

  /// The grid shows this many rows at a time.
  static constexpr std::size_t kRowsPerPage = 50;
  /// Fills the grid with that page of the stored list.
  void ShowRows(host::Page& page, std::size_t pageNumber) const;
  std::size_t worldIndex() const { return worldIndex_; }

 private:
  /// After the sign-in, if one was asked for.
  void EnterSignedIn(const WorldInstance& world, std::size_t index);
  void EnterByStatus(const WorldInstance& world);
  void DownloadAndEnter(const WorldInstance& world);
  void EnterShared(const WorldInstance& world, std::optional<WorldStatus> status);
  void LockAndEnter(const WorldInstance& world);
  void TakeLockAndEnter(const WorldInstance& world);
  /// Has the host load the world, and closes the console.
  void Enter(const WorldInstance& world, bool closeConsole = true);

  std::size_t worldIndex_ = 0;
  /// The online list did not come, so the rows are the local worlds, none compared.
  bool unreachable_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::vudod::console
