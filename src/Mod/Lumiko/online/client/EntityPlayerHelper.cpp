/*
 * Merges incoming player information into a player's record and redraws the head display when a
 * shown field changes; the entity itself supplies the storing step.
 */
#include "Mod/Lumiko/online/client/EntityPlayerHelper.h"

#include "Mod/Lumiko/online/client/EntityHeadDisplay.h"

namespace tovimar::lumiko::online {

void MergePlayerInfo(Record& stored, const Record& given) {
  for (const auto& [key, value] : given) {
    const bool isUser = key == "userinfo";
    const Value incoming = isUser ? Value(ruz::UserInfo::Read(value)) : value;
    Value* held = stored.Find(key);
    // Fields the sender left out stay: a held userinfo with username "A" and is_vip true, given
    // only username "B", keeps is_vip. A held userinfo is merged even when it is not a plain
    // record, since Read turns it into one.
    if (held && incoming.IsRecord() && (held->IsRecord() || isUser)) {
      Record merged = isUser ? ruz::UserInfo::Read(*held) : held->Fields();
      MergePlayerInfo(merged, incoming.Fields());
      *held = std::move(merged);
      continue;
    }
    stored.Set(key, incoming);
  }
}

Record EntityPlayerHelper::GetUserInfo() const {
  return ruz::UserInfo::Read(GetPlayerInfo()["userinfo"]);
}

void EntityPlayerHelper::SetPlayerInfo(const Record& playerInfo) {
  // A copy, as the store changes the record in place.
  const Record old = GetPlayerInfo();
  const Record oldUser = ruz::UserInfo::Read(old["userinfo"]);
  const Record newUser = ruz::UserInfo::Read(playerInfo["userinfo"]);
  const auto differs = [&](const char* name) { return playerInfo[name] != old[name]; };
  bool changed = playerInfo.Contains("state") && playerInfo.Contains("username") &&
                 (differs("state") || differs("username"));
  for (const char* name : {"username", "title_name", "is_vip", "schoolName"}) {
    changed = changed || oldUser[name] != newUser[name];
  }
  // Storing comes before drawing, as ShowDisplay reads the holder's information, and after the
  // comparison, which needs the old values.
  store_(playerInfo);
  if (changed || !shown_) SetHeadOnDisplay();
}

void EntityPlayerHelper::SetHeadOnDisplay() {
  shown_ = true;
  EntityHeadDisplay::ShowDisplay(entity_.shared_from_this(), isMainPlayer_, 0);
}

}  // namespace tovimar::lumiko::online
