/*
 * Writes an exported model as one binary file per level of detail, plus an XML descriptor that
 * ties them together. The levels are saved first and the descriptor last, so it lists just the
 * files that were really written. Failure of the full level ends the export, while later failures
 * are noted in the result.
 */
#include "Mod/KelvoExporter/ModelFiles.h"

#include "Mod/KelvoExporter/Model/LevelOfDetail.h"
#include "common/models/blocks/FileName.h"
#include "common/models/kelvo/KelvoWriter.h"
#include "engine/core/Log.h"
#include "engine/data/Xml.h"
#include "engine/fs/Files.h"

namespace tovimar::kelvo {
namespace {

constexpr char kDescriptorRoot[] = "mesh";

xml::Node BoundingBox(const common::KelvoMesh& mesh) {
  xml::Node box{.name = "boundingbox"};
  for (const auto& [end, extent] : {std::pair("min", mesh.minExtent), {"max", mesh.maxExtent}}) {
    for (int axis = 0; axis < 3; ++axis) {
      // Gives six attributes, from "minx" to "maxz".
      box.attr.Set(fmt::format("{}{}", end, "xyz"[axis]), fmt::format("{:f}", extent[axis]));
    }
  }
  return box;
}

Result<> WriteXMLFile(const std::string& filename, const xml::Node& root) {
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n";
  auto written = fs::WriteFile(filename, declaration + xml::Write(root, {.indent = true}));
  if (written) log::Info("DocGen", "successfully written to {}", filename);
  return written;
}

}  // namespace

std::string BaseNameOf(std::string_view output) {
  const auto [stem, extension] = common::FileName::Split(output);
  // An "x" followed by nothing but "m" and "l" counts, so "house.x" and "house.xml" both give
  // "house", while "house.bmax" stays whole.
  const bool isOurs =
      extension.starts_with('x') && extension.find_first_not_of("ml", 1) == std::string::npos;
  return isOurs ? stem : std::string(output);
}

Result<> CheckDescriptorName(const std::string& base) {
  const std::string filename = base + ".xml";
  if (!fs::IsFile(filename)) return {};
  const auto document = xml::ParseFile(filename);
  // An existing file that cannot be parsed is refused like one with another root.
  if (document && document->Child(kDescriptorRoot)) return {};
  return Fail("{} exists and does not describe a model", filename);
}

Result<WrittenModel> WriteModelFiles(const BMaxModel& model, const std::string& base,
                                     bool textured) {
  WrittenModel written;
  xml::Node descriptor{.name = kDescriptorRoot, .attr = {{"version", 1}, {"type", 0}}};
  for (std::size_t level = 0; level < model.Levels().size(); ++level) {
    const int meter = kLodIndexToMeter.at(level);
    const fs::Path file = level == 0 ? base + ".x" : fmt::format("{}_LOD{}.x", base, meter);
    common::KelvoModel content = model.ToKelvo(level);
    content.useTextures = textured;
    if (const auto saved = common::KelvoWriter::SaveAsBinary(content, file); !saved) {
      // Level 0 comes first, so returning here leaves no other file behind. A reduced level that
      // fails is skipped, and `omission` keeps the latest error.
      if (level == 0) return saved.GetError();
      written.omission = saved.GetError();
      continue;
    }
    if (level == 0) {
      written.textures = content.mesh.textures;
      // The full level alone supplies the textures and the box, which therefore precedes the
      // submeshes.
      descriptor.children.push_back(BoundingBox(content.mesh));
    }
    // The name is stored without its folder, so the files can be moved together.
    descriptor.children.push_back(
        {.name = "submesh", .attr = {{"loddist", meter}, {"filename", file.filename().string()}}});
  }
  if (const auto saved = WriteXMLFile(base + ".xml", descriptor); !saved) {
    written.hasDescriptor = false;
    written.omission = saved.GetError();
  }
  return written;
}

}  // namespace tovimar::kelvo
