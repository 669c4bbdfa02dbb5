#pragma once

#include <optional>
#include <string>

#include "Mod/VudodUrove/service/LocalService/WorldData.h"
#include "Mod/VudodUrove/store/Ids.h"
#include "engine/core/Callback.h"

/// The user's side of keeping the selected world in step with its repository: the dialogs that
/// choose a direction, and the flows that run a sync under the progress dialog.
namespace tovimar::vudod::SyncMain {

enum class SyncEnd {
  /// And the user has closed the finish page.
  Success,
  /// It was refused or could not begin; the user has been told why.
  Failed,
  /// It stopped at some file, or the user stopped it.
  Interrupted,
  /// The repository holds no files.
  NewWorld,
};
/// Called at most once.
using SyncDone = Callback<SyncEnd>;

inline constexpr char kStartSyncPageName[] = "Mod.VudodUrove.StartSync";

/// In a box that stays until the user closes it, so that no failure goes unseen.
void ShowFailure(std::string text);
/// Names, in such a box, the backup that the download which is ending made of the folder before
/// it changed anything; nothing when it made none.
void TellAboutBackup(std::string title);

/// Builds the record of the world that has just loaded.
void OnWorldLoad(Callback<> done);

// The dialogs (Dialogs.cpp). Each hands `afterSync` to the sync that the user starts from it.
void ShowNewVersionFoundPage(SyncDone afterSync = {});
/// With `useOffline` it also offers to enter the older local copy.
void ShowStartSyncPage(bool useOffline = false, SyncDone afterSync = {});
void CloseStartSyncPage();
void ShowStartSyncUseLocalPage(SyncDone afterSync = {});
void ShowStartSyncUseDataSourcePage(SyncDone afterSync = {});
/// Asks which name to keep when the online one differs, and takes the online one into the world if
/// that is the choice. Answers whether it did, or never when the user closes the dialog.
void CheckTagName(Callback<bool> done);

/// False, after telling the user, when the folder could not be packed away.
bool BackupWorld();
/// What the selected world's folder records of its last sync. Absent when it records nothing, or
/// when no world is selected.
std::optional<WorldData::Revision> GetCurrentRevisionInfo();

/// Downloads the newest commit. False, and no answer, for a world without a project. With
/// `noShownResult` it ends without the finish page.
bool SyncToLocal(SyncDone done = {}, bool noShownResult = false);
/// Downloads the commit that the record names.
void SyncToLocalSingle(SyncDone done = {});
/// Only for a signed-in user.
void SyncToDataSource(SyncDone done = {});
/// Selects the user's world of that folder name first. The id is the one before the upload.
void SyncToDataSourceByWorldName(const std::string& worldName, Callback<bool, ProjectId> done);

/// These offer the newer online version, if there is one, and answer when the world may be entered.
/// They never answer for a folder without a tag, or while nobody is signed in.
void CheckAndUpdatedBeforeEnterMyHome(Callback<> done);
void CheckAndUpdatedByFoldername(const std::string& folderName, Callback<> done);
void CheckAndUpdated(Callback<> done);

}  // namespace tovimar::vudod::SyncMain
