#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "script/zemprotobuf/packets/SchemaModule.h"

namespace tovimar::zemprotobuf {

class PacketPb;

/// Numbers the requests that await a reply and matches each reply to its request, hands every
/// other message to the handler of its name, and merges equal requests while one is in flight.
/// One per state; the network clients send through it and hand it what they receive.
class PacketPbHelper {
 public:
  using Callback = std::function<void(const Value& header, const Value& body)>;
  using Sender = std::function<bool(const std::string& nid, const PacketPb& packet)>;
  struct Target {
    std::string nid;
    std::optional<std::uint64_t> gatewaySession;
  };

  PacketPbHelper();

  void RegisterFunc(std::string_view packetName, Callback cb);
  void UnregisterFunc(std::string_view packetName);
  void RegisterPacket(std::string_view packetname, const SchemaModule* proto);
  const SchemaModule* GetProto(std::string_view packetname) const;

  void SetNid(std::string nid) { connectionNid_ = std::move(nid); }
  void SetGatewaySession(std::uint64_t gs) { gatewaySession_ = gs; }
  void SetMessageSender(Sender sender_func);
  bool CheckMessageSender() const;

  /// To the default target.
  void Send(std::string_view name, const Value& data, Callback callback = {},
            Callback errCallback = {});
  /// False when nothing sends or the name is not registered.
  bool SendTo(const Target& target, std::string_view name, const Value& data,
              Callback callback = {}, Callback errCallback = {});
  void Process(const Value& msgheader, const Value& msgbody);
  /// Sends unless an equal request is in flight; every caller hears the one reply.
  void CacheSend(std::string_view message, const Value& reqData, Callback successCallback,
                 Callback failedCallback = {});

  std::uint32_t NextSequenceNumber() const { return seqNumber_; }
  std::size_t PendingCount() const { return seqMap_.size(); }

 private:
  struct Pending {
    Callback callback;
    Callback errCallback;
    std::int64_t timestamp = 0;
  };
  struct CachedSend {
    Value mKey;
    std::vector<Callback> mSuccessCallbacks;
    std::vector<Callback> mFailedCallbacks;
  };

  std::vector<CachedSend>::iterator FindCached(const Value& key);
  void FinishCached(const Value& key, bool succeeded, const Value& header, const Value& body);

  std::map<std::string, const SchemaModule*, std::less<>> packetMap_;
  std::map<std::string, Callback, std::less<>> callbacks_;
  std::map<std::uint32_t, Pending> seqMap_;
  std::uint32_t seqNumber_ = 10000;
  std::optional<std::string> connectionNid_;
  std::optional<std::uint64_t> gatewaySession_;
  std::map<std::string, int, std::less<>> statistics_;
  std::vector<CachedSend> mSendCache_;
};

}  // namespace tovimar::zemprotobuf
