#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/models/Mesh.h"
#include "engine/core/Value.h"

namespace tovimar::cad {

struct BuildOutput {
  /// Whether the main script ran to its end. An included one that failed shows only in the log.
  bool successful = false;
  /// Why it did not, beginning with file and line; or else what the script returned, if anything.
  std::optional<std::string> compileError;
  /// The main script's lines, then those of the included scripts from the last to the first.
  std::string log;
  std::vector<common::Mesh> csgNodeValues;
  /// The declared properties, each with its final value as `initial`.
  List propertyList;
};

}  // namespace tovimar::cad

/// The library's entry: turns a modelling script into meshes. See docs/cad.md.
namespace tovimar::cad::CSGService {

/// A script given as text has no folder, so it cannot include others.
/// The budgets of a build: bytes that it may hold at once (setting "cad_memory_limit" in
/// megabytes, by default a quarter of the machine's memory) and the time that it may take
/// ("cad_time_limit" seconds, 60 by default).
std::size_t BuildBytes();
std::chrono::milliseconds BuildTime();

BuildOutput Build(std::string_view script, Record propertyValues = {});
/// A relative path is in the data folder.
BuildOutput BuildFile(const std::filesystem::path& file, Record propertyValues = {});

/// For a scene document, which its first line gives away, the script that loads it; any other text
/// as it is.
std::string AppendLoadXmlFunction(std::string_view code);

/// The meshes with each vertex carried into the world, for a reader that takes positions as they
/// stand, such as the voxelizer.
std::vector<common::Mesh> PlacedMeshes(std::vector<common::Mesh> meshes);

}  // namespace tovimar::cad::CSGService
