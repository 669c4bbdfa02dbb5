/*
 * Runs one program: it builds the globals, translates the code if its language asks for that,
 * compiles it and spawns the first task. The script's later work enters through OwnFunctions,
 * whose tasks and listeners are tied to this object so that Stop can end them. Errors on the way
 * go to CodeTasks, not to the caller.
 */
#include "host/code/CodeBlock.h"

#include "engine/gui/Key.h"
#include "engine/script/Binding.h"
#include "host/code/CodeAPI.h"
#include "host/code/CodeGlobals.h"
#include "host/code/CodeLanguages.h"
#include "host/code/CodeTasks.h"
#include "host/core/Filters.h"
#include "host/entities/Entity.h"

namespace tovimar::host {

void CodeBlock::Run(std::string_view code, std::string_view name, std::string_view language) {
  globals_ = script::NewGlobals();
  globals_->Merge(Use<CodeAPI>().Functions());
  globals_->Merge(OwnFunctions());
  // Names that the program does not have itself are looked up in the globals shared by the world's
  // code blocks.
  globals_->SetFallback(Use<CodeGlobals>().GetCurrentGlobals());
  // The mods put their own functions into each program's globals; the result is not read.
  ApplyFilters("CodeAPIInstallMethods", {globals_});
  // Declared out here because `code` is only a view and will point into this string until Compile
  // has read it.
  std::string translated;
  // Code in a language that is not found is compiled as it stands.
  if (const auto* prepare = Use<CodeLanguages>().Find(language)) {
    auto prepared = (*prepare)(code, name, *globals_);
    if (!prepared) return Use<CodeTasks>().Report(prepared.Message());
    translated = std::move(*prepared);
    code = translated;
  }
  const auto chunk = script::Chunk::Compile(code, name);
  if (!chunk) return Use<CodeTasks>().Report(chunk.Message());
  if (const auto spawned = Use<CodeTasks>().Spawn(this, chunk->Bind(globals_)); !spawned) {
    Use<CodeTasks>().Report(spawned.Message());
  }
}

void CodeBlock::Stop() {
  // Set before anything else, so a second call, even from a stop handler, does nothing. From here
  // on the functions of OwnFunctions throw, so a stop handler cannot start tasks or register
  // listeners.
  if (std::exchange(stopped_, true)) return;
  // Goes before StopAll, so that no event can spawn a task after the others have ended.
  registrations_.Reset();
  Use<CodeTasks>().StopAll(this);
  for (const Value& handler : std::exchange(stopHandlers_, {})) {
    // An error in one handler is reported, and the rest are still called.
    if (const auto called = script::TryCall(handler); !called)
      Use<CodeTasks>().Report(called.Message());
  }
}

std::function<void(const Value&)> CodeBlock::AsTask(Value handler) {
  // A plain `this` will do, since the listeners are kept in registrations_, which belongs to this
  // object. Each message spawns a task of its own.
  return [this, handler = std::move(handler)](const Value& message) {
    if (const auto spawned = Use<CodeTasks>().Spawn(this, handler, {message}); !spawned) {
      Use<CodeTasks>().Report(spawned.Message());
    }
  };
}

Record CodeBlock::OwnFunctions() {
  // A mod may hold one of the script's functions, and call it after this run has ended.
  const auto self = [weak = weak_from_this()] {
    auto block = weak.lock();
    if (!block || block->stopped_) throw script::ScriptError("the code block has stopped");
    return block;
  };
  const Value load = script::Wrap([self](const std::string& path) {
    return Use<CodeGlobals>().LoadModule(path, self()->globals_);
  });

  return {
      {"run", script::Wrap([self](Value function) {
         return Use<CodeTasks>().Spawn(self().get(), function);
       })},
      {"runForActor", script::Wrap([self](std::shared_ptr<Entity> actor, Value function) {
         return Use<CodeTasks>().Spawn(self().get(), function, {}, actor);
       })},
      {"registerBroadcastEvent", script::Wrap([self](const std::string& name, Value handler) {
         self()->registrations_.Keep(
             Use<CodeGlobals>().RegisterTextEvent(name, self()->AsTask(std::move(handler))));
       })},
      {"registerKeyPressedEvent",
       script::Wrap([self](const std::string& name, Value handler) -> Result<> {
         const auto key = gui::ParseKey(name);
         if (!key) return Fail("no key is called '{}'", name);
         // Registered under the name that KeyName gives, not the script's spelling, so that
         // different spellings of a key meet.
         self()->registrations_.Keep(Use<CodeGlobals>().RegisterKeyPressedEvent(
             gui::KeyName(*key), self()->AsTask(std::move(handler))));
         return {};
       })},
      {"registerStopEvent", script::Wrap([self](Value handler) {
         self()->stopHandlers_.push_back(std::move(handler));
       })},
      {"require", load},
      {"ZEM", Record{{"load", load}}},
  };
}

}  // namespace tovimar::host
