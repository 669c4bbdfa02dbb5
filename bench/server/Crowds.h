#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include <sys/types.h>

#include "bench/server/Crowd.h"

namespace tovimar::bench {

/// One load spread over several processes, so that the load generator is not the limit: each
/// drives a whole number of worlds, and they move at the same time.
class Crowds {
 public:
  /// Returns once every process has signed its players' play tokens, if the shape asks for them.
  Crowds(const Crowd::Shape& shape, int processes);
  Crowds(const Crowds&) = delete;
  Crowds& operator=(const Crowds&) = delete;
  /// Ends the processes, whose connections close only now.
  ~Crowds();

  /// Connects all to a relay, or logs all in, and returns when all are in (and counted by the
  /// server): the time from the start until the last of them was in.
  Crowd::Clock::duration Join(std::uint16_t port, bool isRelay);
  /// All move steadily for that long; a delivery that never came counts as infinitely late.
  Crowd::Outcome MoveSteadily(std::chrono::seconds duration);

 private:
  struct Child {
    pid_t id;
    int fromChild;
    int toChild;
  };

  void Drive(const Crowd::Shape& shape, int fromParent, int toParent);

  const Crowd::Shape shape_;
  const int processes_;
  std::vector<Child> children_;
};

}  // namespace tovimar::bench
