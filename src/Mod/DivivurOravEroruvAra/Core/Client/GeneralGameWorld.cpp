/*
 * Ties the parts of one stay in a shared world together: the network handler, the players, the
 * blocks, the rooms and the timers that drive them. Login makes the handler and starts listening
 * to frames, which push block changes out at intervals, while a slower timer keeps the connection
 * alive. Disconnect undoes all of this.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "host/world/Game.h"

namespace tovimar::ruz {
namespace {

constexpr Duration kKeepAlivePeriod = 2min;
constexpr int kFramesPerBlockPass = 10;

}  // namespace

void GeneralGameWorld::Init() {
  enableBlockMark_ = GeneralGameClient::IsSyncBlock();
  timer_ = Timer::Every(kKeepAlivePeriod, [this] { Tick(); });
}

void GeneralGameWorld::AddToSendQueue(const WrittenPacket& packet) const {
  if (netHandler_) netHandler_->AddToSendQueue(packet);
}

void GeneralGameWorld::MarkBlockForUpdate(host::BlockPos pos) {
  if (enableBlockMark_) blockManager_.MarkBlockForUpdate(pos);
}

void GeneralGameWorld::OnFrameMove() {
  // While block sync is off the count stands still. Otherwise frames 1 to 9 return here, and the
  // tenth resets the count and syncs.
  if (!GeneralGameClient::IsSyncBlock() || ++tickBlockInfoUpdateCount_ < kFramesPerBlockPass)
    return;
  tickBlockInfoUpdateCount_ = 0;
  blockManager_.SyncBlock();
}

void GeneralGameWorld::Tick() const {
  if (netHandler_) netHandler_->SendTick();
}

void GeneralGameWorld::Login() {
  // A second Login replaces the handler instead of leaving two connected.
  DropNetHandler();
  frames_ = Use<host::Game>().frameMoved.Connect([this] { OnFrameMove(); });
  worldId_ = GeneralGameClient::GetOptions()["worldId"].TextOr();
  netHandler_ = client_.GetNetClientHandlerClass()(*this);
  netHandler_->Init();
}

void GeneralGameWorld::Logout() {
  Use<RUZ>().INFO({"logout world"});
  if (netHandler_) netHandler_->Logout("logout");
}

void GeneralGameWorld::OnExit() {
  if (client_.IsReplacingWorld()) Logout();
  Disconnect();
}

void GeneralGameWorld::Disconnect() {
  Use<RUZ>().INFO({"disconnect world"});
  DropNetHandler();
  blockManager_.CleanUp();
  playerManager_.ClearPlayers();
  playerManager_.SetMainPlayer(nullptr);
  roomManager_.SetMainPlayer(nullptr);
  frames_.Cancel();
  timer_.Stop();
  worldId_ = "0";
}

void GeneralGameWorld::DropNetHandler() {
  // Emptied first, so that a nested call during Cleanup finds no handler and returns.
  const auto handler = std::exchange(netHandler_, nullptr);
  if (!handler) return;
  DestroyLater(handler);  // It may be the caller.
  handler->Cleanup();
}

}  // namespace tovimar::ruz
