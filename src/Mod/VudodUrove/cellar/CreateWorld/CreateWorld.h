#pragma once

#include <optional>
#include <string>

namespace tovimar::vudod::CreateWorld {

/// Opens the host's new-world page, with that folder name filled in.
void CreateNewWorld(const std::optional<std::string>& foldername = {});
/// True, after saying so, when the typed name is that of another world in the list.
bool OnClickCreateWorld();

}  // namespace tovimar::vudod::CreateWorld
