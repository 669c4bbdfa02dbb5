/*
 * Answers a client's messages with whatever Common returns for their action, on a connection made
 * for that client; a local "StaticInit" message gives Common its directory first.
 */
#include "Mod/DivivurOravEroruvAra/FileSync/NetServerHandler.h"

#include "Mod/DivivurOravEroruvAra/FileSync/Common.h"
#include "Mod/DivivurOravEroruvAra/FileSync/Protocol.h"

namespace tovimar::ruz::filesync {

void NetServerHandler::Register() {
  RegisterFile(
      kServerFile, [] { return std::make_shared<NetServerHandler>(); }, HandleLocalMsg);
}

NetServerHandler::NetServerHandler() {
  SetThreadName(kState);
  SetDefaultNeuronFile(kClientFile);
}

void NetServerHandler::HandleLocalMsg(const Value& msg) {
  if (TakeAction(msg) == kStaticInit) Use<Common>().ThreadStaticInit(msg["fileSyncDir"].TextOr());
}

bool NetServerHandler::HandleMsg(const Value& msg) {
  const Value answer = Use<Common>().Answer(TakeAction(msg), msg);
  // An action without an answer leaves here, so it does not reach Admit.
  if (answer.IsNil()) return true;
  Admit();
  Send(answer);
  return true;
}

}  // namespace tovimar::ruz::filesync
