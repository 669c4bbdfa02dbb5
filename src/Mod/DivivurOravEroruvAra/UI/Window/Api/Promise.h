#pragma once

#include <memory>

#include "engine/script/Collectable.h"

namespace tovimar::ruz::ui {

class Promise;
using PromisePtr = std::shared_ptr<Promise>;

/// A result that may come later. Its continuation runs inside the call that settles it, and there
/// is only one: a second Then or Catch on a pending promise replaces the first.
///
/// Callbacks are function Values; one that fails rejects with its message. An argument of the
/// wrong kind throws ScriptError. Any promise also serves scripts as the class: `Promise:new()`.
class Promise final : public script::Collectable {
 public:
  enum class State { Pending, Resolved, Rejected };

  static PromisePtr New();
  // A promise is given back as it is.
  static PromisePtr Resolve(const Value& value);
  static PromisePtr Reject(const Value& reason);
  // In a script's list, the entries that are no promises are replaced by resolved ones.
  static PromisePtr All(const Value& list);
  static PromisePtr Race(const Value& list);

  ~Promise() override { DropMembers(); }

  /// Runs `executor(resolve, reject)` at once.
  PromisePtr Init(const Value& executor);
  PromisePtr Then(const Value& callback);
  PromisePtr Catch(const Value& callback);
  /// The step behind Then and Catch: `callback` is for the outcome `handled`.
  PromisePtr SetStateCallBack(State handled, const Value& callback);
  /// Only the first call counts.
  void Settle(State state, Value result);

  State GetState() const { return state_; }
  const Value& GetResult() const { return result_; }
  void Trace(const Visitor& visit) override;

 private:
  PromisePtr Self() { return std::static_pointer_cast<Promise>(shared_from_this()); }
  /// Without a callback, `next` simply follows this promise.
  void SetContinuation(State handled, Value callback, PromisePtr next);
  /// Runs the continuation of a settled promise, and those after it.
  void Continue();
  /// Gives the promise whose continuation is due next, if any.
  PromisePtr Step();

  State state_ = State::Pending;
  Value result_;
  State handled_ = State::Resolved;
  Value callback_;
  Value next_;
};

}  // namespace tovimar::ruz::ui
