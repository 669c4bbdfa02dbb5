#pragma once

#include <string>

namespace tovimar::stl {

/// Sends a file to the 3D-printing site of the setting `stl_share_url`, and opens its page there.
/// A file that cannot be read is not sent.
void Upload(const std::string& filename);

}  // namespace tovimar::stl
