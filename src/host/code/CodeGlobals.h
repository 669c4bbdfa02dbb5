#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Signal.h"
#include "engine/core/Text.h"
#include "engine/core/Value.h"

namespace tovimar::script {
class Table;
}

namespace tovimar::host {

/// What the code blocks of a world share with each other and with the mods: `Use<CodeGlobals>()`.
class CodeGlobals {
 public:
  using Listener = std::function<void(const Value& message)>;

  /// Hears `broadcast(name, message)` and `/sendevent name message`, in every world.
  Subscription RegisterTextEvent(std::string_view name, Listener listener);
  /// Both say whether anybody listens.
  bool BroadcastTextEvent(std::string_view name, const Value& message = {});
  bool BroadcastKeyPressedEvent(std::string_view keyName);
  /// `keyName` is as gui::KeyName gives it.
  Subscription RegisterKeyPressedEvent(std::string_view keyName, Listener listener);

  /// What every code block of the open world sees behind its own globals.
  std::shared_ptr<script::Table> GetCurrentGlobals();

  /// Offers code blocks a module of a mod under its path, for `require(path)` and `ZEM.load(path)`.
  /// Any other path names a script, "<path>.zem", of the world or among the assets.
  Subscription RegisterModule(std::string path, std::function<Value()> load);
  /// A script runs once in a world, with the globals of the block that first asks for it.
  Result<Value> LoadModule(std::string_view path, const Value& globals);

  /// Forgets the world's globals and loaded scripts.
  void Reset();

 private:
  using Signals = StringMap<Signal<const Value&>>;

  bool Emit(const Signals& signals, std::string_view name, const Value& message);

  int nesting_ = 0;
  Signals textEvents_;
  Signals keyEvents_;
  StringMap<HandlerList<std::function<Value()>>> modules_;
  StringMap<Value> loadedScripts_;
  std::shared_ptr<script::Table> globals_;
};

}  // namespace tovimar::host
