#pragma once

#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/math/Vector.h"

namespace tovimar::ruz {

/// An application's record of the local user. The client, the main player's information and the
/// "ruz" filter's messages hold the same object, so a change shows in all of them.
struct UserInfo : Object {
  Record fields;

  /// The fields of a `userinfo` value, which is a UserInfo or, from a peer, a plain record.
  static Record Read(const Value& userinfo);
};

/// What every player's entity knows of its person: `state`, `username`, `isAnonymousUser`,
/// `userinfo`, and whatever else an application adds.
class PlayerInfoHolder {
 public:
  virtual ~PlayerInfoHolder() = default;

  /// Replaces the fields that are given and keeps the others.
  virtual void SetPlayerInfo(const Record& playerInfo) { playerInfo_.Merge(playerInfo); }
  Record& GetPlayerInfo() { return playerInfo_; }
  const Record& GetPlayerInfo() const { return playerInfo_; }
  bool IsOnline() const;

 private:
  Record playerInfo_;
};

/// Player information as plain data, for sending.
Record SnapshotPlayerInfo(Record playerInfo);

/// Two positions count as the same when these texts, of two decimals, are equal.
std::string PositionText(const math::Vec3& position);

}  // namespace tovimar::ruz
