#pragma once

#include <memory>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Client/BlockManager.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/RoomManager.h"
#include "engine/runtime/Timer.h"
#include "host/world/World.h"

namespace tovimar::gui {
struct MouseEvent;
}

namespace tovimar::ruz {

class GeneralGameClient;
class NetClientHandler;
class WrittenPacket;

/// One stay in a shared world, and the owner of all that belongs to it. The client makes it and
/// gives it to the host. Once disconnected it is not logged in again.
class GeneralGameWorld : public host::World, public std::enable_shared_from_this<GeneralGameWorld> {
 public:
  explicit GeneralGameWorld(GeneralGameClient& client) : client_(client) {}

  virtual void Init();

  GeneralGameClient& GetClient() const { return client_; }
  PlayerManager& GetPlayerManager() { return playerManager_; }
  BlockManager& GetBlockManager() { return blockManager_; }
  RoomManager& GetRoomManager() { return roomManager_; }
  /// Null unless it is logged in.
  NetClientHandler* GetNetHandler() const { return netHandler_.get(); }
  /// Does nothing unless it is logged in.
  void AddToSendQueue(const WrittenPacket& packet) const;

  /// Connects to the server that the client's options name.
  void Login();
  /// Only asks; the server's answer disconnects.
  void Logout();
  void Disconnect();
  /// From Login until Disconnect, whether or not the server can be reached.
  bool IsLogin() const { return netHandler_ != nullptr; }
  /// "0" unless it is logged in.
  const std::string& GetWorldId() const { return worldId_; }

  /// Off while changes from the network are applied, so that they are not sent back.
  void SetEnableBlockMark(bool enable) { enableBlockMark_ = enable; }
  bool IsEnableBlockMark() const { return enableBlockMark_; }

  void MarkBlockForUpdate(host::BlockPos pos) override;
  /// The host and the client both call it. While a connect waits for the host to load its world,
  /// the host has that world in hand now, and the player logs out of this one first.
  void OnExit() override;
  /// True keeps the event from the host.
  virtual bool HandleMouseEvent(const gui::MouseEvent&) { return false; }

 private:
  void OnFrameMove();
  void Tick() const;
  void DropNetHandler();

  GeneralGameClient& client_;
  BlockManager blockManager_{*this};
  PlayerManager playerManager_;
  RoomManager roomManager_{*this};
  std::shared_ptr<NetClientHandler> netHandler_;
  std::string worldId_ = "0";
  bool enableBlockMark_ = false;
  int tickBlockInfoUpdateCount_ = 0;
  Timer timer_;
  Subscription frames_;
};

}  // namespace tovimar::ruz
