#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Mod/ZazOvu2/kernel/Nodes.h"
#include "engine/fs/Paths.h"

// A sample of the kernel used directly, without a scene or the shape builder: it makes a shape and
// writes it as the single-shape export and as its BREP text. Nothing in the application calls it;
// it runs once the kernel is loaded.
namespace tovimar::zazovu2::Examples::Primitives {

/// Makes the folders of the path and writes the text; false when the file cannot be written.
bool saveToFile(const fs::Path& filename, std::string_view content);
/// Writes "zemoce_test/NAME.json" (the single-shape export) and "zemoce_test/NAME.brep" under
/// `folder`, the working folder unless given. Nothing without a shape or a name; the export's
/// defaults stand for a missing position or colour.
void saveShape(const ShapePtr& shape, const std::optional<zemoce::Point3>& position,
               const std::optional<Rgba>& color, std::string_view filename,
               const fs::Path& folder = {});
/// The kernel's cube of its default size, saved as "cube".
void cube(const fs::Path& folder = {});

}  // namespace tovimar::zazovu2::Examples::Primitives
