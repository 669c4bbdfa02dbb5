#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpServer.h"
#include "engine/runtime/Failures.h"
#include "engine/runtime/State.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Timer.h"

namespace tovimar::local {

/// Checks passwords on worker states, so that the requests around a sign-in are not held while
/// its hash is computed, and makes an account or an address that keeps failing wait longer each
/// time before it is checked at all. `Use<PasswordChecks>()` of the platform's state.
class PasswordChecks {
 public:
  struct Attempt {
    std::string account;
    std::string address;
    std::string password;
    /// Of the users whom the account may name.
    std::vector<std::string> hashes;
  };

  /// Failures that cost no wait, and the longest wait. Attempts that wait or are being checked
  /// count as failures, so that a burst of them waits as well.
  static constexpr int kFreeFailures = 5;
  static constexpr Duration kLongestDelay = std::chrono::seconds(30);

  PasswordChecks();
  PasswordChecks(const PasswordChecks&) = delete;
  PasswordChecks& operator=(const PasswordChecks&) = delete;
  ~PasswordChecks();

  /// Calls `done` on this state once the attempt has waited its delay and been checked. The
  /// verdicts are kept for Take, and counted as a failure or a success of account and address.
  void Check(Attempt attempt, Task done);
  /// What Check found for this hash and password, once.
  std::optional<bool> Take(std::string_view hash, std::string_view password);
  /// What the failures so far cost an attempt of this account from this address.
  Duration DelayFor(std::string_view account, std::string_view address) const;

 private:
  struct Pending {
    Attempt attempt;
    Task done;
    Timer wait;
  };

  void Verify(std::uint64_t id);
  void OnVerified(std::uint64_t id, const std::vector<bool>& verdicts);
  void Note(const std::string& key, bool succeeded);
  int CountOf(const std::string& key) const;

  std::vector<Mailbox> workers_;
  std::size_t nextWorker_ = 0;
  std::uint64_t lastId_ = 0;
  std::map<std::uint64_t, Pending> pending_;
  /// By account and by address; each starts afresh 15 minutes after its last failure.
  FailureCounts<std::string> failures_{
      {.free = kFreeFailures, .longest = kLongestDelay, .memory = std::chrono::minutes(15)}};
  std::map<std::string, bool, std::less<>> verdicts_;
};

/// The attempt of a password sign-in at `path` (a POST whose JSON body names the account under
/// `accountField` and a `password`), with the hashes that `hashesOf` reads for its account in a
/// transaction of its own; none for any other request, or when that reading fails, which the
/// route then meets and answers.
std::optional<PasswordChecks::Attempt> PasswordSignIn(
    const net::IncomingRequest& request, std::string_view path, std::string_view accountField,
    const std::function<std::vector<std::string>(const std::string& account)>& hashesOf);

}  // namespace tovimar::local
