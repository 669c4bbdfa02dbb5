/*
 * Carries packets between callers and the network clients through two hooks in gorse::PacketRoute:
 * `sender` for what goes out and `receiver` for what comes in. SendTo gives a request with a
 * callback a sequence number and files it in seqMap_; Process finds it there by the reply's
 * `seq_num`, or falls back to the handler registered for the packet's name. CacheSend sits on top
 * of Send and shares one request among callers that ask the same.
 */
#include "script/zemprotobuf/packets/PacketPbHelper.h"

#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "engine/runtime/Time.h"
#include "script/Gorse/Network/NetworkClient.h"
#include "script/gorseparts/utilities/UtilityTable.h"
#include "script/zemprotobuf/packets/PacketPb.h"

namespace tovimar::zemprotobuf {
namespace {

constexpr std::string_view kTag = "PacketPbHelper";

}  // namespace

PacketPbHelper::PacketPbHelper() {
  log::Debug("zemprotobuf", "PacketPbHelper loaded");
  // Every message that reaches a network client's receive file is a packet.
  Use<gorse::PacketRoute>().receiver = [](const Value& msg) {
    PacketPb packet;
    if (!packet.Unserialize(msg)) return;
    Use<PacketPbHelper>().Process(packet.headerRaw, packet.bodyRaw);
  };
}

void PacketPbHelper::RegisterFunc(std::string_view packetName, Callback cb) {
  // A second registration replaces the first; the warning does not stop it.
  if (callbacks_.contains(packetName))
    log::Debug(kTag, "warning: {} is already registered.", packetName);
  callbacks_.insert_or_assign(std::string(packetName), std::move(cb));
}

void PacketPbHelper::UnregisterFunc(std::string_view packetName) {
  if (const auto found = callbacks_.find(packetName); found != callbacks_.end())
    callbacks_.erase(found);
}

void PacketPbHelper::RegisterPacket(std::string_view packetname, const SchemaModule* proto) {
  // Stores the pointer alone, so the module has to outlive its entry.
  packetMap_.insert_or_assign(std::string(packetname), proto);
}

const SchemaModule* PacketPbHelper::GetProto(std::string_view packetname) const {
  const auto found = packetMap_.find(packetname);
  return found == packetMap_.end() ? nullptr : found->second;
}

void PacketPbHelper::SetMessageSender(Sender sender_func) {
  Use<gorse::PacketRoute>().sender = [sender = std::move(sender_func)](
                                         const std::string& nid,
                                         const gorse::OutgoingPacket& packet) {
    const auto* written = dynamic_cast<const PacketPb*>(&packet);
    return written && sender(nid, *written);
  };
}

bool PacketPbHelper::CheckMessageSender() const {
  return static_cast<bool>(Use<gorse::PacketRoute>().sender);
}

void PacketPbHelper::Send(std::string_view name, const Value& data, Callback callback,
                          Callback errCallback) {
  (void)SendTo({.nid = connectionNid_.value_or(""), .gatewaySession = gatewaySession_}, name, data,
               std::move(callback), std::move(errCallback));
}

bool PacketPbHelper::SendTo(const Target& target, std::string_view name, const Value& data,
                            Callback callback, Callback errCallback) {
  // 0 marks a packet that awaits no reply; Process takes a message with that number straight to
  // the handler of its name. Numbers start at 10000, so the first request gets 10000 and the next
  // 10001. An errCallback without a callback is not kept.
  std::uint32_t sequence = 0;
  if (callback) {
    log::Debug(kTag, "protocol: send    {} with seq: {}", name, seqNumber_);
    sequence = seqNumber_++;
    // Filed before the sender runs, so a reply that comes in during that call already finds its
    // request.
    seqMap_[sequence] = {std::move(callback), std::move(errCallback), UnixMilliseconds()};
  }
  Record header{{"msg_name", name}, {"seq_num", static_cast<std::int64_t>(sequence)}};
  if (target.gatewaySession) header.Set("gateway_session", UnsignedValue(*target.gatewaySession));
  PacketPb packet;
  packet.Init(header, data.IsRecord() ? data : Value(Record()));
  const auto& sender = Use<gorse::PacketRoute>().sender;
  if (!sender) {
    log::Debug(kTag, "error: invalid message sender");
    return false;
  }
  return sender(target.nid, packet);
}

void PacketPbHelper::Process(const Value& msgheader, const Value& msgbody) {
  const std::string name = msgheader["msg_name"].TextOr();
  const std::int64_t sequence = msgheader["seq_num"].ToInteger().value_or(0);
  if (sequence != 0) {
    const int count = ++statistics_[name];
    const auto pending = seqMap_.find(static_cast<std::uint32_t>(sequence));
    const std::int64_t lag =
        pending == seqMap_.end() ? 0 : UnixMilliseconds() - pending->second.timestamp;
    log::Debug(kTag, "protocol: receive {}({}ms, {}), header : {}", name, lag, count,
               msgheader.ToString());
    if (pending != seqMap_.end()) {
      // Taken out of the map before a callback runs: the callback may send new requests, and a
      // repeated reply with the same number finds nothing and goes to the handler by name.
      const Pending request = std::move(pending->second);
      seqMap_.erase(pending);
      // A missing `errcode` reads as 0, which is success. Each branch returns, so a matched reply
      // does not also reach the handler of its name.
      const std::int64_t errcode = msgheader["errcode"].ToInteger().value_or(0);
      if (errcode == 0) return request.callback(msgheader, msgbody);
      if (request.errCallback) return request.errCallback(msgheader, msgbody);
      return log::Debug(kTag, "warning: uncatched protocol error (errcode: {} )", errcode);
    }
    log::Debug(kTag, "error: {} with seq {} has no callback", name, sequence);
  }
  const auto handler = callbacks_.find(name);
  if (handler == callbacks_.end())
    return log::Debug(kTag, "warning: packet {} doesnot register callback", name);
  // A copy, so that a handler may unregister or replace itself while it runs.
  const Callback held = handler->second;
  held(msgheader, msgbody);
}

void PacketPbHelper::CacheSend(std::string_view message, const Value& reqData,
                               Callback successCallback, Callback failedCallback) {
  const Value key = Record{{"mMessage", message}, {"mRequestData", reqData}};
  const auto found = FindCached(key);
  const bool inFlight = found != mSendCache_.end();
  // The reference holds until mSendCache_ grows or shrinks, so it is used up before Send, which
  // may lead to either.
  CachedSend& entry = inFlight ? *found : mSendCache_.emplace_back(CachedSend{.mKey = key});
  if (successCallback) entry.mSuccessCallbacks.push_back(std::move(successCallback));
  if (failedCallback) entry.mFailedCallbacks.push_back(std::move(failedCallback));
  if (inFlight) return;
  // The key is captured by value and the entry looked up again on reply, since its position may
  // have moved by then.
  Send(
      message, reqData,
      [this, key](const Value& header, const Value& body) {
        FinishCached(key, true, header, body);
      },
      [this, key](const Value& header, const Value& body) {
        FinishCached(key, false, header, body);
      });
}

std::vector<PacketPbHelper::CachedSend>::iterator PacketPbHelper::FindCached(const Value& key) {
  return std::ranges::find_if(mSendCache_, [&](const CachedSend& entry) {
    return gorseparts::utilities::UtilityTable::IsTableEqual(entry.mKey, key);
  });
}

void PacketPbHelper::FinishCached(const Value& key, bool succeeded, const Value& header,
                                  const Value& body) {
  const auto found = FindCached(key);
  if (found == mSendCache_.end()) return;
  // Moved out and erased before the callbacks run, so one that repeats the same CacheSend starts a
  // new request instead of joining the finished one.
  const CachedSend entry = std::move(*found);
  mSendCache_.erase(found);
  for (const Callback& callback : succeeded ? entry.mSuccessCallbacks : entry.mFailedCallbacks)
    callback(header, body);
}

}  // namespace tovimar::zemprotobuf
