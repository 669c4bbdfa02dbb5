#pragma once

#include <stdexcept>
#include <string>

namespace tovimar::local {

/// The `code` of a failure answer.
enum class Reason {
  Internal = 0,
  BadArguments = 1,
  WrongPassword = 2,
  Taken = 3,
  NotSignedIn = 4,
  WrongCode = 5,
  NotFound = 6,
  NotAllowed = 7,
  Locked = 8,
  TooManyProjects = 17
};

/// Ends a request with a failure answer, from any depth. What was stored before it stays stored,
/// so check first and change afterwards.
class Refusal : public std::runtime_error {
 public:
  /// The message is shown to the user.
  Refusal(Reason reason, const std::string& message) : runtime_error(message), reason_(reason) {}

  Reason GetReason() const { return reason_; }

 private:
  Reason reason_;
};

inline void Require(bool condition, Reason reason, const std::string& message) {
  if (!condition) throw Refusal(reason, message);
}

}  // namespace tovimar::local
