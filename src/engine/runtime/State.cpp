#include "engine/runtime/State.h"

#include <stdexcept>

#include "engine/runtime/Loop.h"
#include "engine/runtime/Runtime.h"

namespace tovimar {
namespace {

thread_local State* currentState = nullptr;

}  // namespace

bool Mailbox::Post(Task task) const { return loop_ && loop_->Post(std::move(task)); }
bool Mailbox::PostAll(std::vector<Task> tasks) const {
  return loop_ && loop_->PostAll(std::move(tasks));
}
std::size_t Mailbox::Backlog() const { return loop_ ? loop_->Backlog() : 0; }

State::Scope::Scope(State& state) : previous_(std::exchange(currentState, &state)) {}
State::Scope::~Scope() { currentState = previous_; }

State::State(Runtime& runtime, std::string name)
    : runtime_(runtime),
      name_(std::move(name)),
      loop_(std::make_shared<detail::Loop>([&runtime] { return runtime.Now(); },
                                           runtime.GetEnvironment().virtualTime.has_value())) {}

State::~State() { End(); }

State& State::Current() {
  if (!currentState) throw std::logic_error("this thread has no runtime state");
  return *currentState;
}

bool State::IsMain() const { return name_ == Runtime::kMainState; }

bool State::RunPending() {
  const Scope scope(*this);
  return loop_->RunPending();
}

void State::Wait(Duration limit) { loop_->Wait(limit); }
std::optional<Duration> State::TimeUntilWork() const { return loop_->TimeUntilWork(); }
void State::SetWaker(Task wake) { loop_->SetWaker(std::move(wake)); }

void State::End() {
  const Scope scope(*this);
  loop_->Close();
  modules_.Clear();
}

void Post(Task task) { State::Current().GetMailbox().Post(std::move(task)); }

bool AtEndOfTurn(Task task) { return detail::AtEndOfTurn(std::move(task)); }

void DestroyLater(std::shared_ptr<const void> object) {
  Post([object = std::move(object)] {});
}

}  // namespace tovimar
