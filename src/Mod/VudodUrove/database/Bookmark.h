#pragma once

#include "common/records/Bookmark.h"

namespace tovimar::vudod {

namespace Bookmark = common::Bookmark;

}  // namespace tovimar::vudod
