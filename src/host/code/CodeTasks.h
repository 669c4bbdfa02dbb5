#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::script {
class Coroutine;
}

namespace tovimar::host {

class Entity;

/// The coroutines of all code blocks, each running until it waits: `Use<CodeTasks>()`. A task's
/// owner is any address by which its tasks can be stopped together.
class CodeTasks {
 public:
  /// Runs `function` at once or, when a task is running, just after it, so that tasks never nest.
  /// A script error is shown to the person and ends that task alone.
  Result<> Spawn(const void* owner, const Value& function, List arguments = {},
                 std::weak_ptr<Entity> actor = {});
  /// Has the running task resumed after a delay; the caller must then yield.
  Result<> Sleep(Duration delay);
  /// Keeps the running task for a later answer, which resumes it with its values once; the caller
  /// must then yield. An answer after the task has been stopped does nothing.
  Result<std::function<void(List)>> Await();
  /// Whom the running task acts for, if anybody.
  std::shared_ptr<Entity> CurrentActor() const;
  void StopAll(const void* owner);

  /// An error that repeats is reported once a second.
  void Report(std::string_view scriptError);

 private:
  struct Thread {
    const void* owner;
    std::shared_ptr<script::Coroutine> coroutine;
    std::weak_ptr<Entity> actor;
    Timer wake;
    bool awaited = false;
  };
  using Id = std::uint64_t;

  void Resume(Id id, const List& arguments);

  std::map<Id, Thread> threads_;
  Id lastId_ = 0;
  /// 0 for none.
  Id running_ = 0;
  std::string lastError_;
  /// What an answer that comes after this has gone looks at.
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
  Timer repeating_;
};

}  // namespace tovimar::host
