/*
 * Fills the set of avatar models that may be shown, and picks one from it at random or by default.
 * It starts with twelve paperman models and one elf.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/AssetsWhiteList.h"

#include <iterator>

#include "engine/runtime/Random.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz {

AssetsWhiteList::AssetsWhiteList()
    : assets_{"character/CC/02human/paperman/boy01.x",  "character/CC/02human/paperman/boy02.x",
              "character/CC/02human/paperman/boy03.x",  "character/CC/02human/paperman/boy04.x",
              "character/CC/02human/paperman/boy05.x",  "character/CC/02human/paperman/boy06.x",
              "character/CC/02human/paperman/boy07.x",  "character/CC/02human/paperman/girl01.x",
              "character/CC/02human/paperman/girl02.x", "character/CC/02human/paperman/girl03.x",
              "character/CC/02human/paperman/girl04.x", "character/CC/02human/paperman/girl05.x",
              "character/v3/Elf/Female/ElfFemale.xml"} {}

std::string AssetsWhiteList::GetRandomFilename() const {
  // An empty set would make the upper bound -1 and leave nothing to dereference.
  if (assets_.empty()) return GetDefaultFilename();
  // A set has no random access, so the iterator is stepped; with the initial 13 models the offset
  // runs from 0 to 12.
  return *std::next(assets_.begin(), Use<Random>().Integer(0, std::ssize(assets_) - 1));
}

std::string AssetsWhiteList::GetDefaultFilename() {
  return "character/CC/02human/paperman/boy01.x";
}

}  // namespace tovimar::ruz
