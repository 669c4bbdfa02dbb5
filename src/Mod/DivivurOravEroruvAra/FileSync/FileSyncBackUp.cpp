/*
 * Carries file synchronisation over plain transport messages, with one runtime file registered for
 * both sides. The public methods just post messages into the "FileSync" state, where a Worker
 * keeps the peer's id and does the sending and storing. A client's request travels there wrapped
 * in a "Send" record; the server's Worker gets the answer from Common, and the client's Worker
 * stores it and asks for the files that the list calls for. On a client SetIpPort has to come
 * before a request, since it names the receiver.
 */
#include "Mod/DivivurOravEroruvAra/FileSync/FileSyncBackUp.h"

#include "Mod/DivivurOravEroruvAra/FileSync/Common.h"
#include "Mod/DivivurOravEroruvAra/FileSync/FileSync.h"
#include "Mod/DivivurOravEroruvAra/FileSync/Protocol.h"
#include "engine/net/Transport.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::ruz::filesync {
namespace {

constexpr std::string_view kInit = "Init";
constexpr std::string_view kSend = "Send";
constexpr Duration kSendTimeout = std::chrono::seconds(3);

/// The half that lives in the state "FileSync".
class Worker {
 public:
  void Handle(const Message& message) {
    if (!message.body.IsRecord()) return;
    const std::string action = TakeAction(message.body);
    if (message.peer.empty()) return HandleLocal(action, message.body);
    // A client listens to the peer it has named and drops the rest. Until SetIpPort nid_ is empty,
    // and an empty peer was dealt with above, so nothing remote is accepted.
    if (Use<RUZ>().IsServer) return Serve(action, message);
    if (message.peer == nid_) TakeAnswer(action, message.body);
  }

 private:
  void HandleLocal(std::string_view action, const Value& msg) {
    if (action == kInit) store_.ThreadStaticInit(msg["fileSyncDir"].TextOr());
    if (action == kSend) Send(msg["data"]);
    if (action == kSetIpPort) SetIpPort(msg["ip"].TextOr(), msg["port"].TextOr());
  }

  void SetIpPort(const std::string& ip, const std::string& port) {
    // Assignment alone would add the new peer before letting go of the old one, and both have the
    // same id when the address is unchanged.
    address_.Cancel();
    nid_ = ip + '_' + port;
    address_ = net::Transport::Current().AddPeer(nid_, ip, port);
  }

  void Serve(std::string_view action, const Message& request) {
    nid_ = request.peer;
    // Refresh reaches the server as sent, so it is turned into a list request here.
    const Value answer =
        store_.Answer(action == kRefresh ? kGetSyncFileList : action, request.body);
    if (!answer.IsNil()) Send(answer);
  }

  void TakeAnswer(std::string_view action, const Value& msg) {
    if (action == kSetSyncFile) store_.SetSyncFile(msg["filecache"]);
    if (action != kSetSyncFileList) return;
    store_.SetSyncFileList(msg["filelist"], [this](const std::string& filepath) {
      Send(GetSyncFileMessage(filepath));
    });
  }

  void Send(const Value& data) const {
    const Address to{std::string(kState), nid_, std::string(FileSyncBackUp::kFile)};
    net::Transport& transport = net::Transport::Current();
    // A failed send is logged and not repeated; the caller learns nothing of it.
    if (transport.SendAndWait(to, transport.Encode(data), kSendTimeout) != net::SendResult::Taken) {
      FileSyncDebug()({"send data failed, address = " + to.ToString()});
    }
  }

  Common& store_ = Use<Common>();
  /// A client's server; a server's latest caller.
  std::string nid_;
  Subscription address_;
};

}  // namespace

FileSyncBackUp::FileSyncBackUp() {
  Runtime::Current().RegisterFile(kFile, [](const Message& message) {
    if (State::Current().Name() == kState) Use<Worker>().Handle(message);
  });
  StartWorker(kFile, kInit);
}

void FileSyncBackUp::SetIpPort(const std::string& ip, const std::string& port) const {
  Runtime::Current().Deliver(kState, kFile, {SetIpPortMessage(ip, port)});
}

void FileSyncBackUp::GetSyncFileList() const { PostRequest(ActionMessage(kGetSyncFileList)); }

void FileSyncBackUp::GetSyncFile(const std::string& filepath) const {
  PostRequest(GetSyncFileMessage(filepath));
}

void FileSyncBackUp::Refresh() const { PostRequest(ActionMessage(kRefresh)); }

void FileSyncBackUp::PostRequest(Record request) {
  // HandleLocal reads the outer action; the inner record is what goes to the peer.
  Runtime::Current().Deliver(kState, kFile,
                             {Record{{"action", kSend}, {"data", std::move(request)}}});
}

}  // namespace tovimar::ruz::filesync
