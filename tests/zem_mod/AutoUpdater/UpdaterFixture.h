/*
 * Sets up an old installation on disk and a local update server, and records what an updater
 * reports while tests drive it. Make connects a manager to the recorders, and Checked, Downloaded
 * and Run then take it through check, download and apply in that order. The records are shared by
 * all managers of a test, so a test that makes a second one clears them where old entries would
 * mislead.
 */
#pragma once

#include <gmock/gmock.h>

#include "engine/net/HttpClient.h"
#include "local/standins/UpdateServer.h"
#include "tests/support/RuntimeTest.h"
#include "zem_mod/AutoUpdater/AssetsManager.h"

namespace tovimar::autoupdater {

// The tests count on nothing listening on this port, so that requests to it fail.
inline constexpr char kDeadHost[] = "http://127.0.0.1:1/";

/// An installation at 1.4.2, and an update server that also publishes 1.4.7.
class UpdaterTest : public test::RuntimeTest {
 protected:
  using enum State;

  // Between the two versions one file changes, one stays the same, one is dropped and an empty one
  // is added. On disk there are only version.txt and gone.txt, so a test that needs an installed
  // Texture/a.txt has to write it.
  UpdaterTest() : server_(*local::UpdateServer::Start()) {
    server_->Publish("1.4.2", {{"Texture/a.txt", "old a"}, {"b.txt", "b"}, {"gone.txt", "gone"}});
    server_->Publish("1.4.7", {{"Texture/a.txt", "new a"}, {"b.txt", "b"}, {"c/d.txt", ""}});
    test::WriteFile(data_ / "version.txt", "ver=1.4.2\n");
    test::WriteFile(data_ / "gone.txt", "gone");
    WriteConfig({kDeadHost, server_->Url("/")});
  }

  // The order of `hosts` is kept in the file, and tests rely on it to decide which host is tried
  // first.
  void WriteConfig(const std::vector<std::string>& hosts, bool withVersion = true) {
    std::string config = "<configs>";
    if (withVersion) config += "<version>" + server_->Url("/version") + "</version>";
    config += "<hosts>";
    for (const std::string& host : hosts) config += "<host>" + host + "</host>";
    test::WriteFile(data_ / "updater.xml", config + "</hosts></configs>");
  }

  template <typename Manager = AssetsManager>
  std::unique_ptr<Manager> Make() {
    auto manager = std::make_unique<Manager>();
    // The callbacks write to the fixture through `this`, so a manager must not outlive it.
    manager->OnInit(
        data_.Path(), data_ / "updater.xml",
        [this](State state, const std::optional<UpdateFailure>& failure) {
          states_.push_back(state);
          if (failure) failure_ = failure;
        },
        [this](const fs::Path& destination, std::size_t position, std::size_t count) {
          moved_.push_back(fmt::format(
              "{} {}/{}", destination.lexically_relative(data_.Path()).string(), position, count));
        });
    return manager;
  }

  // ASSETS_DOWNLOADED counts as an end too, because nothing more happens until Apply is called.
  bool Ended() const {
    return !states_.empty() &&
           (states_.back() == UPDATED || states_.back() == FAIL_TO_UPDATED ||
            states_.back() == ASSETS_ERROR || states_.back() == MANIFEST_ERROR ||
            states_.back() == VERSION_ERROR || states_.back() == ASSETS_DOWNLOADED);
  }

  /// Lets the network and the apply timer run until the step ends.
  void Finish() {
    // While requests are pending the loop waits for them; once the network is idle it moves the
    // clock by 100ms to fire the apply timer. With 200 ticks that is at most 20s of clock time,
    // after which it returns even if the step has not ended.
    for (int tick = 0; tick < 200 && !Ended(); ++tick) {
      (void)RunUntil([&] { return Ended() || net::PendingRequestCount() == 0; }, 10s);
      if (!Ended()) Advance(100ms);
    }
  }

  bool Checked(AssetsManager& manager) {
    std::optional<bool> answer;
    manager.Check("", [&](bool succeeded) { answer = succeeded; });
    EXPECT_TRUE(RunUntil([&] { return answer.has_value(); }));
    return answer.value_or(false);
  }

  /// Checked and downloaded, ready to apply: whether it got there.
  bool Downloaded(AssetsManager& manager) {
    if (!Checked(manager)) return false;
    manager.Download();
    Finish();
    return !states_.empty() && states_.back() == ASSETS_DOWNLOADED;
  }

  /// Check, Download and Apply, as the package's own sequence makes them.
  void Run(AssetsManager& manager) {
    // A failed check or an installation that is up to date ends here, so tests read from `states_`
    // how far the run got.
    if (!Checked(manager) || !manager.IsNeedUpdate()) return;
    manager.Download();
    Finish();
    if (states_.back() != ASSETS_DOWNLOADED) return;
    manager.Apply();
    states_.push_back(PREUPDATE);  // Keeps Finish from stopping at once.
    states_.pop_back();
    Finish();
  }

  int Count(State state) const { return static_cast<int>(std::ranges::count(states_, state)); }

  std::unique_ptr<local::UpdateServer> server_;
  std::vector<State> states_;
  // The latest failure reported. Later states without one leave it in place.
  std::optional<UpdateFailure> failure_;
  // One entry for each file moved into place, such as "c/d.txt 2/3", with the path relative to the
  // data folder.
  std::vector<std::string> moved_;
};

}  // namespace tovimar::autoupdater
