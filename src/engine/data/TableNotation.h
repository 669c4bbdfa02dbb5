#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"

/// Data written like a script's table literal: `{1, 2, name="x", [6]={true}}`. It is parsed, never
/// run.
namespace tovimar::notation {

/// Takes one value, with comments, long strings and a leading `return`. A table whose keys are
/// 1..n is a list, and so is `{}`; a positional `nil` stays in its place. Any other table is a
/// record that has its numbered entries under "1", "2", …; Item reads those from either.
Result<Value> Parse(std::string_view text);

struct Format {
  /// One entry a line, indented by two blanks.
  bool indent = false;
  bool sortKeys = false;
};

/// Parse reads back an equal value, except that an empty record comes back as an empty list.
/// Functions, objects and numbers that are not finite are written as `nil`.
std::string Write(const Value& value, Format format = {});
/// A string literal, in double quotes, for any bytes.
std::string Quote(std::string_view text);

/// A table's numbered entry, counted from 1, whether the table is a list or a record.
const Value& Item(const Value& table, std::size_t number);
/// The entries 1, 2, … of a list, or of a record up to the first that is missing.
List Items(const Value& table);

}  // namespace tovimar::notation
