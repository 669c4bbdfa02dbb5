#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "engine/runtime/Loop.h"

namespace tovimar {
namespace {

/// The worker's state of that name, among the runtime's workers, whose lock the caller holds.
template <typename Workers>
const State* FindWorker(const Workers& workers, std::string_view name) {
  for (const auto& worker : workers) {
    if (worker->state.Name() == name) return &worker->state;
  }
  return nullptr;
}

}  // namespace

Address Address::Parse(std::string_view text) {
  Address address;
  if (const std::size_t close = text.find(')'); text.starts_with('(') && close != text.npos) {
    address.state = text.substr(1, close - 1);
    text.remove_prefix(close + 1);
  }
  if (const std::size_t colon = text.rfind(':'); colon != text.npos) {
    address.peer = text.substr(0, colon);
    text.remove_prefix(colon + 1);
  }
  address.file = text;
  return address;
}

std::string Address::ToString() const {
  return (state.empty() ? "" : '(' + state + ')') + (peer.empty() ? "" : peer + ':') + file;
}

struct Runtime::Worker {
  Worker(Runtime& runtime, std::string_view name)
      : state(runtime, std::string(name)), thread([this](std::stop_token stop) { Run(stop); }) {}

  void Run(const std::stop_token& stop) {
    const std::stop_callback wake(stop, [this] { state.loop_->Interrupt(); });
    while (!stop.stop_requested()) {
      if (!state.RunPending()) state.Wait(Duration::max());
    }
    state.End();
  }

  State state;
  std::jthread thread;
};

Runtime::Runtime(Environment environment)
    : environment_(std::move(environment)),
      main_(std::make_unique<State>(*this, std::string(kMainState))) {}

Runtime::~Runtime() {
  {
    const std::scoped_lock lock(mutex_);
    ending_ = true;
  }
  // The states themselves stay until the end, since any of them may still be sent a message.
  for (const auto& worker : workers_) worker->thread.request_stop();
  for (const auto& worker : workers_) worker->thread.join();
  main_->End();
  shared_.Clear();
}

Mailbox Runtime::StartState(std::string_view name) {
  if (name == kMainState) return main_->GetMailbox();
  const std::scoped_lock lock(mutex_);
  if (const State* known = FindWorker(workers_, name)) return known->GetMailbox();
  if (ending_) return {};
  return workers_.emplace_back(std::make_unique<Worker>(*this, name))->state.GetMailbox();
}

std::optional<Mailbox> Runtime::FindState(std::string_view name) const {
  if (name == kMainState) return main_->GetMailbox();
  const std::scoped_lock lock(mutex_);
  if (const State* known = FindWorker(workers_, name)) return known->GetMailbox();
  return std::nullopt;
}

std::vector<State*> Runtime::States() const {
  const std::scoped_lock lock(mutex_);
  std::vector<State*> states{main_.get()};
  for (const auto& worker : workers_) states.push_back(&worker->state);
  return states;
}

void Runtime::RegisterFile(std::string_view file, MessageHandler handler) {
  auto shared = std::make_shared<const MessageHandler>(std::move(handler));
  const std::scoped_lock lock(mutex_);
  files_[std::string(file)].swap(shared);
}

std::shared_ptr<const MessageHandler> Runtime::FindFile(std::string_view file) const {
  const std::scoped_lock lock(mutex_);
  const auto found = files_.find(file);
  return found == files_.end() ? nullptr : found->second;
}

bool Runtime::Deliver(std::string_view state, std::string_view file, Message message) {
  auto handler = FindFile(file);
  if (!handler) return false;
  const auto mailbox = FindState(state);
  return mailbox && mailbox->Post([handler = std::move(handler), message = std::move(message)] {
    (*handler)(message);
  });
}

void Runtime::RequestExit(int status) {
  {
    const std::scoped_lock lock(mutex_);
    if (!exitStatus_) exitStatus_ = status;
  }
  main_->loop_->Interrupt();
}

std::optional<int> Runtime::ExitStatus() const {
  const std::scoped_lock lock(mutex_);
  return exitStatus_;
}

Instant Runtime::Now() const {
  if (!environment_.virtualTime) return std::chrono::steady_clock::now();
  // Like the real one, it does not start at Instant(), which code takes for "long ago".
  return Instant(std::chrono::days(1)) + virtualElapsed_.load();
}

std::chrono::system_clock::time_point Runtime::WallTime() const {
  if (!environment_.virtualTime) return std::chrono::system_clock::now();
  return *environment_.virtualTime + virtualElapsed_.load();
}

int Runtime::Run() {
  for (;;) {
    if (const auto status = ExitStatus()) return *status;
    if (!main_->RunPending()) main_->Wait(Duration::max());
  }
}

bool Runtime::RunUntil(const std::function<bool()>& done, Duration limit) {
  // `done` may depend on another thread that posts nothing here.
  constexpr Duration kPoll = std::chrono::milliseconds(2);
  const State::Scope scope(*main_);
  const Instant deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!main_->RunPending()) main_->Wait(kPoll);
  }
  return true;
}

void Runtime::Settle() {
  // Workers feed each other and the main state, so only a pass in which none ran anything is proof.
  for (std::optional<std::uint64_t> previous;;) {
    while (main_->RunPending()) previous.reset();
    std::uint64_t completed = 0;
    for (State* state : States()) {
      if (!state->IsMain()) completed += state->loop_->WaitUntilIdle();
    }
    if (std::exchange(previous, completed) == completed) return;
  }
}

void Runtime::Advance(Duration duration) {
  if (!environment_.virtualTime) throw std::logic_error("only a virtual clock can be advanced");
  const Instant target = Now() + duration;
  Settle();
  while (Now() < target) {
    const std::vector<State*> states = States();
    Instant next = target;
    for (State* state : states) next = std::min(next, state->loop_->NextDeadline().value_or(next));
    virtualElapsed_ = virtualElapsed_.load() + std::max(next - Now(), Duration::zero());
    for (State* state : states) state->loop_->Interrupt();
    Settle();
  }
}

bool SendMessage(std::string_view address, Value body) {
  const Address target = Address::Parse(address);
  if (!target.peer.empty()) return false;
  const std::string& state = target.state.empty() ? State::Current().Name() : target.state;
  return Runtime::Current().Deliver(state, target.file, {.body = std::move(body)});
}

}  // namespace tovimar
