/*
 * Keeps a client's link to one file server and turns local messages into requests on it. Local
 * messages choose the server or go through HandleRequest to its connection. A list that comes back
 * fills wanted_, which RequestWanted drains a few files at a time as the answers arrive. SetIpPort
 * has to come before a request, because without a connection the request is dropped.
 */
#include "Mod/DivivurOravEroruvAra/FileSync/NetClientHandler.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/FileSync/Common.h"
#include "Mod/DivivurOravEroruvAra/FileSync/Protocol.h"

namespace tovimar::ruz::filesync {
namespace {

/// The server that the latest "SetIpPort" named.
struct Server {
  std::string ip, port;
  std::shared_ptr<NetClientHandler> connection;

  void MoveTo(const std::string& newIp, const std::string& newPort) {
    // Naming the same server again keeps an open connection, along with its queue of wanted files.
    if (connection && !connection->IsConnectionClosed() && ip == newIp && port == newPort) return;
    if (connection) connection->CloseConnection();
    ip = newIp;
    port = newPort;
    connection = std::make_shared<NetClientHandler>();
    connection->Init({.ip = ip, .port = port});
  }
};

}  // namespace

void NetClientHandler::Register() {
  // Any peer but the chosen server gets a connection that hears nothing.
  RegisterFile(
      kClientFile, [] { return std::make_shared<ConnectionBase>(); }, HandleLocalMsg);
}

NetClientHandler::NetClientHandler() {
  SetSynchronousSend(true);
  SetThreadName(kState);
  SetDefaultNeuronFile(kServerFile);
}

void NetClientHandler::HandleLocalMsg(const Value& msg) {
  const std::string action = TakeAction(msg);
  if (action == kStaticInit) return Use<Common>().ThreadStaticInit(msg["fileSyncDir"].TextOr());
  Server& server = Use<Server>();
  if (action == kSetIpPort) return server.MoveTo(msg["ip"].TextOr(), msg["port"].TextOr());
  if (server.connection) server.connection->HandleRequest(action, msg);
}

void NetClientHandler::HandleRequest(std::string_view action, const Value& msg) {
  // Clearing comes before the request, so that it cannot wipe what the answer stores.
  if (action == kRefresh) Use<Common>().ClearSyncFileCache();
  if (action == kRefresh || action == kGetSyncFileList) Send(ActionMessage(kGetSyncFileList));
  if (action == kGetSyncFile) Send(msg);
}

void NetClientHandler::OnReceive(const Value& msg) {
  const std::string action = TakeAction(msg);
  if (action == kSetSyncFileList) {
    // Answers come in order, so a list ends whatever an earlier one began.
    wanted_.clear();
    unanswered_ = 0;
    Use<Common>().SetSyncFileList(msg["filelist"],
                                  [this](const std::string& path) { wanted_.push_back(path); });
  } else if (action == kSetSyncFile) {
    // The count stops at zero: at -1 the loop below would let five requests out instead of four.
    unanswered_ = std::max(unanswered_ - 1, 0);
    Use<Common>().SetSyncFile(msg["filecache"]);
  }
  RequestWanted();
}

void NetClientHandler::RequestWanted() {
  // With ten files wanted, four requests go out at once and each answer releases one more.
  for (; unanswered_ < kMostUnanswered && !wanted_.empty(); wanted_.pop_front()) {
    ++unanswered_;
    Send(GetSyncFileMessage(wanted_.front()));
  }
}

}  // namespace tovimar::ruz::filesync
