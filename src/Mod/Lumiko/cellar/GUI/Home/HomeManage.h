#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// Every user's home world: entering the own home or another's, the home flags of SystemLumiko,
/// the game mode in homes and "/loadBrindleHouse": `Use<HomeManage>()`.
///
/// The own home is downloaded into "worlds/ViduvaVover/userworlds/" and unpacked into
/// "worlds/ViduvaVover/<user id>Home/"; another user's home goes through the host's loader of
/// internet worlds. The outcome of an entry arrives through the flags and the world events.
class HomeManage {
 public:
  static constexpr char kDownloadFolder[] = "worlds/ViduvaVover/userworlds/";

  /// Connects the world and mode events and registers the command; later calls do nothing.
  void OnInit();
  void RegisterCommand();

  bool IsMyHome() const;
  bool IsUserHome() const;
  bool IsHome() const { return IsMyHome() || IsUserHome(); }
  std::optional<std::int64_t> getCurrHouseId() const { return currHouseId_; }
  /// The signed-in user's own house id, once it is known.
  std::optional<std::int64_t> GetMineHouseId();

  /// The own home without an id, or the house of that id. False, doing nothing, while an entry is
  /// under way.
  bool GetHomeWorld(std::optional<std::int64_t> houseId = std::nullopt);
  /// Toggles edit and game mode.
  void ChangeGameMode();
  /// Refreshes `hasFinished` from the festival tasks.
  void GetTasksStatus();

  void OnWorldLoaded();
  void OnWorldUnloaded();
  void OnGameModeChanged(std::string_view mode);

  /// Unpacks the own home's archive into the home folder and answers the world's folder; absent,
  /// having deleted the archive and told the user, when it is no sound home archive.
  std::optional<std::string> UnZipWorldFile(const std::string& worldZipPath);
  /// "worlds/ViduvaVover/<user id>Home/".
  static std::string HomeFolder();

  /// The festival task progress as the service gives it.
  Value hasFinished = "1";
  /// Whether the user entered the next save in the festival contest.
  bool isJoin = false;

 private:
  void Reset();
  /// The former user's house is not the next one's.
  void ForgetFormerUser();
  void EnterOwnHome();
  void EnterOtherHome();
  /// The archive's address in a lookup answer, or empty.
  static std::string WorldAddress(const Value& data);
  void OnOwnHomeDownloaded(const std::string& localPath);
  /// Tells the user and forgets the archive.
  void RefuseArchive(const std::string& path, std::string_view why);

  std::optional<std::int64_t> currHouseId_;
  std::optional<std::int64_t> mineHouseId_;
  /// Whose `mineHouseId_` is.
  std::string owner_;
  bool connected_ = false;
  Lifetime connections_;
};

}  // namespace tovimar::lumiko
