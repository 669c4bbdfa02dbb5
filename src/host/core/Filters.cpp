#include "host/core/Filters.h"

#include "engine/runtime/State.h"

namespace tovimar::host {

Subscription Filters::AddFilter(std::string_view name, Value function) {
  HandlerList<Value>& handlers = handlers_[std::string(name)];
  bool present = false;
  handlers.ForEach([&](const Value& handler) { present |= handler == function; });
  if (present || !function.IsFunction()) return {};
  return handlers.Add(std::move(function));
}

Value Filters::ApplyFilters(std::string_view name, Args arguments) {
  const auto found = handlers_.find(name);
  if (found == handlers_.end()) return arguments[0];

  List passed = arguments.ToList();
  if (passed.empty()) passed.emplace_back();
  found->second.ForEach([&](const Value& handler) { passed[0] = handler.Call(passed); });
  return passed[0];
}

bool Filters::HasFilter(std::string_view name) const {
  const auto found = handlers_.find(name);
  return found != handlers_.end() && !found->second.empty();
}

Value ApplyFilters(std::string_view name, Args arguments) {
  return Use<Filters>().ApplyFilters(name, arguments);
}

bool IsClaimed(std::string_view name, Args furtherArguments) {
  List arguments{true};
  arguments.insert(arguments.end(), furtherArguments.begin(), furtherArguments.end());
  return !ApplyFilters(name, arguments).IsTruthy();
}

}  // namespace tovimar::host
