#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovimar::local::lumiko {

/// The pictures that the service's own records name ("props/coin.png", "posters/together.png"),
/// painted for a data folder that does not hold them: a prop's sign on its colour, or a poster
/// with its title and, given an invitation code, the code and its QR code. Encoded as the name's
/// ending says; nothing for a name that no record uses.
std::optional<std::string> PaintedPicture(std::string_view name, std::string_view code = {});

}  // namespace tovimar::local::lumiko
