#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::ruz {

/// A record into which a client may merge any field. It holds only so much: a field that would
/// take it past kMaxBytes keeps the value that it had.
class BoundedRecord {
 public:
  /// Roughly in bytes of memory.
  static constexpr std::size_t kMaxBytes = 64 << 10;

  void Set(std::string_view key, const Value& value);
  void Merge(const Record& fields);

  const Value& operator[](std::string_view key) const { return fields_[key]; }
  const Record& Fields() const { return fields_; }

  /// What a value counts for.
  static std::size_t Weigh(const Value& value);

 private:
  Record fields_;
  std::size_t bytes_ = 0;
};

}  // namespace tovimar::ruz
