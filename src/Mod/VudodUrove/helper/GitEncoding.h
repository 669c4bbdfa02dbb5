#pragma once

#include <string>
#include <string_view>

/// A world's folder name as the name of its repository, and back.
namespace tovimar::vudod::GitEncoding {

/// "world_abc" for a name of ASCII letters, else "world_base32_" and the name in base32.
std::string Base32(std::string_view foldername);
/// "" when the base32 is damaged.
std::string Unbase32(std::string_view repositoryName);

}  // namespace tovimar::vudod::GitEncoding
