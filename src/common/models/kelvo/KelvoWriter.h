#pragma once

#include "common/models/kelvo/KelvoModel.h"
#include "engine/core/Result.h"
#include "engine/fs/Paths.h"

/// The Kelvo model file (.x); see docs/export.md.
namespace tovimar::common::KelvoWriter {

inline constexpr std::string_view kHeaderName = "KelvoHeader";

/// The model's bytes, without the text head that a file begins with.
std::string Encode(const KelvoModel& model);

/// Makes the folders, and replaces a file only by a whole one.
Result<> SaveAsBinary(const KelvoModel& model, const fs::Path& path);

}  // namespace tovimar::common::KelvoWriter
