#include "Mod/VudodUrove/helper/Feedback.h"

#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/GameLogic.h"
#include "host/world/Game.h"

namespace tovimar::vudod {

void NoticeFailure(std::string text, std::chrono::milliseconds duration) {
  host::GameLogic::AddBBS(std::move(text), duration, host::kNoticeRed);
}

void NoticeSuccess(std::string text) {
  host::GameLogic::AddBBS(std::move(text), 3s, host::kNoticeGreen);
}

Callback<> ShowWaitBox(std::chrono::milliseconds timeout) {
  return [box = Use<MsgBox>().Wait(timeout)] { Use<MsgBox>().Close(box); };
}

std::optional<WorldInstance> GetEnteredWorld() {
  if (!Use<host::Game>().IsStarted()) return std::nullopt;
  return Use<Store>().Get(keys::kCurrentEnterWorld);
}

ProjectId GetEnteredProjectId() { return GetEnteredWorld().value_or(WorldInstance()).wvProjectId; }

}  // namespace tovimar::vudod
