#pragma once

#include "Mod/KelvoExporter/Export.h"

/// The exporter's self-check: `tovimar export --self-check`.
namespace tovimar::kelvo::testKelvoExporter {

inline constexpr char kOutput[] = "temp/output.x";

/// Exports the sample, two movie blocks with a boned actor, for a person to look at.
inline Result<> TestStatic() {
  return ConvertFromBMaxToKelvo(
      {.input = "Mod/KelvoExporter/test/test_muti_movie_block.bmax", .output = kOutput});
}

}  // namespace tovimar::kelvo::testKelvoExporter
