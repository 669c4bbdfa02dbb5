#pragma once

#include "common/records/Bookmark.h"
#include "common/records/CacheProjectId.h"
#include "common/records/GradeLocalData.h"

// The favourites, the ratings and the cache of project records are the platform client's
// records, read and written alike.

namespace tovimar::lumiko::database {

namespace Bookmark = common::Bookmark;
namespace CacheProjectId = common::CacheProjectId;
namespace GradeLocalData = common::GradeLocalData;

}  // namespace tovimar::lumiko::database
