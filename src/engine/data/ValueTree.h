#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

namespace tovimar::data {

/// Builds one Value from a parser's events: plain values, and lists and records that open and
/// close around them. The parser keeps its own limits and asks `Depth` before it opens another.
class ValueTree {
 public:
  std::size_t Depth() const { return open_.size(); }
  /// The list or record being filled; only while one is open.
  Value& Innermost() { return open_.back().container; }
  /// Inside a record: the name of the field that the next value fills.
  void SetKey(std::string key) { open_.back().key = std::move(key); }

  /// Into the innermost container, or as the result when none is open.
  void Add(Value value);
  /// An empty list or record, filled until the matching Close.
  void Open(Value empty) { open_.push_back({std::move(empty)}); }
  void Close();

  Value TakeResult() { return std::move(result_); }

 private:
  struct Level {
    Value container;
    std::string key;
  };

  std::vector<Level> open_;
  Value result_;
};

}  // namespace tovimar::data
