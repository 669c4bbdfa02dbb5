/*
 * Records each native call, then hands it to the function provided under the target's name, or
 * answers nil when there is none. The three kinds of call differ only in how they fill a Call; all
 * go through Dispatch and share one table of targets. Listeners sit in a second table of the same
 * form.
 */
#include "host/native/NativeBridge.h"

#include "engine/core/Log.h"
#include "engine/runtime/State.h"

namespace tovimar::host {
namespace {

constexpr std::size_t kMostCallsKept = 10'000;

// Puts the entry in place of any earlier one and returns a subscription that takes it out again.
// The subscription refers to the table itself, so the table must still exist when it ends.
template <typename T>
Subscription Install(StringMap<std::shared_ptr<T>>& table, std::string name, T entry) {
  auto installed = std::make_shared<T>(std::move(entry));
  table.insert_or_assign(name, installed);
  return Subscription([&table, name = std::move(name), weak = std::weak_ptr(installed)] {
    const auto found = table.find(name);
    // Only this very entry is removed: if A was replaced by B under one name, ending A's
    // subscription leaves B in place.
    if (found != table.end() && found->second == weak.lock()) table.erase(found);
  });
}

}  // namespace

Subscription NativeBridge::Provide(std::string target, Native native) {
  return Install(natives_, std::move(target), std::move(native));
}

Value NativeBridge::CallJavaStatic(std::string_view className, std::string_view method,
                                   std::string_view signature, List arguments) {
  return Dispatch({.kind = Kind::Java,
                   .target = std::string(className),
                   .method = std::string(method),
                   .signature = std::string(signature),
                   .arguments = std::move(arguments)});
}

std::pair<bool, Value> NativeBridge::CallObjectiveC(std::string_view className,
                                                    std::string_view method, Record arguments) {
  // Read before the call, since the class may withdraw or be provided while it answers.
  const bool present = natives_.contains(className);
  Value answer = Dispatch({.kind = Kind::ObjectiveC,
                           .target = std::string(className),
                           .method = std::string(method),
                           .arguments = {std::move(arguments)}});
  return {present, std::move(answer)};
}

void NativeBridge::ActivatePlugin(std::string_view file, Value message) {
  Dispatch({.kind = Kind::Plugin, .target = std::string(file), .arguments = {std::move(message)}});
}

Value NativeBridge::Dispatch(Call call) {
  log::Debug("NativeBridge", "{} {}", call.target, call.method);
  // The oldest call gives way, so the record holds at most the latest 10,000.
  if (calls_.size() == kMostCallsKept) calls_.erase(calls_.begin());
  // Recorded before the answer, so calls made while answering come after this one.
  calls_.push_back(call);
  const auto found = natives_.find(call.target);
  // Held, since the class may replace itself while it answers.
  const std::shared_ptr<Native> native = found == natives_.end() ? nullptr : found->second;
  return native ? (*native)(call) : Value();
}

Subscription NativeBridge::Listen(std::string address,
                                  std::function<void(const std::string&)> receive) {
  return Install(listeners_, std::move(address), std::move(receive));
}

void NativeBridge::PostToScript(std::string address, std::string text) {
  Post([this, address = std::move(address), text = std::move(text)] {
    // Looked up at delivery, so a listener added after the post still receives the text.
    const auto found = listeners_.find(address);
    if (found == listeners_.end()) {
      return log::Debug("NativeBridge", "nobody at {} for {}", address, text);
    }
    // Held for the call, since the listener may end its own subscription while it runs.
    const auto receive = found->second;
    (*receive)(text);
  });
}

}  // namespace tovimar::host
