#pragma once

#include "common/records/GradeLocalData.h"

namespace tovimar::vudod {

namespace GradeLocalData = common::GradeLocalData;

}  // namespace tovimar::vudod
