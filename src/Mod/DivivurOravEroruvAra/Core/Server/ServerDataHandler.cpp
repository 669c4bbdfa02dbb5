/*
 * Chooses and creates the application's handler for a connection, and passes its data on. Register
 * fills a table of factories that the runtime's states share, and Create looks up the configured
 * name there. Sending goes through the connection or, for all players, through the player's
 * manager.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/ServerDataHandler.h"

#include <mutex>

#include "Mod/DivivurOravEroruvAra/Core/Server/NetServerHandler.h"

namespace tovimar::ruz {
namespace {

struct Classes {
  explicit Classes(Runtime&) {}

  std::mutex mutex;
  StringMap<ServerDataHandler::Factory> byFilename;
};

// Returns a copy, so the factory is called after the lock is released and may itself use the
// table. An unknown name gives an empty function.
ServerDataHandler::Factory FindClass(std::string_view filename) {
  auto& classes = Runtime::Current().Shared<Classes>();
  const std::scoped_lock lock(classes.mutex);
  const auto found = classes.byFilename.find(filename);
  return found == classes.byFilename.end() ? nullptr : found->second;
}

}  // namespace

void ServerDataHandler::Register(std::string_view filename, Factory make) {
  auto& classes = Runtime::Current().Shared<Classes>();
  const std::scoped_lock lock(classes.mutex);
  // A second registration under the same name replaces the first.
  classes.byFilename[std::string(filename)] = std::move(make);
}

std::unique_ptr<ServerDataHandler> ServerDataHandler::Create(NetServerHandler& netHandler) {
  const Factory make = FindClass(Use<Config>().DataHandlerFilename());
  return make ? make(netHandler) : std::make_unique<ServerDataHandler>(netHandler);
}

Player* ServerDataHandler::GetPlayer() const { return netHandler_.GetPlayer(); }

PacketGeneral ServerDataHandler::GetDataPacket(Value data) {
  return PacketGeneral::GetDataPacket(std::move(data));
}

void ServerDataHandler::SendData(Value data) const { netHandler_.SendData(std::move(data)); }

// Does nothing before the login. The player is named as the sender even when the packet also goes
// back to him.
void ServerDataHandler::SendDataToAllPlayer(Value data, bool bIncludeSelf) const {
  const Player* player = GetPlayer();
  if (!player) return;
  player->GetPlayerManager().SendPacketToAllPlayers(
      {GetDataPacket(std::move(data)), player->GetSender()}, bIncludeSelf ? nullptr : player, {},
      server::PlayerManager::Delivery::AtOnce);
}

}  // namespace tovimar::ruz
