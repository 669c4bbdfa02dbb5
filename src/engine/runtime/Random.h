#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tovimar {

/// A state's source of chance: `Use<Random>()`. Tests can seed it, so it is not for secrets.
class Random {
 public:
  /// Seeded from the environment's seed and the state's name, else by the system.
  Random();
  explicit Random(std::uint64_t seed);
  ~Random();

  void Seed(std::uint64_t seed);
  /// From `low` to `high`, both included.
  std::int64_t Integer(std::int64_t low, std::int64_t high);
  /// From 0 up to, but not including, 1.
  double Real();
  /// A version 4 UUID in lower case.
  std::string Uuid();

 private:
  struct Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace tovimar
