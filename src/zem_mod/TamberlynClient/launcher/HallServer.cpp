/*
 * Runs a small hall that decodes login packets, counts them and answers each from its openid
 * alone. Start loads the schemas and registers the file before it listens, so Answer can decode
 * the first packet. The work is done on the server's own thread, which Logins and the destructor
 * also go through.
 */
#include "zem_mod/TamberlynClient/launcher/HallServer.h"

#include "engine/core/Log.h"
#include "engine/net/Transport.h"
#include "script/Gorse/Network/NetworkClient.h"
#include "script/zemprotobuf/packets/PacketPb.h"
#include "script/zemprotobuf/protozems/cs_msgheader_pb.h"
#include "zem_mod/TamberlynClient/protozems/cs_hall_pb.h"

namespace tovimar::tamberlyn {
namespace {

// Kept in the runtime's state, where Answer and Logins find the same count.
struct Counter {
  int logins = 0;
};

void Answer(const Message& message) {
  zemprotobuf::PacketPb request;
  // Packets that cannot be decoded or have another name are dropped before the count.
  if (!request.Unserialize(message.body)) return;
  if (request.headerRaw["msg_name"] != "CSLoginHallReq") return;
  ++Use<Counter>().logins;
  const std::string openid = request.bodyRaw["openid"].TextOr();
  zemprotobuf::PacketPb reply;
  // The request's seq_num is copied to let the sender match the reply. An openid of "abc" gets
  // token "hall-abc", uid 3 and nickname "abc".
  reply.Init(Record{{"msg_name", "CSLoginHallRsp"}, {"seq_num", request.headerRaw["seq_num"]}},
             Record{{"status", 0},
                    {"token", "hall-" + openid},
                    {"user_info", Record{{"uid", static_cast<std::int64_t>(openid.size())},
                                         {"nickname", openid}}}});
  (void)net::Transport::Current().Send(
      {.state = "gl",
       .peer = message.peer,
       .file = std::to_string(gorse::NetworkClient::kReceiveFileId)},
      reply.WritePacket());
}

}  // namespace

HallServer::~HallServer() {
  thread_.Run([] { net::Transport::Current().StopListening(); });
}

Result<std::unique_ptr<HallServer>> HallServer::Start(std::uint16_t port) {
  std::unique_ptr<HallServer> server(new HallServer());
  const auto listening = server->thread_.Run([&]() -> Result<std::uint16_t> {
    cs_hall_pb::Load();
    net::Transport& transport = net::Transport::Current();
    Runtime::Current().RegisterFile(kFile, Answer);
    transport.AddPublicFile(kFile, 701);
    return transport.Listen("127.0.0.1", std::to_string(port));
  });
  // Returning here destroys the server, so its destructor runs even when listening failed.
  if (!listening) return listening.GetError();
  server->port_ = *listening;
  return server;
}

int HallServer::Logins() {
  return thread_.Run([] { return Use<Counter>().logins; });
}

}  // namespace tovimar::tamberlyn
