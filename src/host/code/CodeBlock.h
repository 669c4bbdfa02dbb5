#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Result.h"
#include "engine/core/Value.h"

namespace tovimar::script {
class Table;
}

namespace tovimar::host {

/// One run of a code block's code, with globals of its own. It stays at work, through its tasks and
/// handlers, until Stop. docs/world-format.md lists what the code can call.
class CodeBlock : public std::enable_shared_from_this<CodeBlock> {
 public:
  /// Errors are shown to the person. `language` names one of CodeLanguages; empty for ZEM.
  void Run(std::string_view code, std::string_view name, std::string_view language = {});
  /// Ends its tasks and handlers, then calls its stop handlers.
  void Stop();

 private:
  /// The functions that act on this run; those that do not are in CodeAPI.h.
  Record OwnFunctions();
  /// A listener that runs a script's handler as a task.
  std::function<void(const Value&)> AsTask(Value handler);

  std::shared_ptr<script::Table> globals_;
  std::vector<Value> stopHandlers_;
  bool stopped_ = false;
  Lifetime registrations_;
};

}  // namespace tovimar::host
