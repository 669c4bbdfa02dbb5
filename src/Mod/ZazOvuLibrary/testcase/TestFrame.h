#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "Mod/ZazOvuLibrary/testcase/Draws.h"

/// The library's check of itself, which can be run wherever it is installed.
namespace tovimar::cad::testcase {

/// The log tag of all that the self-check prints.
inline constexpr std::string_view kTraceTag = "TestFrame";

/// Passes by returning and fails by throwing.
using Case = std::function<void(Draws&)>;
/// Only the entries whose name begins with "test_" are run.
using Suit = std::map<std::string, Case>;

class TestFrame {
 public:
  /// Runs the library's nine suites and any others that were registered, with object pooling on.
  /// The first failure ends it; the last lines of the trace then give the case, seed and loop.
  void Run();
  /// Replaces a suite of the same name.
  void RegistTestSuit(std::string name, Suit suit);

  static void RunSuit(std::string_view name, const Suit& suit);
  /// Runs a case ten times, seeded by the clock.
  static void RandomLoopShell(const Case& test);
  /// Repeats the loops of a logged seed that come before loop `loopTimes`.
  static void ReplayRandom(std::int64_t seed, int loopTimes, const Case& test);

 private:
  std::map<std::string, Suit> suits_;
};

class CheckFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Throws CheckFailed unless it holds, naming the caller's file and line (by the builtins: clang 14
/// has no std::source_location).
void Require(bool holds, const char* file = __builtin_FILE(), int line = __builtin_LINE());

inline bool NumberIsZero(double a, double epsilon = kEpsilon) { return std::abs(a) < epsilon; }
inline bool NumberEquals(double a, double b, double epsilon = kEpsilon) {
  return NumberIsZero(a - b, epsilon);
}
inline bool Same(const Vec2& a, const Vec2& b) { return math::Near(a, b, kEpsilon); }
inline bool Same(const Vec3& a, const Vec3& b) { return math::Near(a, b, kEpsilon); }
inline bool Same(const Plane& a, const Plane& b) {
  return Same(a.normal, b.normal) && NumberEquals(a.w, b.w);
}

}  // namespace tovimar::cad::testcase
