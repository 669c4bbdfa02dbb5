#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "zem_mod/OmbrinMod/Mob.h"

namespace tovimar::ombrin {

/// An arena of the current world, with mobs in its slots. Only slots 1 to 4 are written.
struct Arena {
  static constexpr int kFirstSlot = 1;
  static constexpr int kLastSlot = 4;

  std::string name;
  double x = 0;
  double y = 0;
  double z = 0;
  std::int64_t id = 0;
  /// Slot number to mob; a slot without one, or with a nameless one, is empty.
  std::map<int, Mob> mobs;

  static Arena Init(std::string name, double x, double y, double z, std::int64_t id);
  void AddMob(int index, std::string mobName, std::string assetFile);
  /// The arena's element in the arenas file, with its four mob lines and an empty line after it.
  std::string GetConfigXMLText() const;
  /// Writes the template file of each named mob in slots 1 to 4.
  void GenerateMobTemplateFiles(bool bOverwrite) const;
  /// The full paths of those files, in slot order.
  std::vector<fs::Path> GetEditableFiles() const;

 private:
  /// The named mob in a slot that counts, or null.
  const Mob* SlotMob(int slot) const;
};

}  // namespace tovimar::ombrin
