#pragma once

#include <optional>
#include <string>

#include "engine/fs/Paths.h"

namespace tovimar::ombrin {

/// The folder of the combat files in a world, and the package's templates of them.
inline constexpr std::string_view kWorldCombatFolder = "mod/Ombrin/";
inline constexpr std::string_view kMobTemplate =
    "zem_mod/OmbrinMod/config/OmbrinMobTemplate_Lv1.xml";

/// The whole text of a file, or absent when it can't be opened.
std::optional<std::string> GetFileContent(const fs::Path& filename);
/// How the package names a file in the world files: from the application's root, else in full.
std::string RootRelativePath(const fs::Path& path);

/// A mob of an arena, whose template file lies in the current world's combat folder.
struct Mob {
  std::string name;
  /// The path of the mob's model file.
  std::string assetFile;
  /// "mod/Ombrin/<name>MobTemplate.xml" in the world, in full and from the application's root.
  fs::Path configFilenameFullpath;
  std::string configFilename;

  /// Works out both template paths for the current world.
  static Mob Init(std::string name, std::string assetFile);

  const std::string& GetConfigFileName() const { return configFilename; }
  const fs::Path& GetConfigFileNameFullpath() const { return configFilenameFullpath; }
  /// Writes the template file when `bOverwrite` is set or the file does not exist. A missing
  /// template writes nothing.
  void GenerateTemplateFile(bool bOverwrite) const;
};

}  // namespace tovimar::ombrin
