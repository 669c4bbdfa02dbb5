#pragma once

#include <string>

#include "common/models/Stl.h"
#include "common/models/blocks/BMaxModel.h"

/// Writes the surface of a block model as STL. A save makes the folders, and replaces a file only
/// by a whole one.
namespace tovimar::common::STLWriter {

std::string GetText(const BMaxModel& model, UpAxis up = UpAxis::Z);
Result<> SaveAsText(const BMaxModel& model, const fs::Path& path, UpAxis up = UpAxis::Z);
Result<> SaveAsBinary(const BMaxModel& model, const fs::Path& path, UpAxis up = UpAxis::Z);

}  // namespace tovimar::common::STLWriter
