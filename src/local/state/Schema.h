#pragma once

#include "engine/data/Sqlite.h"

namespace tovimar::local {

/// Gives a new database its tables, regions, schools and tags. Refuses one of another version.
Result<> PrepareSchema(sqlite::Database& database);

}  // namespace tovimar::local
