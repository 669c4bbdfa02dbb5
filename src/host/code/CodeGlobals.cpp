/*
 * Carries events between scripts and listeners, and resolves what a script asks for by path. Text
 * and key events take the same route through separate tables and share one nesting count. A path
 * goes first to modules, then to scripts already loaded, then to a file that is read, run and
 * remembered.
 */
#include "host/code/CodeGlobals.h"

#include "engine/core/ScopeExit.h"
#include "engine/fs/Files.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"
#include "host/world/Files.h"

namespace tovimar::host {
namespace {

/// Events may raise events; a script must not be able to do so without end.
constexpr int kMaxNesting = 32;

}  // namespace

Subscription CodeGlobals::RegisterTextEvent(std::string_view name, Listener listener) {
  return textEvents_[std::string(name)].Connect(std::move(listener));
}

Subscription CodeGlobals::RegisterKeyPressedEvent(std::string_view keyName, Listener listener) {
  return keyEvents_[std::string(keyName)].Connect(std::move(listener));
}

bool CodeGlobals::BroadcastTextEvent(std::string_view name, const Value& message) {
  return Emit(textEvents_, name, message);
}

bool CodeGlobals::BroadcastKeyPressedEvent(std::string_view keyName) {
  return Emit(keyEvents_, keyName, keyName);
}

// False means that nobody listens or that the nesting limit is reached, and no handler is called
// then.
bool CodeGlobals::Emit(const Signals& signals, std::string_view name, const Value& message) {
  const auto found = signals.find(name);
  if (found == signals.end() || !found->second.HasHandlers()) return false;
  // The outermost event sees 0 here, so 32 events can be open inside one another and the next one
  // is dropped.
  if (nesting_ == kMaxNesting) return false;
  const auto nested = ScopedAssign(nesting_, nesting_ + 1);
  found->second.Emit(message);
  return true;
}

std::shared_ptr<script::Table> CodeGlobals::GetCurrentGlobals() {
  if (!globals_) globals_ = script::Table::New();
  return globals_;
}

Subscription CodeGlobals::RegisterModule(std::string path, std::function<Value()> load) {
  return modules_[std::move(path)].Add(std::move(load));
}

Result<Value> CodeGlobals::LoadModule(std::string_view path, const Value& globals) {
  constexpr std::string_view kEnding = ".zem";
  if (path.ends_with(kEnding)) path.remove_suffix(kEnding.size());
  // A module wins over a script of the same path, and its loader runs again at each request
  // because the result is not stored.
  if (const auto found = modules_.find(path); found != modules_.end() && !found->second.empty()) {
    Value module;
    found->second.ForEach([&](const auto& load) { module = load(); });
    return module;
  }

  const std::string name = std::string(path) + std::string(kEnding);
  // For a script that is still running this gives the placeholder true, not its result.
  if (const auto found = loadedScripts_.find(name); found != loadedScripts_.end()) {
    return found->second;
  }
  const auto file = Files::FindFile(name);
  if (!file) return Fail("module '{}' not found", path);
  const auto code = fs::ReadFile(*file);
  if (!code) return code.GetError();

  // Entered before it runs, so that scripts which need each other come to an end.
  loadedScripts_[name] = true;
  const auto results = script::Run(*code, name, globals);
  if (!results) {
    // Without this, a failed script would count as loaded with the value true; now the next
    // request runs it again.
    loadedScripts_.erase(name);
    return results.GetError();
  }
  return loadedScripts_[name] = script::First(*results);
}

// Event listeners and modules stay, since their subscriptions govern them.
void CodeGlobals::Reset() {
  globals_.reset();
  loadedScripts_.clear();
}

}  // namespace tovimar::host
