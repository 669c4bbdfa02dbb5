#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::ruz {

/// Implemented by an Object that can show itself as data, as elements and scopes do.
class PlainObjectView {
 public:
  virtual Value ToPlainObject() const = 0;

 protected:
  virtual ~PlainObjectView() = default;
};

using LineOutput = std::function<void(std::string_view line)>;

/// Writes a value field by field. A record met a second time is written as a single line, so
/// cycles end. Without an output the lines go to the process log.
void Print(const Value& value, std::string_view key = {}, const LineOutput& output = {},
           std::string_view indent = {});

/// The lines of Print, each followed by a line feed.
std::string ToString(const Value& value, std::string_view key = {});

}  // namespace tovimar::ruz
