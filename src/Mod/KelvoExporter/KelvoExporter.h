#pragma once

#include <string>

#include "engine/core/Lifetime.h"
#include "host/core/ModBase.h"

namespace tovimar::kelvo {

/// Turns blocks into animated Kelvo models, from the export dialog or by `/kelvoexporter`, and
/// converts model files by `/exportxfile`. Other code calls the functions of Export.h.
class KelvoExporter : public host::ModBase {
 public:
  KelvoExporter();

  void Init() override;

 private:
  void RegisterCommand();
  void OnClickExport();

  std::string lastFilename_ = "test";
  Lifetime lifetime_;
};

}  // namespace tovimar::kelvo
