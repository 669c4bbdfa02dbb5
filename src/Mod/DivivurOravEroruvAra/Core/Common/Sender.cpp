#include "Mod/DivivurOravEroruvAra/Core/Common/Sender.h"

#include <vector>

#include "engine/runtime/State.h"

namespace tovimar::ruz {
namespace {

struct Frame {
  std::optional<Sender> sender;
  /// A batch of the server's relays, whose entries name their own senders.
  bool isRelayBatch = false;
};

/// The messages being processed in this runtime state, the innermost last.
struct Received {
  std::vector<Frame> frames;
};

constexpr std::int64_t kBatchId = 109;

std::optional<Sender> StampOf(const Value& stamp) {
  if (!stamp.IsRecord()) return std::nullopt;
  return Sender::Read(stamp);
}

}  // namespace

SenderScope SenderScope::ForMessage(const Value& msg) {
  // A batch that carries a stamp of its own is a client's, relayed: its entries are what he wrote.
  const bool isRelayBatch =
      msg["id"].AsInteger() == kBatchId && msg["action"].IsNil() && msg[kSenderField].IsNil();
  Use<Received>().frames.push_back(
      {.sender = StampOf(msg[kSenderField]), .isRelayBatch = isRelayBatch});
  return SenderScope(true);
}

SenderScope SenderScope::ForEntry(const Value& stamp) {
  auto& frames = Use<Received>().frames;
  if (frames.size() != 1 || !frames.back().isRelayBatch) return SenderScope(false);
  frames.push_back({.sender = StampOf(stamp)});
  return SenderScope(true);
}

SenderScope::~SenderScope() {
  if (pushed_) Use<Received>().frames.pop_back();
}

const Sender* SenderScope::Current() {
  static const Sender kNobody;
  const auto& frames = Use<Received>().frames;
  if (frames.empty()) return nullptr;
  const auto& sender = frames.back().sender;
  return sender ? &*sender : &kNobody;
}

bool Sender::Is(std::string_view issuerName, const Value& userIdValue) const {
  if (!IsVerified() || *issuer != issuerName) return false;
  const auto given = userIdValue.ToText();
  return given && *given == *userId;
}

Value Sender::Write() const {
  Record stamp;
  if (entityId) stamp.Set("entityId", *entityId);
  stamp.Set("name", name);
  if (IsVerified()) {
    stamp.Set("userId", *userId);
    stamp.Set("issuer", *issuer);
    stamp.Set("employee", employee);
  }
  return stamp;
}

Sender Sender::Read(const Value& stamp) {
  Sender sender{.entityId = stamp["entityId"].AsInteger(), .name = stamp["name"].TextOr()};
  if (const std::string* id = stamp["userId"].AsString()) sender.userId = *id;
  if (const std::string* issuer = stamp["issuer"].AsString()) sender.issuer = *issuer;
  sender.employee = stamp["employee"].AsBool().value_or(false);
  return sender;
}

}  // namespace tovimar::ruz
