/*
 * Builds the table that sandboxed code sees as its globals and ties it to one log and one emitter.
 * A reset empties those two and leaves the table as it is.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Sandbox/G.h"

#include <memory>

#include "engine/script/Binding.h"

namespace tovimar::ruz::blockly::sandbox {

std::shared_ptr<G> G::Init(std::shared_ptr<script::Table> record) {
  Describe();
  auto globals = std::make_shared<G>();
  globals->g_ = record ? std::move(record) : script::Table::New(Record{});
  script::Table& g = *globals->g_;
  g.SetFallback(Value(script::NewGlobals()));
  g.Set("Log", Value(globals->log_));
  g.Set("Event", Value(globals->event_));
  g.Set("_G", Value(globals->g_));
  // The functions below sit in a table that this object owns, so a strong pointer in them would
  // close a cycle; once the object is gone they do nothing or give nil.
  const std::weak_ptr<G> weak = globals;
  g.Set("Reset", script::Wrap([weak] {
          if (const auto self = weak.lock()) self->Reset();
        }));
  g.Set("GetG", script::Wrap([weak]() -> Value {
          const auto self = weak.lock();
          return self ? Value(self->g_) : Value();
        }));
  g.Set("SetG", script::Wrap([weak](script::Ref table) {
          const auto self = weak.lock();
          // A value that yields no table leaves the current globals in place.
          auto held = table.value.AsObject<script::Table>();
          if (self && held) self->g_ = std::move(held);
        }));
  return globals;
}

void G::Reset() {
  log_->Reset();
  event_->Reset();
}

void G::Describe() {
  Log::Describe();
  Event::Describe();
}

}  // namespace tovimar::ruz::blockly::sandbox
