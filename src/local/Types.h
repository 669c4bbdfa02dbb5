#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/data/Secure.h"
#include "engine/net/HttpServer.h"

namespace tovimar::local {

/// A world's files by their path inside it.
using WorldFiles = std::map<std::string, std::string>;

/// What a real platform would send by text message or e-mail, and the text of a picture captcha.
struct OutboxMessage {
  enum class Channel { Sms, Email, Picture };

  Channel channel = Channel::Sms;
  /// The phone number, the address, or the picture's key.
  std::string to;
  /// Empty in a message that carries none.
  std::string code;
  std::string text;
};

struct Options {
  std::filesystem::path dataFolder;
  /// 0 takes a free one.
  std::uint16_t port = 0;
  /// Called on the server's thread.
  std::function<void(const OutboxMessage&)> onOutbox;

  std::chrono::seconds tokenLife = std::chrono::days(7);
  /// For each user.
  std::int64_t maxProjects = 1000;
  int passwordRounds = secure::kPasswordRounds;

  /// When set, time starts here and moves only by Server::Advance, and nobody is pinged.
  std::optional<std::chrono::system_clock::time_point> virtualTime;
  /// When set, it replaces the system's time zone.
  std::optional<std::chrono::seconds> utcOffset;
  /// Keeps every request, passwords included, in memory for Server::Requests.
  bool recordRequests = false;
};

/// Picks requests by their method and by a part of their raw path and query. Empty fits all.
struct RequestFilter {
  std::string method;
  std::string target;

  bool Accepts(const net::IncomingRequest& request) const;
};

/// Makes requests go wrong. Of several faults that fit a request, the oldest acts.
struct Fault {
  static constexpr int kAlways = -1;

  enum class Kind {
    /// Answers `status` and `body` without doing the work.
    Status,
    /// Closes the connection without doing the work.
    Drop,
    /// Does the work, then closes the connection without an answer.
    LoseAnswer,
    /// Does the work, then sends only half of the body that it announces.
    ShortBody,
    /// Does the work and answers after `delay` on the service's runtime clock, which a test that
    /// stops that clock must advance; Hold serves a test that wants to choose the moment.
    Delay,
    /// Does the work and answers at Server::ReleaseHeld.
    Hold
  };

  RequestFilter on;
  Kind kind = Kind::Status;
  int status = 500;
  /// The platform's usual failure record when absent.
  std::optional<std::string> body;
  std::chrono::milliseconds delay{};
  /// How many fitting requests pass first, and how many then go wrong.
  int skip = 0;
  int times = 1;
};

struct RecordedRequest : net::IncomingRequest {
  /// 0 while it is held, and when no answer was sent.
  int status = 0;

  /// The body decoded as JSON; nil when it is none.
  Value Json() const;
};

/// An event that a client sent over its long connection.
struct SocketEvent {
  std::string name;
  Value argument;
  std::optional<std::int64_t> ackId;
};

}  // namespace tovimar::local
