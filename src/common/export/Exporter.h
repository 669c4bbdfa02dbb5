#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/models/blocks/BlockFile.h"
#include "engine/core/Lifetime.h"

// What the mods that export blocks have in common.

namespace tovimar::common {

struct Exporter {
  std::string id;
  std::string title;
  std::string desc;
  std::function<void()> onChosen;
};

/// Offers it in the host's export dialog for as long as `owner` lasts.
void RegisterExporter(Lifetime& owner, Exporter exporter);

/// The person's selection, with the data of the blocks' entities.
std::vector<BlockRow> GetSelectedBlocks();

}  // namespace tovimar::common
