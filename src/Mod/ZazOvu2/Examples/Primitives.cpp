/*
 * Builds a default cube with the current kernel and writes it out in two formats, which shows the
 * path from a kernel call to files on disk. The cube goes through saveShape, which fills in a
 * missing position and colour and hands each text to saveToFile.
 */
#include "Mod/ZazOvu2/Examples/Primitives.h"

#include "Mod/ZazOvu2/SceneHelper.h"
#include "Mod/ZazOvu2/kernel/Connection.h"
#include "engine/fs/Files.h"

namespace tovimar::zazovu2::Examples::Primitives {
namespace {

constexpr std::string_view kFolder = "zemoce_test";
/// The kernel's default cube.
constexpr double kCubeSize = 10;
/// What the single-shape export uses for what it is not given.
constexpr Rgba kRed{1, 0, 0, 1};

}  // namespace

bool saveToFile(const fs::Path& filename, std::string_view content) {
  return static_cast<bool>(fs::WriteFile(filename, content));
}

void saveShape(const ShapePtr& shape, const std::optional<zemoce::Point3>& position,
               const std::optional<Rgba>& color, std::string_view filename,
               const fs::Path& folder) {
  if (!shape || filename.empty()) return;
  const fs::Path base = folder / kFolder / std::string(filename);
  // The ending is appended, not swapped in, so a name with a dot stays whole: "a.b" gives
  // "a.b.json".
  saveToFile(fs::Path(base).concat(".json"),
             SceneHelper::ExportSingleShape(shape, position.value_or(zemoce::Point3{}),
                                            color.value_or(kRed)));
  saveToFile(fs::Path(base).concat(".brep"), shape->ToBrep());
}

void cube(const fs::Path& folder) {
  saveShape(CurrentKernel().Box(kCubeSize, kCubeSize, kCubeSize), std::nullopt, std::nullopt,
            "cube", folder);
}

}  // namespace tovimar::zazovu2::Examples::Primitives
