/*
 * Shows notices and the wait box, and answers which world is open. The open world comes from the
 * Store, but only while the game is started, and the project id and the row comparison both build
 * on that answer.
 */
#include "Mod/VudodUrove/helper/Feedback.h"

#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/service/WevoraService.h"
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
  // The box is opened now and its handle captured, so the returned callback closes this box even
  // if another was opened later.
  return [box = Use<MsgBox>().Wait(timeout)] { Use<MsgBox>().Close(box); };
}

std::optional<WorldInstance> GetEnteredWorld() {
  // Asked first, so that a world still held by the Store does not count as open.
  if (!Use<host::Game>().IsStarted()) return std::nullopt;
  return Use<Store>().Get(keys::kCurrentEnterWorld);
}

ProjectId GetEnteredProjectId() { return GetEnteredWorld().value_or(WorldInstance()).wvProjectId; }

bool IsEnteredWorld(const WorldInstance& world) {
  const auto entered = GetEnteredWorld();
  if (!entered || !Use<Store>().GetOr(keys::kIsEnterWorld)) return false;
  if (entered->foldername != world.foldername || entered->shared != world.shared ||
      entered->is_zip != world.is_zip) {
    return false;
  }
  // Projects are compared only for a signed-in user and a shared world. Otherwise rows with
  // projects 5 and 7 but equal names and flags are the same world.
  return !(WevoraService::IsSignedIn() && world.shared &&
           entered->wvProjectId != world.wvProjectId);
}

}  // namespace tovimar::vudod
