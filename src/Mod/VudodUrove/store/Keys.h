#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mod/VudodUrove/store/StoreKey.h"
#include "Mod/VudodUrove/store/UserRecords.h"
#include "Mod/VudodUrove/store/WorldInstance.h"

/// The store's entries that several modules share. A key of one module is declared beside it.
namespace tovimar::vudod::keys {

// The signed-in user; UserStore::Logout clears these.
inline constexpr StoreKey<std::string> kToken{"user/token"};
inline constexpr StoreKey<UserId> kUserId{"user/userId"};
inline constexpr StoreKey<std::string> kUsername{"user/username"};
inline constexpr StoreKey<std::string> kNickname{"user/nickname"};
inline constexpr StoreKey<UserType> kUserType{"user/userType"};
inline constexpr StoreKey<Record> kMyOrg{"user/myOrg"};

// These outlast a sign-out, until the next sign-in overwrites them.
inline constexpr StoreKey<std::string> kRealname{"user/realname"};
inline constexpr StoreKey<std::int64_t> kTeacherLevel{"user/tLevel"};
inline constexpr StoreKey<bool> kIsVerified{"user/isVerified"};
inline constexpr StoreKey<bool> kIsBind{"user/isBind"};
inline constexpr StoreKey<Record> kRegion{"user/region"};
inline constexpr StoreKey<bool> kHasJoinedSchool{"user/hasJoinedSchool"};

/// A token alone, as after a restart, is not yet a sign-in.
inline constexpr StoreKey<bool> kLoginSuccessed{"user/bLoginSuccessed"};
inline constexpr StoreKey<std::string> kCaptchaKey{"user/captchaKey"};
inline constexpr StoreKey<Place> kWhereAnonymousUser{"user/whereAnonymousUser"};
inline constexpr StoreKey<std::string> kAuthType{"user/authType"};
inline constexpr StoreKey<std::string> kAuthCode{"user/authCode"};
inline constexpr StoreKey<std::vector<LanServer>> kUdpServerList{"user/udpServerList"};

/// The world that is selected in a list or about to be entered or synced.
inline constexpr StoreKey<WorldInstance> kCurrentWorld{"world/currentWorld"};
/// The world that the user is in, or was in last.
inline constexpr StoreKey<WorldInstance> kCurrentEnterWorld{"world/currentEnterWorld"};
inline constexpr StoreKey<WorldInstance> kLastWorld{"world/lastWorld"};
/// It can be long: read it with Store::View.
inline constexpr StoreKey<WorldList> kCompareWorldList{"world/compareWorldList"};
/// Some world has been entered in this run.
inline constexpr StoreKey<bool> kIsEnterWorld{"world/isEnterWorld"};
inline constexpr StoreKey<bool> kLoadWorldFinish{"world/loadWorldFinish"};
/// Blocks made minus blocks destroyed in this run.
inline constexpr StoreKey<std::int64_t> kBlockCount{"world/blockCount"};
/// The platform's clock, in seconds since 1970.
inline constexpr StoreKey<std::int64_t> kCurrentServerTime{"world/currentServerTime"};
inline constexpr StoreKey<ProjectId> kOpenWvProjectId{"world/openWvProjectId"};
inline constexpr StoreKey<Value> kTamberlynId{"world/tamberlynId"};

/// As the last comparison found them; 0 for one that it did not get.
inline constexpr StoreKey<std::int64_t> kCurrentRevision{"world/currentRevision"};
inline constexpr StoreKey<std::int64_t> kRemoteRevision{"world/remoteRevision"};
/// The next world that is entered is to be read-only.
inline constexpr StoreKey<bool> kReadOnly{"world/readonly"};
/// The entered world is being opened anew.
inline constexpr StoreKey<bool> kReloadStatus{"world/reloadStatus"};
/// The address that the entered archive came from.
inline constexpr StoreKey<std::string> kCurrentRemoteFile{"world/currentRemoteFile"};
/// These narrow the world list: a pattern for its texts and project ids, and an exact name.
inline constexpr StoreKey<std::string> kSearchText{"world/searchText"};
inline constexpr StoreKey<std::string> kSearchFolderName{"world/searchFolderName"};
/// The end of an upload consumes these.
inline constexpr StoreKey<bool> kIsPreviewUpdated{"world/isPreviewUpdated"};
inline constexpr StoreKey<bool> kSetPrivateDuringSync{"world/setPrivateDuringSync"};
/// The archive that the folder of the coming download was packed into, until the user is told.
inline constexpr StoreKey<std::string> kSyncBackup{"world/syncBackup"};

/// How the next world is entered: "mine" from the world lists, or the explorer's own mode.
inline constexpr StoreKey<std::string> kExplorerMode{"explorer/mode"};

}  // namespace tovimar::vudod::keys
