#include "local/lumiko/Skins.h"

#include "engine/data/Json.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Users.h"
#include "local/state/Refusal.h"
#include "local/state/Store.h"

namespace tovimar::local::lumiko::skins {

Value PlayerInfo(std::int64_t userId) {
  const Value text = Db().Cell("SELECT extData FROM users WHERE id = ?", {userId});
  if (text.IsNil()) return {};
  const Value ext = json::Decode(text.TextOr()).ValueOr(Value());
  return ext.IsRecord() ? ext["player_info"] : Value();
}

void Grant(std::int64_t userId, const Value& itemPath) {
  const Value skin = Db().Row("SELECT id FROM skins WHERE itemPath = ?", {itemPath});
  if (skin.IsNil()) return;
  Db().Run("INSERT OR IGNORE INTO userSkins(userId, skinId, createdAt) VALUES (?, ?, ?)",
           {userId, skin["id"], FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(UnixTime()))});
}

void Wear(std::int64_t userId, const Value& info) {
  const std::string asset = info["asset"].TextOr();
  Require(!asset.empty() && asset.size() <= 256, Reason::BadArguments, "皮肤不正确");
  const Value skin = Db().Row("SELECT id FROM skins WHERE itemPath = ?", {asset});
  if (!skin.IsNil()) {
    const Value owned =
        Db().Row(std::string("SELECT s.id FROM skins s WHERE s.id = ? AND ") + kOwned,
                 {skin["id"], userId, userId, userId});
    Require(!owned.IsNil(), Reason::NotAllowed, "还没有拥有这个皮肤");
  }
  // As the client wrote it: a figure of the older chooser comes without a name, and a name made
  // up here ("") would be shown as the skin's.
  Record kept{{"asset", asset}};
  for (const char* field : {"asset_name", "asset_desc"}) {
    if (info[field].IsString()) kept.Set(field, info[field]);
  }
  users::MergeExtData(userId, Record{{"player_info", std::move(kept)}});
}

}  // namespace tovimar::local::lumiko::skins
