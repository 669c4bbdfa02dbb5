#include "Mod/DivivurOravEroruvAra/UI/Window/Api/Promise.h"

#include "engine/runtime/State.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::ui {
namespace {

using script::Partial;
using script::Ref;
using script::Table;
using State = Promise::State;

std::string_view NameOf(State state) {
  if (state == State::Pending) return "pending";
  return state == State::Resolved ? "resolved" : "rejected";
}

/// `tally` has the promise, the values so far and the number still missing.
void CountIn(Table& tally, std::int64_t position, Ref value) {
  script::Assign(tally.Get("values"), position, value.value);
  const std::int64_t missing = *tally.Get("missing").AsInteger() - 1;
  tally.Set("missing", missing);
  if (missing > 0) return;
  tally.Get("promise").AsObject<Promise>()->Settle(State::Resolved, tally.Get("values"));
}

/// The steps are given their promise by Partial, which leaves the cycles collectable.
struct Steps {
  Steps() {
    script::Class<Promise>("Promise")
        .Method("new", Promise::New)
        .Method("Init", &Promise::Init)
        .Method("Then", &Promise::Then)
        .Method("Catch", &Promise::Catch)
        .Method("SetStateCallBack",
                [](Promise& self, const std::string& kind, const Value& callback) {
                  return self.SetStateCallBack(kind == "catch" ? State::Rejected : State::Resolved,
                                               callback);
                })
        .Method("GetState", [](Promise& self) { return NameOf(self.GetState()); })
        .Method("GetResult", &Promise::GetResult)
        .Method("Resolve", [](Promise&, Ref value) { return Promise::Resolve(value.value); })
        .Method("Reject", [](Promise&, Ref reason) { return Promise::Reject(reason.value); })
        .Method("All", [](Promise&, Ref list) { return Promise::All(list.value); })
        .Method("Race", [](Promise&, Ref list) { return Promise::Race(list.value); });
  }

  static Value Settler(State state) {
    return script::Wrap([state](Promise& self, Ref result) { self.Settle(state, result.value); });
  }

  const Value resolve = Settler(State::Resolved);
  const Value reject = Settler(State::Rejected);
  const Value countIn = script::Wrap(CountIn);
};

PromisePtr Settled(State state, const Value& result) {
  if (auto promise = result.AsObject<Promise>()) return promise;
  auto promise = Promise::New();
  promise->Settle(state, result);
  return promise;
}

void RequireFunction(const Value& callback, std::string_view operation) {
  if (callback.IsFunction()) return;
  throw script::ScriptError(
      fmt::format("Promise:{}(callback) 参数 callback 必须为函数", operation));
}

std::vector<PromisePtr> ToPromises(const Value& list, std::string_view operation) {
  const auto* container = script::Container::Of(list);
  if (!container && !list.IsList()) {
    throw script::ScriptError(fmt::format("Promise:{}(list) 参数 list 必须为列表", operation));
  }
  std::vector<PromisePtr> promises(container ? container->Length() : list.Items().size());
  for (std::size_t position = 1; PromisePtr & promise : promises) {
    promise = Promise::Resolve(script::Index(list, position));
    if (container) script::Assign(list, position, promise);
    ++position;
  }
  return promises;
}

}  // namespace

PromisePtr Promise::New() {
  Use<Steps>();
  return std::make_shared<Promise>();
}

PromisePtr Promise::Resolve(const Value& value) { return Settled(State::Resolved, value); }
PromisePtr Promise::Reject(const Value& reason) { return Settled(State::Rejected, reason); }

PromisePtr Promise::All(const Value& list) {
  const auto entries = ToPromises(list, "All");
  if (entries.empty()) return Resolve(Table::New());

  auto all = New();
  const auto& steps = Use<Steps>();
  const Value countIn = Partial(
      steps.countIn, Record{{"promise", all}, {"values", List()}, {"missing", entries.size()}});
  const Value reject = Partial(steps.reject, all);
  for (std::size_t position = 0; const PromisePtr& entry : entries) {
    entry->Then(Partial(countIn, ++position))->Catch(reject);
  }
  return all;
}

PromisePtr Promise::Race(const Value& list) {
  const auto entries = ToPromises(list, "Race");
  auto race = New();
  const Value resolve = Partial(Use<Steps>().resolve, race);
  const Value reject = Partial(Use<Steps>().reject, race);
  for (const PromisePtr& entry : entries) entry->Then(resolve)->Catch(reject);
  return race;
}

PromisePtr Promise::Init(const Value& executor) {
  RequireFunction(executor, "Init");
  const auto& steps = Use<Steps>();
  const auto ran =
      script::TryCall(executor, {Partial(steps.resolve, Self()), Partial(steps.reject, Self())});
  if (!ran) Settle(State::Rejected, ran.Message());
  return Self();
}

PromisePtr Promise::Then(const Value& callback) {
  return SetStateCallBack(State::Resolved, callback);
}
PromisePtr Promise::Catch(const Value& callback) {
  return SetStateCallBack(State::Rejected, callback);
}

PromisePtr Promise::SetStateCallBack(State handled, const Value& callback) {
  RequireFunction(callback, handled == State::Resolved ? "Then" : "Catch");
  PromisePtr next = New();
  SetContinuation(handled, callback, next);
  Continue();
  return next;
}

void Promise::SetContinuation(State handled, Value callback, PromisePtr next) {
  handled_ = handled;
  callback_ = std::move(callback);
  next_ = std::move(next);
}

void Promise::Settle(State state, Value result) {
  if (state_ != State::Pending) return;
  state_ = state;
  result_ = std::move(result);
  Continue();
}

void Promise::Continue() {
  for (PromisePtr due = Self(); due;) due = due->Step();
}

PromisePtr Promise::Step() {
  if (state_ == State::Pending) return nullptr;
  PromisePtr next = std::exchange(next_, {}).AsObject<Promise>();
  const Value callback = std::exchange(callback_, {});
  if (!next) return nullptr;

  State state = state_;
  Value result = result_;
  if (callback.IsFunction() && state_ == handled_) {
    const auto returned = script::TryCall(callback, {result});
    state = returned ? State::Resolved : State::Rejected;
    result = returned ? script::First(*returned) : returned.Message();
    if (auto followed = result.AsObject<Promise>()) {
      followed->SetContinuation(State::Resolved, {}, std::move(next));
      return followed;
    }
  }
  if (next->state_ != State::Pending) return nullptr;
  next->state_ = state;
  next->result_ = std::move(result);
  return next;
}

void Promise::Trace(const Visitor& visit) {
  for (Value* held : {&result_, &callback_, &next_}) visit(*held);
}

}  // namespace tovimar::ruz::ui
