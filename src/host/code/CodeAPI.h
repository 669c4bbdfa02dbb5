#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Value.h"

namespace tovimar::host {

/// The functions that are the same for every code block: `Use<CodeAPI>()`. Making it also tells
/// the script engine what scripts can do with an Entity.
class CodeAPI {
 public:
  CodeAPI();

  const Record& Functions() const { return functions_; }
  /// Gives every code block made from now on a global of that name, as a mod offers its own.
  void Add(std::string_view name, Value value) { functions_.Set(name, std::move(value)); }

 private:
  Record functions_;
};

/// Shows a line that a code block printed over the world for a while, below the ones before it.
void ShowPrinted(const std::string& line);

}  // namespace tovimar::host
