#pragma once

#include <string>
#include <vector>

#include "common/models/blocks/BlockFile.h"

// The conversions that the mod offers. Success is shown as a notice; a failure is logged, and also
// returned.

namespace tovimar::kelvo {

struct ExportRequest {
  /// A block-model file; any other name, or none, stands for the selection.
  std::string input;
  /// Empty for the name of a ".bmax" or ".x" input.
  std::string output;
  bool useTextures = false;
  /// Makes a block one unit long.
  bool forceNoScale = false;
  /// Exports with textures and the blocks into a folder named like the output, and packs that.
  bool zipArchive = false;
};

/// Writes the model, its reduced levels and their descriptor. Textures and archive follow later.
Result<> Export(ExportRequest request);
inline Result<> ConvertFromBMaxToKelvo(ExportRequest request) { return Export(std::move(request)); }

/// Writes one textured model file, whose faces are turned the other way round. Rows without an
/// entity get that of the open world's block at their position.
Result<> ConvertBlocksToKelvo(std::vector<common::BlockRow> blocks, const std::string& output,
                              bool forceNoScale = false);

/// Converts a model file of any format.
Result<> ExportModelFile(const fs::Path& input, const std::string& output);

}  // namespace tovimar::kelvo
