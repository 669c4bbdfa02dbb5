#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Mod/VudodUrove/store/Ids.h"
#include "Mod/VudodUrove/store/UserRecords.h"
#include "common/accounts/RememberedAccounts.h"

namespace tovimar::vudod {

using common::Session;

/// The accounts that have signed in on this machine. Names are compared in lower case.
namespace SessionsData {

common::RememberedAccounts GetSessions();
/// Saves it as the selected account; what it leaves absent keeps its remembered value, and a
/// `rememberMe` of false drops the password. False without `account` or `loginServer`.
bool SaveSession(const Session& session);
void RemoveSession(std::string_view account);
std::optional<Session> GetSessionByUsername(std::string_view account);
/// Does nothing for an account that is not remembered.
void SetUserLocation(Place where, std::string_view account);

/// The entry of the visitor who is not signed in, whether or not it has been saved.
common::AccountEntry GetAnonymousUser();
Record GetAnonymousInfo();
/// False for nil or false.
bool SetAnyonymousInfo(std::string_view key, const Value& value);

/// Tells this installation from others, also from a copy of it in another folder.
std::string GetDeviceUUID();

struct LastPosition {
  double x = 0;
  double y = 0;
  double z = 0;
  double cameraLiftupAngle = 0;
  double cameraRotY = 0;
};

/// Whose position, and where; by default the signed-in user's in the entered world.
struct PositionKey {
  std::optional<ProjectId> projectId;
  std::optional<std::string> account;
};

std::optional<LastPosition> GetUserLastPosition(const PositionKey& key = {});
/// Does nothing without a project or for an account that is not remembered.
void SetUserLastPosition(const LastPosition& position, const PositionKey& key = {});

}  // namespace SessionsData
}  // namespace tovimar::vudod
