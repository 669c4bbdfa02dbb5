/*
 * Converts one model file by its extension: block models go through BMaxModel, others through the
 * general importer, and the result is saved in binary form. A file that already has the Kelvo
 * header is copied as it is. Errors from loading or saving are handed back to the caller.
 */
#include "Mod/KelvoExporter/ModelConversion.h"

#include <algorithm>
#include <cmath>

#include "Mod/KelvoExporter/Model/BMaxModel.h"
#include "Mod/KelvoExporter/Model/MeshFill.h"
#include "common/models/import/ModelImport.h"
#include "common/models/kelvo/KelvoWriter.h"
#include "common/models/kelvo/MeshBuilder.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"

namespace tovimar::kelvo {
namespace {

/// The header follows the template text, which is far shorter than this.
constexpr std::size_t kHeaderReach = 64 << 10;

Argb ToArgb(const math::Vec3& color) {
  const auto byte = [](double part) {
    // Zero, negative and NaN parts give 0 and parts above 1 give 255; 0.5 gives 128.
    return part > 0 ? static_cast<Argb>(std::lround(std::min(part, 1.0) * 255)) : 0;
  };
  return common::PackOpaque(byte(color.r), byte(color.g), byte(color.b));
}

Result<common::KelvoModel> ReadForeignModel(const fs::Path& input) {
  const auto meshes = common::ImportModel(input);
  if (!meshes) return meshes.GetError();

  common::MeshBuilder builder(false);
  builder.AddTexture(kPlainTexture);
  for (const common::Mesh& mesh : *meshes) {
    const auto vertex = [&](std::size_t position) {
      // The mesh's indices count from 1, the vectors from 0. Positions, normals and colours share
      // one index.
      const std::size_t i = mesh.indices[position] - 1;
      return common::ModelVertice{
          .pos = mesh.vertices[i], .normal = mesh.normals[i], .color0 = ToArgb(mesh.colors[i])};
    };
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
      builder.AddPolygon(std::array{vertex(i), vertex(i + 1), vertex(i + 2)});
    }
  }
  // An empty skeleton still gives a root bone and animation 0, so the model has both records.
  const Rig still(Skeleton(), {}, 1);
  return common::KelvoModel{std::move(builder).Finish(), still.Bones(), still.Animations()};
}

Result<common::KelvoModel> ReadBlockModel(const fs::Path& input) {
  const auto file = common::BlockFile::Load(input);
  const auto model = file ? BMaxModel::Load(*file, input) : file.GetError();
  if (!model) return model.GetError();
  return model->ToKelvo();
}

}  // namespace

Result<> ConvertModelFile(const fs::Path& input, const fs::Path& output) {
  std::error_code missing;
  // If the output does not exist yet, the comparison reports that through `missing` instead of
  // throwing, and the conversion goes on.
  if (std::filesystem::equivalent(fs::Resolve(input), fs::Resolve(output), missing)) {
    return Fail("{} would replace itself", input.string());
  }
  const std::string extension = text::ToLower(input.extension().string());
  // Other formats can use ".x" too, so the header name decides. A failed read counts as no match
  // and leaves the error to the importer.
  if (extension == ".x" && text::Contains(fs::ReadStart(input, kHeaderReach).ValueOr({}),
                                          common::KelvoWriter::kHeaderName)) {
    return fs::Copy(input, output);
  }
  const auto model = extension == ".bmax" ? ReadBlockModel(input) : ReadForeignModel(input);
  return model ? common::KelvoWriter::SaveAsBinary(*model, output) : model.GetError();
}

}  // namespace tovimar::kelvo
