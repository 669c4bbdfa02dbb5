#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Subscription.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Timer.h"
#include "tests/support/TempFolder.h"

namespace tovimar::test {

/// A virtual clock at 2024-03-15 10:00 in UTC+8, a fixed seed, the real assets and the isolating
/// settings below.
Environment TestEnvironment(const std::filesystem::path& dataFolder);

/// The settings with which no test reaches a platform or an update server that runs on this
/// machine, or the local network, as "name=value" words for a program that a test starts (words
/// after them win).
std::vector<std::string> IsolatingSettingWords();

/// Collects what the process logs while it lives, and fails the test if an exception reached a
/// state's loop.
class LogCapture {
 public:
  LogCapture();
  /// One "tag: text" per line.
  std::string Text() const;

 private:
  mutable std::mutex mutex_;
  std::string text_;
  Subscription sink_;
};

/// A test that runs in the main state of a runtime of its own, with an empty data folder.
class RuntimeTest : public testing::Test {
 protected:
  RuntimeTest() { Restart(); }

  /// Ends the runtime and starts another on the same data folder, with `environment_` as it is now.
  void Restart();
  Runtime& GetRuntime() { return *runtime_; }

  void Settle() { runtime_->Settle(); }
  void Advance(Duration duration) { runtime_->Advance(duration); }
  /// Waits for the network or a worker while the virtual clock stands still.
  [[nodiscard]] bool RunUntil(const std::function<bool()>& done, Duration limit = 30s) {
    return runtime_->RunUntil(done, limit);
  }

  LogCapture log_;
  TempFolder data_;
  Environment environment_ = TestEnvironment(data_.Path());

 private:
  std::optional<Runtime> runtime_;
  std::optional<State::Scope> scope_;
};

}  // namespace tovimar::test
