#pragma once

#include <string_view>
#include <vector>

#include "engine/scene/Mesh.h"

namespace tovimar::host {

/// The pets that the host can show beside a player: animals of coloured boxes, each known by the
/// model file that the education service names. They stand on the origin, face +x and are about
/// a block high at most before they are scaled.
namespace PetFigures {

bool Has(std::string_view file);
/// Every pet's model file, in a fixed order.
std::vector<std::string_view> Files();
/// `swing` moves the legs or the wings, in radians. A file that is no pet gives an empty mesh.
scene::Mesh Build(std::string_view file, double swing = 0);

}  // namespace PetFigures

}  // namespace tovimar::host
