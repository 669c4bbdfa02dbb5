#pragma once

#include "common/records/Bookmark.h"
#include "common/records/GradeLocalData.h"

// The favourites and the ratings are the platform client's records, read and written alike.

namespace tovimar::lumiko::database {

namespace Bookmark = common::Bookmark;
namespace GradeLocalData = common::GradeLocalData;

}  // namespace tovimar::lumiko::database
