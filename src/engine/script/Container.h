#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

namespace tovimar::script {

using Entry = std::pair<Value, Value>;

/// Implemented by an Object that is a table to scripts: a Table, or a proxy that stands for one.
/// Copy turns a plain one into data.
class Container {
 public:
  /// The one that `value` holds, valid as long; null for anything else.
  static const Container* Of(const Value& value) {
    return dynamic_cast<const Container*>(value.AsObject().get());
  }

  /// Whether it is mere data, without a fallback or a metatable.
  virtual bool IsPlain() const = 0;
  virtual std::size_t Length() const = 0;
  /// Every key with its value. Positions count from 1.
  virtual std::vector<Entry> Entries() const = 0;

 protected:
  virtual ~Container() = default;
};

/// The number that a record's key such as "12" stands for in a script.
std::optional<int> AsPosition(std::string_view key);

}  // namespace tovimar::script
