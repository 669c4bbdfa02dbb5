/*
 * Works out where a mob's template file belongs in the world and writes it from the package's
 * template. Init fixes both paths once, so a Mob made while one world is open keeps pointing into
 * that world. GenerateTemplateFile later fills the template with the mob's own model file; its
 * failures are logged and not returned.
 */
#include "zem_mod/OmbrinMod/Mob.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Xml.h"
#include "engine/fs/Files.h"
#include "host/world/Files.h"

namespace tovimar::ombrin {
namespace {

/// The model file that the mob template names, which each mob replaces with its own.
constexpr std::string_view kTemplateAsset =
    "character/v5/10mobs/OmbrinTown/OrangeBaby/OrangeBaby.x";

}  // namespace

std::optional<std::string> GetFileContent(const fs::Path& filename) {
  auto text = fs::ReadFile(filename);
  if (!text) return std::nullopt;
  return std::move(*text);
}

std::string RootRelativePath(const fs::Path& path) {
  return host::Files::ResolveFilePath(path).relativeToRootPath.value_or(path.generic_string());
}

Mob Mob::Init(std::string name, std::string assetFile) {
  Mob mob{.name = std::move(name), .assetFile = std::move(assetFile)};
  // Built from `mob.name` because the parameter was moved from above. The name goes into the file
  // name unchanged, so two mobs of one name share a file.
  mob.configFilenameFullpath = host::Files::WorldPathToFullPath(
      fmt::format("{}{}MobTemplate.xml", kWorldCombatFolder, mob.name));
  mob.configFilename = RootRelativePath(mob.configFilenameFullpath);
  return mob;
}

void Mob::GenerateTemplateFile(bool bOverwrite) const {
  // Without a full path there is nowhere to write.
  if (configFilenameFullpath.empty()) return;
  // Keeps a template file that was edited in the world.
  if (!bOverwrite && fs::Exists(configFilenameFullpath)) return;
  const auto pattern = fs::ReadResource(kMobTemplate);
  if (!pattern) return log::Warn("OmbrinMod", "{}", pattern.Message());
  // The model path lands inside XML, so characters such as an ampersand have to be escaped.
  const auto written = fs::WriteFile(
      configFilenameFullpath, text::ReplaceAll(*pattern, kTemplateAsset, xml::Escape(assetFile)));
  if (!written) log::Warn("OmbrinMod", "{}", written.Message());
}

}  // namespace tovimar::ombrin
