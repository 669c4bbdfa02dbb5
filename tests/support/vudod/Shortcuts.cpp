/*
 * Drives the current runtime until the work under way has finished, and builds the sign-in and
 * world steps of the tests on that. Waiting comes down to WaitUntil, which turns an answer that
 * never arrives into an exception.
 */
#include "tests/support/vudod/Shortcuts.h"

#include "engine/net/HttpClient.h"
#include "host/core/Events.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/Game.h"
#include "host/world/SaveWorldHandler.h"

namespace tovimar::test {

void WaitUntil(const std::function<bool()>& done) {
  if (!Runtime::Current().RunUntil(done, 60s)) throw std::runtime_error("a condition never held");
}

void WaitForNetwork() {
  WaitUntil([] {
    // Settling comes before the count, so that requests started by work still queued are counted
    // too.
    Runtime::Current().Settle();
    return net::PendingRequestCount() == 0;
  });
}

void Elapse(Duration duration) {
  WaitForNetwork();
  // For 2.5s the steps are 1s, 1s and 0.5s. A zero duration only waits for the network.
  for (; duration > 0s; duration -= 1s) {
    Runtime::Current().Advance(std::min<Duration>(duration, 1s));
    WaitForNetwork();
  }
}

void SignIn(const Account& account) {
  auto& session = Use<vudod::WevoraServiceSession>();
  const auto reply = Await<vudod::Reply>(
      [&](auto done) { session.Login(account.username, account.password, done); });
  if (!reply.Ok()) throw std::runtime_error("the sign-in failed: " + reply.data.ToString());
  AwaitDone([&](auto done) {
    session.LoginResponse(
        reply, {.password = account.password, .autoLogin = true, .rememberMe = true}, done);
  });
}

std::string CreateWorld(const std::string& name, std::int64_t projectId) {
  const std::string path = *host::CreateNewWorld::CreateWorld({.worldname = name});
  const host::SaveWorldHandler handler(path);
  // The whole tag is loaded, changed and saved, so its other attributes survive.
  Record tag = *handler.LoadWorldInfo();
  tag.Set("wvProjectId", projectId);
  if (const auto saved = handler.SaveWorldInfo(tag); !saved)
    throw std::runtime_error(saved.Message());
  return path;
}

void EnterWorld(const std::string& path) {
  bool loaded = false;
  // Added before Start, so an event raised while Start is still running is not missed.
  const Subscription listening = Use<host::Events>().AddEventListener(
      host::kWorldLoaded, [&](const Value&) { loaded = true; });
  Use<host::Game>().Start(path);
  WaitUntil([&] { return loaded; });
  WaitForNetwork();
}

}  // namespace tovimar::test
