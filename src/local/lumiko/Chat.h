#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/net/HttpServer.h"
#include "engine/runtime/Timer.h"

namespace tovimar::local::lumiko {

/// The chat server on "/acc": `Use<Chat>()` in the service's state. Clients send `{cmd, data}`
/// text frames; the server answers with flat frames that `msgChannel` names. Its rules:
/// - "login" needs a `serviceToken` that the service issued to the `userId` given; any other
///   frame waits for a login. A second login of a user ends the first connection, and a
///   connection that has not logged in within `kLoginWait` is closed, as a silent request is.
/// - each "heartbeat" is answered with a "ping" frame holding the server's clock (`timeNow`).
/// - the name that others see is the account's nickname, the membership (`vip`, `toVip`) the
///   account's, and "team" is the account's family, whatever a client declares.
/// - chat is closed from 22:00 to 07:59 by the server's clock, and to visitors and users below
///   level 3, and to an account deleted since its login (whose connection is closed); "branch",
///   "world" and "lantern" share one cooldown of 15 seconds for each user, and no user passes more
///   than `kBurst` lines within `kBurstWindow` on all channels together. A refusal comes back as a
///   "tip" with the notice that the client shows for it. A service whose clock stands still
///   (`ServiceOptions::virtualTime`) times nothing, so it paces nobody.
/// - "branch" goes to the logged-in users of the sender's world, "world" and "lantern" to every
///   one, "team" to those of the sender's family; a private message goes to its receiver and back
///   to its sender. Nothing goes to a user who has blocked the sender: the blocks of the service's
///   black list are taken at each login, and a "block" frame adds or drops one meanwhile.
/// - a connection whose unsent frames hold more than `ServiceOptions::chatQueueBytes` is closed
///   (WebSocket close 1008), with a line in the log; one that sends a frame of more than 64 KiB
///   is closed (1009) before the frame's bytes are read.
class Chat {
 public:
  static constexpr std::string_view kPath = "/acc";
  static constexpr int kQuietFrom = 22;
  static constexpr int kQuietUntil = 8;
  static constexpr int kLowestLevel = 3;
  static constexpr std::chrono::seconds kSharedCooldown{15};
  /// A line may arrive this much sooner than the cooldown, since the client's clock counts from
  /// when it sent the last.
  static constexpr std::chrono::seconds kCooldownSlack{1};
  static constexpr std::size_t kBurst = 10;
  static constexpr std::chrono::seconds kBurstWindow{10};
  /// The client logs in as soon as its connection opens.
  static constexpr std::chrono::seconds kLoginWait{10};

  void Accept(const net::HttpExchange& exchange);
  /// Sends a frame to every connection of a user; gives how many got it.
  std::size_t Push(std::int64_t userId, const Value& frame);
  /// The users logged in, one entry for each connection, in the order of their logins.
  std::vector<std::int64_t> LoggedIn() const;
  /// Every frame that a client sent, as it came: {cmd, data, from (the connection's user)}.
  const List& Received() const { return received_; }
  /// How many blocks are kept, of all users together.
  std::size_t BlockCount() const;
  /// Ends every connection and forgets what the server holds in memory, as a chat server that
  /// stops does, while the service's routes go on answering; connections are refused until Start.
  void Stop();
  void Start() { stopped_ = false; }

 private:
  struct Member {
    std::unique_ptr<net::WebSocket> socket;
    std::optional<std::int64_t> userId;
    std::uint64_t loginOrder = 0;
    std::string nickname;
    bool vip = false;
    std::string teamId;
    std::string gender = "1";
    std::string worldId;
    Timer loginWait;
  };

  /// When a user's lines passed lately, in milliseconds of the service's clock (the one that its
  /// closed hours follow), for the cooldown and the rate; kept across reconnections.
  struct Pace {
    std::optional<std::int64_t> lastShared;
    std::deque<std::int64_t> recent;
  };

  void OnFrame(std::uint64_t id, const std::string& text);
  /// The seconds the user must wait before a line on `channel` passes; 0 when it passes now.
  std::int64_t WaitBefore(std::int64_t user, std::string_view channel);
  void Passed(std::int64_t user, std::string_view channel);
  void Login(std::uint64_t id, Member& member, const Record& data);
  void Speak(Member& sender, const std::string& cmd, const Record& data);
  void Tip(Member& member, std::string_view text);
  bool IsBlocked(std::int64_t receiver, std::int64_t sender) const;
  void Deliver(const Value& frame, std::int64_t sender,
               const std::function<bool(const Member&)>& to);

  std::map<std::uint64_t, Member> members_;
  std::uint64_t nextId_ = 0;
  std::uint64_t nextLogin_ = 0;
  /// Who blocked whom, for as long as the server runs: only blocks that the service's black list
  /// holds, so that a client cannot grow it by naming ids at will, nor a crowd of new accounts by
  /// naming each other.
  std::map<std::int64_t, std::set<std::int64_t>> blocked_;
  List received_;
  std::map<std::int64_t, Pace> paces_;
  bool stopped_ = false;
};

}  // namespace tovimar::local::lumiko
