#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/store/WorldInstance.h"
#include "engine/core/Callback.h"
#include "engine/core/Lifetime.h"

namespace tovimar::host {
class Page;
}

namespace tovimar::lumiko {

/// The user's local and online worlds on the platform, and what their rows do:
/// `Use<WorldList>()`. It works on the world-sharing client's store and services (compare,
/// download, locks, dialogs) and shows them on its own small console, "WorldListConsole",
/// which `/worldlist` opens. Rows are counted from 1; every operation reads the stored list afresh.
class WorldList {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/UserConsole/WorldList.html";
  static constexpr char kPageName[] = "WorldListConsole";
  /// How long a lock of the user's taken elsewhere keeps another run of theirs out.
  static constexpr std::int64_t kOwnLockSeconds = 60;

  /// Registers `/worldlist` for as long as `owner` lives.
  static void Init(Lifetime& owner);
  /// Opens the console and fills it.
  void ShowPage();
  void ClosePage();

  /// Stores the merged list and, when the console is open, shows it and selects row 1.
  void RefreshCurrentServerList(Callback<> callback = {});

  /// "mode": "创作" for a world of mode "edit", else "参观"; any other name the row's field.
  static Value GetCurWorldInfo(std::string_view infoType, const Value& worldIndex);
  static std::optional<vudod::WorldInstance> GetSelectWorld(std::size_t index);
  static std::optional<std::size_t> GetWorldIndexByFoldername(std::string_view foldername,
                                                              bool share, bool iszip);
  /// False, with a message, for a world only on this machine.
  bool SelectVersion(std::size_t index);
  void Sync();
  void DeleteWorld();
  static std::string GetWorldType();
  void OnSwitchWorld(std::size_t index);
  /// Measures the row's local copy and makes it the current world; false without the row.
  bool UpdateWorldInfo(std::size_t worldIndex);
  static std::int64_t GetLatestSize(const Value& index);
  static std::string GetDesForWorld() { return ""; }
  /// False where it stops before anything has started.
  bool EnterWorld(std::size_t index);
  static std::string FormatStatus(const Value& status);
  static std::string FormatDatetime(const Value& datetime);
  /// False without the console.
  bool SetRefreshing(bool status);
  bool IsRefreshing() const;
  bool OpenProject(const Value& index);

  std::size_t worldIndex = 0;

 private:
  void FillPage() const;
  /// What the row says of its state once the list is in.
  std::string StatusText(const vudod::WorldInstance& world) const;
  void EnterSignedIn(const vudod::WorldInstance& world);
  void DownloadAndEnter(const vudod::WorldInstance& world);
  void EnterCompared(const vudod::WorldInstance& world);
  void LockAndEnter(const vudod::WorldInstance& world);
  void CheckLock(const vudod::WorldInstance& world, Callback<> closeBox);
  void TakeLock(const vudod::WorldInstance& world, Callback<> closeBox);
  /// Has the host load the world, and closes the consoles.
  void Enter(const vudod::WorldInstance& world, bool closeConsole = true);
  /// The dialog of a world that another run holds, which offers the read-only opening.
  void OfferReadOnly(const vudod::WorldInstance& world, std::string content, std::string title);

  AdaptWindow window_;
  /// What a row without a status says after the last refresh: nothing when the platform compared
  /// the worlds, else why it did not.
  std::string notCompared_;
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko
