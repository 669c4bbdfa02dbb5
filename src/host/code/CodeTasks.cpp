/*
 * Runs script functions as coroutines, one at a time, and keeps each one only while something is
 * due to resume it. A task starts through Spawn and asks for its next wake-up through Sleep or
 * Await before it yields. Resume marks it as running, continues it under a time limit and then
 * decides whether it stays.
 */
#include "host/code/CodeTasks.h"

#include "engine/core/Log.h"
#include "engine/core/ScopeExit.h"
#include "engine/core/Text.h"
#include "engine/runtime/Environment.h"
#include "engine/script/Coroutine.h"
#include "engine/script/Interpreter.h"
#include "host/code/CodeLanguages.h"
#include "host/core/GameLogic.h"
#include "host/world/Game.h"

namespace tovimar::host {
namespace {

constexpr std::size_t kMaxThreads = 2000;
/// Seconds that a task may run before it waits; setting "code_block_time_limit".
constexpr std::string_view kDefaultTimeSlice = "1";

// A setting of "0.25" gives 250 ms; text that is not a number, or a negative one, gives 0.
std::chrono::milliseconds TimeSlice() {
  const std::string text = GetEnvironment().Setting("code_block_time_limit", kDefaultTimeSlice);
  const double seconds = std::max(text::ParseNumber(text).value_or(0), 0.0);
  return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
}

}  // namespace

Result<> CodeTasks::Spawn(const void* owner, const Value& function, List arguments,
                          std::weak_ptr<Entity> actor) {
  if (!function.IsFunction()) return Fail("a function is expected");
  if (threads_.size() >= kMaxThreads) return Fail("too many tasks are running");
  const Id id = ++lastId_;
  Thread& thread = threads_[id] = {owner, script::Coroutine::New(function), std::move(actor)};
  // With no task running, the function has already run up to its first wait when Spawn returns.
  // Otherwise a 1 ms timer starts it after the current task has given up control.
  if (running_ == 0) {
    Resume(id, arguments);
  } else {
    thread.wake =
        Timer::After(1ms, [this, id, arguments = std::move(arguments)] { Resume(id, arguments); });
  }
  return {};
}

Result<> CodeTasks::Sleep(Duration delay) {
  const auto found = threads_.find(running_);
  // The second test refuses a coroutine that a script made inside its task: its yield would return
  // to the script, not to Resume.
  if (found == threads_.end() || found->second.coroutine != script::Coroutine::Current()) {
    return Fail("only a task can wait; start one with run()");
  }
  // A shorter delay, zero included, is raised to one frame.
  found->second.wake = Timer::After(std::max<Duration>(delay, Game::kFrameTime),
                                    [this, id = running_] { Resume(id, {}); });
  return {};
}

Result<std::function<void(List)>> CodeTasks::Await() {
  const auto found = threads_.find(running_);
  if (found == threads_.end() || found->second.coroutine != script::Coroutine::Current()) {
    return Fail("only a task can wait; start one with run()");
  }
  // This flag keeps the task in the table after it yields, and lets only the first answer through.
  found->second.awaited = true;
  return std::function<void(List)>(
      [this, id = running_, alive = std::weak_ptr(alive_)](List values) {
        // Checked before any member is touched, because the answer may come after this object is
        // gone.
        if (alive.expired()) return;
        const auto waiting = threads_.find(id);
        if (waiting == threads_.end() || !waiting->second.awaited) return;
        waiting->second.awaited = false;
        Resume(id, values);
      });
}

std::shared_ptr<Entity> CodeTasks::CurrentActor() const {
  const auto found = threads_.find(running_);
  return found == threads_.end() ? nullptr : found->second.actor.lock();
}

void CodeTasks::StopAll(const void* owner) {
  std::erase_if(threads_, [owner](const auto& entry) {
    if (entry.second.owner != owner) return false;
    // Erasing the entry also drops its timer, and a late answer finds no task, as ids are not used
    // again.
    entry.second.coroutine->Stop();
    return true;
  });
}

void CodeTasks::Report(std::string_view error) {
  const std::string scriptError = Use<CodeLanguages>().Explained(std::string(error));
  // A repeat leaves before the timer is set, so it does not prolong the silence. Only the latest
  // message is compared: A, B, A in quick succession are all reported.
  if (scriptError == lastError_) return;
  lastError_ = scriptError;
  repeating_ = Timer::After(1s, [this] { lastError_.clear(); });
  log::Warn("CodeBlock", "{}", scriptError);
  GameLogic::AddBBS(
      {.id = "code_error", .text = std::string(scriptError), .duration = 8s, .color = kNoticeRed});
}

void CodeTasks::Resume(Id id, const List& arguments) {
  const auto running = ScopedAssign(running_, id);
  // A copy of the pointer, since the script may stop its own owner's tasks and so erase the entry
  // while the coroutine runs.
  const auto coroutine = threads_.at(id).coroutine;
  const auto slice = Use<script::Interpreter>().LimitTime(TimeSlice());
  if (const auto resumed = coroutine->Resume(arguments); !resumed) Report(resumed.Message());

  // One that yielded without Sleep has nobody to wake it.
  const auto found = threads_.find(id);
  // Looked up anew for the same reason: the task may have been removed during its run.
  if (found == threads_.end()) return;
  const bool waits = found->second.wake.IsActive() || found->second.awaited;
  if (!waits || coroutine->GetStatus() != script::Coroutine::Status::Suspended) {
    threads_.erase(found);
  }
}

}  // namespace tovimar::host
