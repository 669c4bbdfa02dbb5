#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/local/LocalPlatform.h"

// Steps for tests of the world-sharing mod. They drive the current state, so they serve a VudodTest
// and a journey's active application alike, and they throw when what they wait for never comes.

namespace tovimar::test {

/// Runs until `done` holds, while the virtual clock stands still.
void WaitUntil(const std::function<bool()>& done);
/// Runs until every request has been answered, those that the answers start included.
void WaitForNetwork();
/// Moves the clock a second at a time and lets the requests of each second finish, so that none of
/// them times out on the way.
void Elapse(Duration duration);

/// Starts an operation and gives what it calls back with:
/// `Await<Reply>([](auto done) { WevoraUsersApi::School(done); })`.
template <typename T, typename Start>
T Await(Start start) {
  const auto answer = std::make_shared<std::optional<T>>();
  start([answer](const auto&... results) { answer->emplace(results...); });
  WaitUntil([&] { return answer->has_value(); });
  return std::move(**answer);
}

/// For an operation whose callback takes nothing.
template <typename Start>
void AwaitDone(Start start) {
  Await<std::monostate>(std::move(start));
}

/// Signs in as the sign-in pages do, remembering the password.
void SignIn(const Account& account);

/// Makes a world of that name whose tag names the project, and gives its path.
std::string CreateWorld(const std::string& name, std::int64_t projectId = 0);
void EnterWorld(const std::string& path);

}  // namespace tovimar::test
