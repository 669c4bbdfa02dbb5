#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/core.h>

#include "bench/server/Frames.h"
#include "engine/core/Value.h"
#include "engine/data/PlayToken.h"

namespace tovimar::bench {

/// The load generator: many players on one thread. Every wait has a time limit.
class Crowd {
 public:
  using Clock = std::chrono::steady_clock;

  struct Shape {
    int players = 0;
    int perWorld = 0;
    /// The worlds take the worker states in turn.
    int threadCount = 1;
    int framesPerMove = 1;
    int movesPerSecond = 1;
    /// When several crowds share the load: the number of this one's first player, a multiple of
    /// `perWorld`, and how many the server is to count when all are in.
    int firstPlayer = 0;
    int allPlayers = 0;
    /// Signs a play token for each player before the logins begin, when the server checks them.
    const play_token::Signer* signer = nullptr;
  };

  struct Outcome {
    std::size_t expected = 0;
    /// Of each delivery, in milliseconds from the time at which its move was due.
    std::vector<float> delays;

    /// A delivery that never came counts as infinitely late.
    double Percentile(double share);
  };

  explicit Crowd(const Shape& shape) : shape_(shape) {}

  /// For a relay, which knows no login: each first says its world.
  void Connect(std::uint16_t port);
  /// Signs the players' play tokens, if the shape has a signer, so that the logins do not wait
  /// for it.
  void SignTokens();
  /// Returns when all are in their worlds and the control server has counted them, or throws:
  /// the time at which the last of them was given the list of the others.
  Clock::time_point LogIn(std::uint16_t port);
  /// Each player moves `movesPerSecond` times a second, evenly spread.
  Outcome MoveSteadily(std::chrono::seconds duration);
  /// Each player moves again as soon as all others have its last move. Gives deliveries a second.
  double MoveFlatOut(std::chrono::seconds duration);

 private:
  struct Member {
    FrameSocket socket;
    std::string state;
    int steps = 0;
  };

  /// What a message means to the generator, and how many have received it.
  struct News {
    enum class Kind { Other, Admitted, Listed, AllCounted, Move } kind = Kind::Other;
    int mover = 0;
    Clock::time_point due;
    int receivers = 0;
  };

  int Add();
  /// Counted over all crowds.
  int Number(int member) const { return shape_.firstPlayer + member; }
  int WorldOf(int member) const { return Number(member) / shape_.perWorld; }
  std::string Name(int member) const { return fmt::format("player{}", Number(member)); }
  void BeginLogin();
  void Send(int member, const Value& body);
  void Move(int member, Clock::time_point due);
  Record NextFrame(int member);
  void OnFrame(int member, std::string_view frame);
  News Understand(std::string_view body) const;
  void RunUntil(Clock::time_point end, const std::function<bool()>& done);

  std::uint16_t port_ = 0;
  const Shape shape_;
  asio::io_context context_{1};
  std::deque<Member> members_;
  std::vector<std::string> tokens_;
  /// By the hash of the body: a broadcast is decoded once, or the generator would be the limit.
  std::unordered_map<std::size_t, News> news_;
  int joined_ = 0;
  Clock::time_point lastJoined_;
  bool areAllCounted_ = false;
  bool isFlatOut_ = false;
  Outcome outcome_;
};

}  // namespace tovimar::bench
