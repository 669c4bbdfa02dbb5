#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace tovimar::test {

/// Players who log in to one world of a server on loopback and move twice a second each, on a
/// thread of their own, with real time. They note how long each move takes to reach the others,
/// so that a test can show that a misbehaving peer does not hold them up.
class HonestCrowd {
 public:
  struct Report {
    double worstMilliseconds = 0;
    std::size_t moves = 0;
    std::size_t deliveries = 0;
    /// Moves that did not reach all the others.
    std::size_t lost = 0;
    /// Players whose connection the server closed.
    int cut = 0;
  };

  /// Returns once all are in the world.
  HonestCrowd(std::uint16_t port, std::string state, int players = 50);
  HonestCrowd(const HonestCrowd&) = delete;
  HonestCrowd& operator=(const HonestCrowd&) = delete;
  ~HonestCrowd();

  /// Waits until they have made more than `count` moves, for as long as a loaded machine may
  /// need: their pace is that of the thread that reads what the others' moves bring.
  bool AwaitMoves(std::size_t count) const;
  /// Stops moving, and gives what they saw since the start, once the last moves have arrived.
  Report Stop();

 private:
  void Play(std::uint16_t port, const std::string& state, int players);

  std::thread thread_;
  std::atomic<bool> isIn_ = false;
  std::atomic<bool> stop_ = false;
  std::atomic<std::size_t> moves_ = 0;
  Report report_;
};

/// What the process has allocated and not yet freed.
std::size_t HeapInUse();

}  // namespace tovimar::test
