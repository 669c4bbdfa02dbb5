#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Value.h"

namespace tovimar::ruz {

/// Who sent a packet that the server relays, as the server vouches for it. The server writes it
/// once for each relay, under kSenderField of the relayed packet, over whatever the sending client
/// put there; a packet that the server makes itself has none. Clients read it with
/// NetClientHandler::CurrentSender, never from the fields of a packet.
struct Sender {
  std::optional<std::int64_t> entityId;
  std::string name;
  /// From a checked play token: the user id and the service that vouched for it. Absent on a server
  /// without keys, where nobody's id is checked.
  std::optional<std::string> userId, issuer;
  bool employee = false;

  bool IsVerified() const { return userId.has_value() && issuer.has_value(); }
  /// Whether this is the user `userId` of `issuer`'s users: never on a server without keys.
  bool Is(std::string_view issuerName, const Value& userIdValue) const;

  /// {`entityId`, `name`, and when verified `userId`, `issuer`, `employee`}.
  Value Write() const;
  /// What is not there, or not of its type, stays absent.
  static Sender Read(const Value& stamp);
};

/// Top-level field of a relayed packet; see docs/protocol.md.
inline constexpr std::string_view kSenderField = "from";

/// Keeps track, while a received message is processed, of whose it is. A client trusts only the
/// stamp of the message itself and, in a batch without action or stamp (the server's relays), that
/// of each entry; deeper stamps are what some client wrote, and count for nothing.
class SenderScope {
 public:
  /// For a message as it arrived on a link.
  static SenderScope ForMessage(const Value& msg);
  /// For an entry of a batch that is being processed, with the entry's kSenderField.
  static SenderScope ForEntry(const Value& stamp);
  SenderScope(const SenderScope&) = delete;
  SenderScope& operator=(const SenderScope&) = delete;
  SenderScope(SenderScope&& other) noexcept : pushed_(std::exchange(other.pushed_, false)) {}
  ~SenderScope();

  /// Null while no received message is processed; a Sender with nothing set for one that the
  /// server made itself.
  static const Sender* Current();

 private:
  explicit SenderScope(bool pushed) : pushed_(pushed) {}
  bool pushed_;
};

}  // namespace tovimar::ruz
