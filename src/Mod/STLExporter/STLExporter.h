#pragma once

#include <optional>
#include <string>

#include "engine/core/Lifetime.h"
#include "host/core/ModBase.h"

namespace tovimar::stl {

struct ExportRequest {
  /// A block-model file; any other name stands for the selection.
  std::string input;
  /// Empty for the input's name with ".stl".
  std::string output;
  bool binary = false;
  /// The length of a block in the file. Without one the model is fitted into a unit box.
  std::optional<double> unit;
  bool upload = false;
};

/// Writes blocks as STL files for 3D printing, from the export dialog or by `/stlexporter`.
class STLExporter : public host::ModBase {
 public:
  STLExporter() : ModBase("STLExporter", "STLExporter is a plugin in tovimar") {}

  void Init() override;

  /// A failure is logged, and leaves an older output as it was.
  static void Export(ExportRequest request);

 private:
  void RegisterCommand();
  void OnClickExport();

  std::string lastFilename_ = "test";
  Lifetime lifetime_;
};

}  // namespace tovimar::stl
