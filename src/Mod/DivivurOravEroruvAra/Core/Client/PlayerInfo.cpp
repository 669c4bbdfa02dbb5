/*
 * Reads player information and turns it into plain data or text, unwrapping a shared UserInfo into
 * its fields so that a snapshot can be sent.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerInfo.h"

#include <fmt/format.h>

namespace tovimar::ruz {

Record UserInfo::Read(const Value& userinfo) {
  const auto shared = userinfo.AsObject<UserInfo>();
  return shared ? shared->fields : userinfo.Fields();
}

bool PlayerInfoHolder::IsOnline() const {
  // A missing state, or one that is not text, counts as offline.
  const std::string* state = playerInfo_["state"].AsString();
  return state && *state == "online";
}

Record SnapshotPlayerInfo(Record playerInfo) {
  if (Value* userinfo = playerInfo.Find("userinfo")) *userinfo = UserInfo::Read(*userinfo);
  return playerInfo;
}

std::string PositionText(const math::Vec3& position) {
  return fmt::format("{:.2f} {:.2f} {:.2f}", position.x, position.y, position.z);
}

}  // namespace tovimar::ruz
