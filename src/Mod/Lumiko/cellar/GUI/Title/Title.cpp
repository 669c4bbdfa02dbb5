#include "Mod/Lumiko/cellar/GUI/Title/Title.h"

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "engine/runtime/State.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko::Title {

Value GetCurTitleName() {
  const auto& info = Use<host::UserRecord>().info;
  if (!info) return {};
  const Value& title = (*info)["title"];
  return title.IsRecord() ? title["title_name"] : Value();
}

std::string GetTitleBG() { return atlas::GetIconUrl("common1", "common_title_bot.png"); }

std::string GetVipBG() { return atlas::GetIconUrl("newcommon", "comm_vipicon_32bits.png"); }

}  // namespace tovimar::lumiko::Title
