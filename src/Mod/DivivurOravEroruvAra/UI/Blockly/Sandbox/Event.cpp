/*
 * Keeps script handlers by event name and calls them in the order in which their keys first came.
 * A name gets its two script tables, one from key to handler and one listing the keys from 1, at
 * its first `On`; `Emit` walks the list and looks each handler up. `Describe` passes a left-out id
 * on as nil, which makes the handler its own key.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Sandbox/Event.h"

#include <optional>

#include "engine/script/Binding.h"
#include "engine/script/Script.h"

namespace tovimar::ruz::blockly::sandbox {

void Event::On(const std::string& eventName, const Value& callback, const Value& eventId) {
  Handlers& handlers = events_[eventName];
  if (!handlers.byKey) {
    handlers.byKey = script::Table::New(Record{});
    handlers.order = script::Table::New(List{});
  }
  const Value& key = eventId.IsNil() ? callback : eventId;
  if (key.IsNil()) return;
  if (handlers.byKey->Get(key).IsNil()) {
    // Only a key without a handler is appended, so a replacement keeps its place: keys a, b and a
    // again still run a before b.
    handlers.order->Set(static_cast<std::int64_t>(handlers.order->Length() + 1), key);
  }
  handlers.byKey->Set(key, callback);
}

void Event::Emit(const std::string& eventName, const Value& data) {
  const auto found = events_.find(eventName);
  if (found == events_.end()) return;
  // A handler may add or remove handlers: walk what was there when the event came.
  const Handlers handlers = found->second;
  // The copy shares the tables and keeps them alive if a handler calls `Reset`; the count taken
  // here leaves out keys appended during the walk.
  const std::size_t count = handlers.order->Length();
  for (std::size_t position = 1; position <= count; ++position) {
    const Value key = handlers.order->Get(static_cast<std::int64_t>(position));
    const Value handler = handlers.byKey->Get(key);
    if (!handler.IsNil()) script::Call(handler, {data});
  }
}

void Event::Describe() {
  script::Class<Event>("SandboxEvent")
      .Method("Reset", &Event::Reset)
      .Method("On",
              [](Event& self, const std::string& eventName, script::Ref callback,
                 std::optional<script::Ref> eventId) {
                self.On(eventName, callback.value, eventId ? eventId->value : Value());
              })
      .Method("Emit", [](Event& self, const std::string& eventName, script::Ref data) {
        self.Emit(eventName, data.value);
      });
}

}  // namespace tovimar::ruz::blockly::sandbox
