#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/core/Value.h"

namespace tovimar::script {
class Table;
}

/// List functions that know scopes. Each takes a Scope, whose reads and changes it reports, a
/// scope's data record or a script table; `len` and `get` take lists and records too. Positions
/// count from 1, and what a script would fail on throws ScriptError.
namespace tovimar::ruz::ui::Table {

/// 0 for anything that is no list.
std::size_t len(const Value& list);
Value get(const Value& record, const Value& key);
void set(const Value& record, const Value& key, const Value& value);
/// Without a position, these work at the end.
void insert(const Value& list, std::optional<std::int64_t> position, const Value& value);
Value remove(const Value& list, std::optional<std::int64_t> position = std::nullopt);

/// Replaces `table`, `pairs`, `ipairs` and `type` in a page's globals by versions that take scopes.
void Install(script::Table& globals);

}  // namespace tovimar::ruz::ui::Table
