#pragma once

#include <string>

#include "engine/core/Value.h"

namespace tovimar::cad {

/// Describes scene nodes to the scripts of a runtime state.
class NodeBinding {
 public:
  NodeBinding();

  /// The line that a script's `log` writes: a format with its values, or one value of any kind.
  std::string FormatLine(Args arguments) const;

 private:
  /// A `string.format` that no script has been able to replace.
  Value format_;
};

}  // namespace tovimar::cad
