#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench/server/Frames.h"
#include "engine/core/Value.h"
#include "engine/data/PlayToken.h"

namespace tovimar::bench::cluster {

/// Players who join as a client does: they ask the control server the way, log in where it says,
/// and follow the server when it sends them to another copy of their world. All on one thread.
class Crowd {
 public:
  using Clock = std::chrono::steady_clock;

  /// With `signer`, every player asks the way and logs in with a play token of its own, which
  /// names its lesson if it has one.
  explicit Crowd(std::string controlIp, std::uint16_t controlPort = 9000,
                 std::shared_ptr<const play_token::Signer> signer = nullptr)
      : controlIp_(std::move(controlIp)), controlPort_(controlPort), signer_(std::move(signer)) {}

  /// Starts `count` players, numbered from `first`, spread evenly over `spread`: each into the
  /// world of its number modulo `worlds`, or into `worldIds` in turn when they are given. A
  /// player with `writes` writes the block of its own number once it is in.
  void Join(int first, int count, int worlds, std::chrono::milliseconds spread, bool writes = false,
            std::vector<std::string> worldIds = {});
  /// Starts `count` players of the live lessons `firstLesson` to `firstLesson + lessons - 1`, in
  /// turn: their teachers (staff, one for each lesson) or their pupils, each with the lesson in
  /// its token. A lesson's world is named by its code. A pupil notes whether its first list of
  /// players has its teacher.
  void JoinLessons(int first, int count, int firstLesson, int lessons,
                   std::chrono::milliseconds spread, bool teachers);
  /// A peer that asks the way `perSecond` times a second for `seconds`, over links of its own
  /// of kFloodQuestions questions each: half without a token and half with one of its own, for the
  /// lessons' worlds and for worlds that nobody plays. Calls `done` with its figures.
  void Flood(int perSecond, int seconds, int firstLesson, int lessons,
             std::function<void(Record)> done);
  static constexpr int kFloodQuestions = 32;
  /// The places of each lesson's room, as its teacher set them: more than its teacher and the
  /// pupils who come.
  static constexpr std::int64_t kLessonPlaces = 30;

  /// Every player that has been started has joined or failed.
  bool AreSettled() const;
  /// Whether every pupil who is in has seen his teacher among the players of his world.
  bool HaveSeenTheirTeachers() const;
  /// The others fail, as having taken too long.
  void FailUnsettled();
  /// How many are in a copy at that address.
  int CountAt(std::string_view ip) const;
  bool IsAnyMoving() const;
  /// Where all of this runs, on one thread.
  asio::io_context& Context() { return context_; }

  /// One record for each player: `number`, `worldId`, `ms` (from its start to its login's
  /// answer; absent for one that failed), `failure`, `worldKey`, `port`, `threadName`, `moved`
  /// and, for a writer, `blocks` (the indexes of the others' blocks that reached it).
  List Report() const;

 private:
  struct Player {
    int number = 0;
    std::string worldId, worldName, name, token;
    /// A pupil's teacher, whom its list of players is to have.
    std::string teacher;
    bool sawTeacher = false, isStaff = false;
    std::optional<play_token::Lesson> lesson;
    bool writes = false;
    Clock::time_point start;
    std::optional<double> ms;
    std::string failure;
    Value way;
    std::string worldKey;
    bool isMoving = false, moved = false;
    std::set<std::int64_t> blocks;
    std::unique_ptr<FrameSocket> control, world;
    std::unique_ptr<asio::steady_timer> timer;
  };

  void Start(Player& player);
  /// A fresh token for the player: one admits once.
  void Sign(Player& player) const;
  void AskTheWay(Player& player);
  void OnControl(Player& player, const Value& msg);
  void LogIn(Player& player);
  void OnWorld(Player& player, const Value& msg);
  void Fail(Player& player, std::string why);
  void Connect(const std::string& ip, std::uint16_t port,
               std::function<void(std::unique_ptr<FrameSocket>)> done);
  static void Send(FrameSocket& socket, std::string_view state, std::string_view file,
                   const Value& body);
  bool IsSettled(const Player& player) const { return player.ms || !player.failure.empty(); }

  const std::string controlIp_;
  const std::uint16_t controlPort_;
  const std::shared_ptr<const play_token::Signer> signer_;
  asio::io_context context_{1};
  std::deque<Player> players_;
  /// The sockets that players have left, kept while reads may still be pending on them.
  std::vector<std::unique_ptr<FrameSocket>> retired_;
};

/// The crowd as a program of its own, on a host of its own: reads commands from standard input
/// and answers each with one line of JSON on standard output.
/// `keys`, where given, is the folder of the service's key with which the players' tokens are
/// signed.
int RunCrowd(const std::string& controlIp, const std::string& keys = {});

/// The script that makes and removes the hosts.
std::string Hosts();

}  // namespace tovimar::bench::cluster
