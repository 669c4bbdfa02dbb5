/*
 * Turns an arena and its mobs into the XML element of the arenas file and passes file work on to
 * the mobs. AddMob fills a map by slot number, and the three methods that produce output walk
 * slots 1 to 4 through SlotMob, so that they agree on which mobs count.
 */
#include "zem_mod/OmbrinMod/Arena.h"

#include <fmt/format.h>

#include "engine/data/Xml.h"

namespace tovimar::ombrin {
namespace {

/// The shortest decimal form, with at most 14 significant digits.
std::string Number(double value) { return fmt::format("{:.14g}", value); }

}  // namespace

Arena Arena::Init(std::string name, double x, double y, double z, std::int64_t id) {
  return {.name = std::move(name), .x = x, .y = y, .z = z, .id = id};
}

// A second mob for the same slot replaces the first. The number is not checked here: a mob in slot
// 5 stays in the map but reaches no file.
void Arena::AddMob(int index, std::string mobName, std::string assetFile) {
  mobs.insert_or_assign(index, Mob::Init(std::move(mobName), std::move(assetFile)));
}

const Mob* Arena::SlotMob(int slot) const {
  const auto found = mobs.find(slot);
  if (found == mobs.end() || found->second.name.empty()) return nullptr;
  return &found->second;
}

std::string Arena::GetConfigXMLText() const {
  // Number rounds away the noise of binary fractions: 1, 2.5 and 0.1 + 0.2 give "1, 2.5, 0.3".
  const std::string position = fmt::format("{}, {}, {}", Number(x), Number(y), Number(z));
  std::string text = fmt::format(
      "<arena players_max=\"1\" ai_module=\"\" id=\"{}\" position=\"{}\" "
      "respawn_interval_easy=\"99999000\" respawn_interval=\"99999000\" "
      "respawn_interval_hard=\"99999000\" facing=\"0\" label=\"\">\n",
      id, xml::Escape(position));
  // An empty slot still gets its line, with an empty template name, so that a mob's place among
  // the lines is its slot. Mobs in slots 1 and 3 give a named, an empty, a named and an empty
  // line.
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
    const Mob* mob = SlotMob(slot);
    text += fmt::format("    <mob mob_template=\"{}\" />\n",
                        mob ? xml::Escape(mob->GetConfigFileName()) : "");
  }
  return text + "</arena>\n\n";
}

void Arena::GenerateMobTemplateFiles(bool bOverwrite) const {
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
    if (const Mob* mob = SlotMob(slot)) mob->GenerateTemplateFile(bOverwrite);
  }
}

std::vector<fs::Path> Arena::GetEditableFiles() const {
  std::vector<fs::Path> files;
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
    if (const Mob* mob = SlotMob(slot)) files.push_back(mob->GetConfigFileNameFullpath());
  }
  return files;
}

}  // namespace tovimar::ombrin
