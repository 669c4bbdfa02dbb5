#include "local/lumiko/Skins.h"

#include "engine/data/Json.h"
#include "local/state/Refusal.h"
#include "local/state/Store.h"

namespace tovimar::local::lumiko::skins {

Value PlayerInfo(std::int64_t userId) {
  const Value record = Db().Cell("SELECT playerInfo FROM userExtData WHERE userId = ?", {userId});
  if (record.IsNil()) return {};
  return json::Decode(record.TextOr()).ValueOr(Value());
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
  const Record kept{{"asset", asset},
                    {"asset_name", info["asset_name"].TextOr()},
                    {"asset_desc", info["asset_desc"].TextOr()}};
  Db().Run("INSERT OR REPLACE INTO userExtData(userId, playerInfo) VALUES (?, ?)",
           {userId, json::Encode(kept)});
}

}  // namespace tovimar::local::lumiko::skins
