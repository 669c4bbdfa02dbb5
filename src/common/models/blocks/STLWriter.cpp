/*
 * Saves a block model's triangles as STL, either as text through GetText, which also logs the
 * counts, or as binary straight from ToStlBinary.
 */
#include "common/models/blocks/STLWriter.h"

#include "engine/core/Log.h"
#include "engine/fs/Files.h"

namespace tovimar::common::STLWriter {
namespace {

constexpr std::string_view kTag = "STLWriter";
constexpr std::size_t kLinesPerFacet = 7;

}  // namespace

std::string GetText(const BMaxModel& model, UpAxis up) {
  log::Info(kTag, "m_blockModels:{}", model.GetCubeCount());
  // Two lines are counted beyond those of the facets: a lone cube has 12 triangles and gives 86.
  log::Info(kTag, "content_list:{}", model.GetTotalTriangleCount() * kLinesPerFacet + 2);
  return ToStlText(model.Triangles(), up);
}

Result<> SaveAsText(const BMaxModel& model, const fs::Path& path, UpAxis up) {
  log::Info(kTag, "SaveAsText:{}", path.string());
  auto saved = fs::WriteFile(path, GetText(model, up));
  if (saved) log::Info(kTag, "SaveAsText end");
  return saved;
}

Result<> SaveAsBinary(const BMaxModel& model, const fs::Path& path, UpAxis up) {
  return fs::WriteFile(path, ToStlBinary(model.Triangles(), up));
}

}  // namespace tovimar::common::STLWriter
