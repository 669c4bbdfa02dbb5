#include "common/models/Stl.h"
#include "common/models/blocks/BMaxModel.h"
#include "common/models/blocks/BlockFile.h"
#include "tests/fuzz/Fuzz.h"

using namespace tovimar;
using namespace tovimar::common;

// A block-model file as it is opened. Its rows are written back as they were read, and its surface
// is made and written as STL.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = BlockFile::Parse(fuzz::Text(data, size));
  if (!file) return 0;

  const auto rows = ParseRows(WriteRows(file->rows));
  fuzz::Expect(rows && *rows == file->rows, "ParseRows reads back what WriteRows wrote");
  const auto compact = BlockFile::Parse(ToCompactBlockFile(file->rows));
  fuzz::Expect(compact && compact->rows == file->rows, "a compact file holds the rows");

  const BMaxModel model(file->rows, {.autoScale = file->autoScale});
  fuzz::Expect(model.GetCubeCount() <= file->rows.size(), "no more cubes than rows");
  fuzz::Expect(model.Faces().size() <= 6 * model.GetCubeCount(), "six faces a cube at most");
  const auto triangles = model.Triangles();
  fuzz::Expect(triangles.size() == model.GetTotalTriangleCount(), "two triangles a face");
  (void)ToStlBinary(triangles);
  return 0;
}
