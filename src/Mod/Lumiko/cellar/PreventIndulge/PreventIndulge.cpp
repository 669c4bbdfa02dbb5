/*
 * Turns each stage that the session's play-time clock reports into a translated red notice, unless
 * Notice has no text for that stage.
 */
#include "Mod/Lumiko/cellar/PreventIndulge/PreventIndulge.h"

#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "host/core/GameLogic.h"

namespace tovimar::lumiko::PreventIndulge {

void Init() {
  Use<LumikoServiceSession>().PreventIndulge([](std::string_view stage) {
    const std::string_view notice = LumikoServiceSession::Notice(stage);
    if (notice.empty()) return;
    host::GameLogic::AddBBS(host::L(notice), 10s, host::kNoticeRed);
  });
}

}  // namespace tovimar::lumiko::PreventIndulge
