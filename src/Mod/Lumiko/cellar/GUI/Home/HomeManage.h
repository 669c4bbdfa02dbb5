#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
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
  /// A home set off for is not entered after a sign-out, even by the same account signing in
  /// again: the world that loads next is the new session's hall.
  void SignedOut();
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

  // Saving and uploading the own home.

  /// Called with the `data` of the registration's answer.
  using SavedCallback = std::function<void(const Value& data)>;

  /// Saves the loaded own home, packs it beside its folder and uploads it, after a new
  /// screenshot unless `lastshotcut` is set; then toggles the mode at once. `data` holds the
  /// options `description`, `is_open` and `cover_file_id`; the defaults are written into it.
  void SaveHome(Value* data = nullptr, SavedCallback onSaved = {});
  /// `told` is a failure that the user has just been shown for this save: the same failure of the
  /// archive is not shown a second time.
  void UploadHomeWorld(const std::string& zipfile, const Value& data, SavedCallback onSaved,
                       std::string told = {});
  /// After a sign-in: a save of this user's that never reached the service, as when the program
  /// ended on its way there, goes once the service answers, without waiting for an entry.
  void SendUnsentSave() { ResendWhenBack(); }
  /// A picture of the home with the logo and QR code over it; absent outside homes or when none
  /// could be written.
  std::optional<std::string> GetHomeShot();
  /// Uploads the last screenshot, or the own home's of an earlier run, and registers it as a
  /// cover. `then` runs after a registration, and, unless `onlyAfterSuccess`, after a failure too,
  /// with the failure that was shown.
  void UpLoadHomeShot(std::function<void(const std::string& told)> then = {},
                      bool onlyAfterSuccess = true);
  const std::string& GetLastHomeShotUrl() const { return lastShotUrl_; }
  const Value& GetLastShotId() const { return lastShotId_; }
  /// "<application folder>HomeShots/home<id>.jpg".
  static std::string HomeShotPath(std::int64_t houseId);
  /// The loaded world's folder path without a final "/", and the archive beside it.
  static std::string WorldPath();
  /// Packs the folder under its own name, six levels of folders deep, replacing `zipPath`.
  static bool MakeNewZipPackage(const std::string& worldPath, const std::string& zipPath);

  /// The own home's `description` and `is_open` as its last save chose them, or else as the
  /// service gave them: nil before the home is entered.
  const Value& HouseOptions() const { return houseOptions_; }

  /// The festival task progress as the service gives it, in writing: "11" is the contest's.
  std::string hasFinished = "1";
  /// Whether the user entered the next save in the festival contest.
  bool isJoin = false;
  /// Whether a save may enter the home in the festival contest: every festival task is done.
  bool MayJoinContest() const { return hasFinished == "11"; }

 private:
  void Reset();
  /// The former user's house is not the next one's.
  void ForgetFormerUser();
  /// An entry on its way for a user who has signed out since is no one's: the next world is not
  /// that home, and it bars no entry of the next user's.
  void DropFormerUsersEntry();
  void EnterOwnHome();
  void EnterOtherHome();
  /// The archive's address in a lookup answer, or empty.
  static std::string WorldAddress(const Value& data);
  void OnOwnHomeDownloaded(const std::string& localPath);
  /// A save whose archive was packed but never registered, which the service does not know: the
  /// record that SaveHome noted for the signed-in user, with `archive` and the save's options.
  static std::string UnsentSaveKey();
  static std::string UnsentSaveKey(const std::string& owner);
  /// The field of a save's options and note that names that save.
  static constexpr char kSaveIdField[] = "save_id";
  /// Set in a note whose registration the service refused: it would refuse it at every entry, so
  /// the home is entered from it but it is not sent again; the owner's next save takes its place.
  static constexpr char kRefusedField[] = "refused";
  /// Set in a save's options and note when the save enters the home in the festival contest: a
  /// save sent later, at the next entry into the home, carries the entry that was chosen with it.
  static constexpr char kContestField[] = "join_contest";
  /// Set in a save's note: the id of the service's archive that the saved home was loaded from or
  /// last registered as (0 for the default house), the archive's MD5, and the MD5s of the earlier
  /// saves from the same one that this machine sent without hearing back.
  static constexpr char kBaseField[] = "base_file";
  static constexpr char kMd5Field[] = "md5";
  static constexpr char kSentField[] = "sent_md5s";
  /// Notes a save of `owner`'s, packed into `archive`, in place of any earlier one.
  void NoteSave(const std::string& owner, Value options, const std::string& archive);
  /// Whether a noted save is still to go, by the `file` of the service's home: it holds the
  /// archive that the save came from, or one that this machine sent since. Otherwise the save got
  /// in without an answer, or a save from elsewhere came after, which this one must not replace.
  /// A note of an older client tells neither, and goes.
  static bool StillToSend(const Value& noted, const Value& file);
  /// Whether the owner's note still names that save: no later save has taken its place, and the
  /// service has not registered it yet. A note of an older client names none, as its upload does.
  static bool IsNotedSave(const std::string& owner, const Value& saveId);
  /// The signed-in user's id, "" without one.
  static std::string OwnerId();
  /// Enters the own home from the archive of a save that never reached the service, and sends it
  /// again; false when that archive is gone or holds no world.
  bool EnterUnsentSave(const Value& unsent);
  /// Tells the user and forgets the archive.
  void RefuseArchive(const std::string& path, std::string_view why);
  /// What was built in the loaded own home since it was last packed: the world saved, packed as
  /// a save would pack it, noted as unsent and sent with the home's own options, so that the
  /// next entry, which replaces the home's folder, finds it. Nothing when nothing changed.
  void KeepOwnHomeWork();
  /// A save whose upload found no service, or was cut off on its way, goes again once the service
  /// answers (or every half minute meanwhile), quietly, as long as the signed-in user's note of it
  /// stands: the child need not enter the home on this machine again for the service to have it.
  void ResendWhenBack();
  void ResendNotedSave();
  void Upload(const std::string& zipfile, const Value& data, SavedCallback onSaved,
              std::string told, bool quiet);

  std::optional<std::int64_t> currHouseId_;
  std::string lastHomeShotPath_;
  std::string lastShotUrl_;
  Value lastShotId_;
  std::optional<std::int64_t> mineHouseId_;
  /// The service's archive that the loaded own home came from or was last registered as: its id,
  /// 0 for the default house.
  std::optional<std::int64_t> baseFile_;
  /// Whether a resend is asking the service what it holds; shared with that request, as
  /// `uploads_` is.
  std::shared_ptr<bool> checking_ = std::make_shared<bool>(false);
  /// The loaded own home's revision when it was entered or last packed.
  std::optional<std::int64_t> packedRevision_;
  /// Whose home that is.
  std::string packedOwner_;
  /// The own home's `description` and `is_open` as its last save chose them, or as the service
  /// last gave them.
  Value houseOptions_;
  /// Whose `mineHouseId_` is.
  std::string owner_;
  /// Who set off for the home on its way: the world that loads under another account is not it.
  std::string loadingFor_;
  /// Counts the entries set off for; an answer of an earlier one is dropped.
  std::uint64_t entry_ = 0;
  bool connected_ = false;
  /// Uploads of an archive on their way; a resend waits for them, which answer for the note.
  /// Shared with them: the network may drop an upload's answer after this object is gone.
  std::shared_ptr<int> uploads_ = std::make_shared<int>(0);
  api::WhenServiceBack resend_;
  Lifetime connections_;
};

}  // namespace tovimar::lumiko
