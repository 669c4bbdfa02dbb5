#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Mod/KelvoExporter/Model/BMaxModel.h"

// The files of one export: base.x, base_LOD<distance>.x for each reduced level, and the descriptor
// base.xml, which says from what distance each is shown.

namespace tovimar::kelvo {

/// The name without a final ".x" or ".xml".
std::string BaseNameOf(std::string_view output);

/// Fails when the descriptor would replace an XML file of another kind, such as a world's tag.xml.
Result<> CheckDescriptorName(const std::string& base);

struct WrittenModel {
  std::vector<std::string> textures;
  bool hasDescriptor = true;
  /// Why a reduced level or the descriptor could not be written.
  std::optional<Error> omission;
};

/// Fails, and writes nothing, when the full model cannot be written. `textured` is the kind of
/// model that the files claim to hold.
Result<WrittenModel> WriteModelFiles(const BMaxModel& model, const std::string& base,
                                     bool textured);

}  // namespace tovimar::kelvo
