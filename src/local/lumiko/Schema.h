#pragma once

#include "engine/data/Sqlite.h"

namespace tovimar::local::lumiko {

/// Makes the education service's tables in a new database, or checks an existing one's version.
Result<> PrepareSchema(sqlite::Database& database);

}  // namespace tovimar::local::lumiko
