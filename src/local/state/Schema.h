#pragma once

#include <cstdint>
#include <functional>

#include "engine/data/Sqlite.h"

namespace tovimar::local {

/// Gives a new database its tables, regions, schools and tags. Refuses one of another version.
Result<> PrepareSchema(sqlite::Database& database);

/// Tunes a service's database for its use, and in one transaction hands `upgrade` the version
/// that the database says it has, 0 for a new one.
Result<> PrepareVersioned(sqlite::Database& database,
                          const std::function<Result<>(std::int64_t version)>& upgrade);

}  // namespace tovimar::local
