#include "host/core/Filters.h"

#include "engine/runtime/State.h"
#include "host/core/ModManager.h"

namespace tovimar::host {

namespace {

std::string RunningMod() {
  const auto* manager = FindModule<ModManager>();
  const ModBase* mod = manager ? manager->Running() : nullptr;
  return mod ? mod->GetName() : std::string();
}

}  // namespace

Subscription Filters::AddFilter(std::string_view name, Value function) {
  HandlerList<Handler>& handlers = handlers_[std::string(name)];
  bool present = false;
  handlers.ForEach([&](const Handler& handler) { present |= handler.function == function; });
  if (present || !function.IsFunction()) return {};
  return handlers.Add({.function = std::move(function), .mod = RunningMod()});
}

void Filters::RemoveFilter(std::string_view name, const Value& function) {
  const auto found = handlers_.find(name);
  if (found == handlers_.end()) return;
  found->second.RemoveIf([&](const Handler& handler) { return handler.function == function; });
}

Value Filters::ApplyFilters(std::string_view name, Args arguments) {
  const auto found = handlers_.find(name);
  if (found == handlers_.end()) return arguments[0];
  const auto owner = owners_.find(name);

  List passed = arguments.ToList();
  if (passed.empty()) passed.emplace_back();
  found->second.ForEach([&](const Handler& handler) {
    if (owner != owners_.end() && handler.mod != owner->second) return;
    passed[0] = handler.function.Call(passed);
  });
  return passed[0];
}

void Filters::Reserve(std::string_view name, std::string ownerMod) {
  owners_[std::string(name)] = std::move(ownerMod);
}

bool Filters::HasFilter(std::string_view name) const {
  const auto found = handlers_.find(name);
  if (found == handlers_.end()) return false;
  const auto owner = owners_.find(name);
  bool answered = false;
  found->second.ForEach([&](const Handler& handler) {
    answered |= owner == owners_.end() || handler.mod == owner->second;
  });
  return answered;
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
