#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/script/Table.h"

namespace tovimar::ruz::blockly::sandbox {

/// The emitter behind `Event:On(name, f, id)` and `Event:Emit(name, data)`. Handlers are kept in
/// script tables, so that a handler used as its own key keeps its identity; each name also keeps
/// the order in which its keys first came, which is the order `Emit` calls them in.
class Event final : public Object {
 public:
  void Reset() { events_.clear(); }
  /// Without an id the handler is its own key; a second `On` with the same key replaces the first.
  void On(const std::string& eventName, const Value& callback, const Value& eventId);
  /// A handler's error is not caught here.
  void Emit(const std::string& eventName, const Value& data);

  static void Describe();

 private:
  struct Handlers {
    std::shared_ptr<script::Table> byKey;
    std::shared_ptr<script::Table> order;
  };
  std::map<std::string, Handlers, std::less<>> events_;
};

}  // namespace tovimar::ruz::blockly::sandbox
