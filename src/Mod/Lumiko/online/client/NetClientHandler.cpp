/*
 * Logs in to a world server with the group flag added to the usual packet, and after the login
 * saves the world key and asks for the list of worlds. General packets with the action
 * "BrindleMoor" end in the shared ServerLines, while the others pass to the base class. Going
 * offline clears the other players and leaves the user's own figure with a grey name.
 */
#include "Mod/Lumiko/online/client/NetClientHandler.h"

#include "Mod/DivivurOravEroruvAra/Core/Client/CommandText.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/GeneralActions.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WrittenPacket.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/online/ServerLines.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"

namespace tovimar::lumiko::online {
namespace {}  // namespace

void NetClientHandler::Init() {
  ruz::NetClientHandler::Init();
  Use<ruz::RUZ>().INFO({"Lumiko NetClientHandler:Init"});
}

void NetClientHandler::Login() {
  ruz::RUZ& ruz = Use<ruz::RUZ>();
  ruz.INFO({"====================== Lumiko login ==================="});
  ruz.INFO({ruz::MaskPassword(ruz::GeneralGameClient::GetOptions())});
  ruz::PacketPlayerLogin packet = MakeLoginPacket();
  // The packet may come without options, and Set needs a record to write into.
  if (!packet.options) packet.options = Record{};
  // IsTruthy makes a plain boolean of the option, so a nil one goes out as false.
  packet.options->Set("isSyncGroup",
                      ruz::GeneralGameClient::GetOptions()["isSyncGroup"].IsTruthy());
  AddToSendQueue(packet);
}

void NetClientHandler::HandleGeneral(ruz::PacketGeneral& packet) {
  if (packet.action == "BrindleMoor") return HandleBrindleMoor(packet.data);
  ruz::NetClientHandler::HandleGeneral(packet);
}

// It can be const because the answers go to the shared ServerLines, not to this handler. A cmd
// that is absent or unknown changes nothing.
void NetClientHandler::HandleBrindleMoor(const Value& data) const {
  ServerLines& lines = Use<ServerLines>();
  const std::string cmd = data["cmd"].TextOr();
  if (cmd == "WorldInfo") {
    lines.worldInfo = data["servers"];
    lines.currWorld = data["current_world"];
    lines.currServer = data["current_server"];
  } else if (cmd == "WorldKey") {
    lines.currWorld = data["data"];
  } else if (cmd == "Worlds") {
    lines.worlds = data["worlds"];
    // The count rises even when the list is the same as before, so a repeated answer can still be
    // told from none.
    ++lines.worldsAnswers;
  }
}

void NetClientHandler::HandlePlayerLogin(ruz::PacketPlayerLogin& packet) {
  ruz::NetClientHandler::HandlePlayerLogin(packet);
  // Without a key nil is saved, so the key of an earlier server does not stay behind.
  Use<host::LocalData>().SaveLocalData("BranchWorldKey",
                                       packet.worldKey ? Value(*packet.worldKey) : Value());
  host::GameLogic::RunCommand("/brindlemoor worlds");
  // Whether the teacher's commands are on depends on this server.
  if (LiveLessonBasic::IsInLiveLesson()) LiveLessonBasic::RefreshPage("video");
}

void NetClientHandler::Offline() {
  GetPlayerManager().ClearPlayers();
  const auto& player = GetPlayer();
  if (!player) return;
  // The grey name alone, raised over the head.
  constexpr double kOfflineLift = 40;
  player->SetHeadOnDisplay({OfflineNameLine()}, kOfflineLift);
}

}  // namespace tovimar::lumiko::online
