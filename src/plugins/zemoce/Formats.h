#pragma once

// Inside the kernel plug-in only: the file formats of whole scenes and the glyphs of text, which
// need the library's document and font toolkits. Those take longer to load than all the modelling,
// so they live in a module of their own beside the plug-in, which is opened on first use.

#include <Message_ProgressRange.hxx>
#include <TopoDS_Shape.hxx>

#include "common/cad/Kernel.h"

namespace tovimar::zemoce {

class Formats {
 public:
  virtual ~Formats() = default;
  /// These throw the library's failures, which the kernel turns into log lines.
  virtual TopoDS_Shape Text(std::string_view text, const std::string& fontPath, double size,
                            double height) = 0;
  virtual TopoDS_Shape ReadStep(const std::string& path) = 0;
  virtual TopoDS_Shape ReadIges(const std::string& path) = 0;
  /// The writers are stopped through `progress`, and then write nothing.
  virtual bool WriteGltf(std::span<const Placed> shapes, const std::string& path, bool binary,
                         Deflection deflection, const Message_ProgressRange& progress) = 0;
  virtual bool WriteStep(std::span<const Placed> shapes, const std::string& path,
                         const Message_ProgressRange& progress) = 0;
  virtual bool WriteIges(std::span<const Placed> shapes, const std::string& path,
                         const Message_ProgressRange& progress) = 0;
};

/// The module's entry point, by name.
inline constexpr char kFormatsSymbol[] = "ZemOce_Formats";
inline constexpr char kFormatsModule[] = "libzemoce_formats.so";
using FormatsFunction = Formats* (*)();

}  // namespace tovimar::zemoce
