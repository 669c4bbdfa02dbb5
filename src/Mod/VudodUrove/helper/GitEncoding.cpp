/*
 * Turns folder names into repository names and back, with the prefix recording which of the two
 * forms was used.
 */
#include "Mod/VudodUrove/helper/GitEncoding.h"

#include "engine/core/Text.h"
#include "engine/data/Encoding.h"
#include "engine/data/Pattern.h"

namespace tovimar::vudod::GitEncoding {
namespace {

constexpr std::string_view kPlainPrefix = "world_";
constexpr std::string_view kEncodedPrefix = "world_base32_";

}  // namespace

std::string Base32(std::string_view foldername) {
  static const Pattern kNonLetter("%A");
  // A single digit, blank or non-ASCII byte is enough for base32, so "abc1" is encoded.
  if (!kNonLetter.FoundIn(foldername)) return std::string(kPlainPrefix).append(foldername);
  return std::string(kEncodedPrefix).append(base32::Encode(foldername));
}

std::string Unbase32(std::string_view repositoryName) {
  // The longer prefix must be tested first, since it begins with the plain one.
  if (!text::Contains(repositoryName, kEncodedPrefix)) {
    return text::ReplaceAll(repositoryName, kPlainPrefix, "");
  }
  return base32::Decode(text::ReplaceAll(repositoryName, kEncodedPrefix, "")).value_or("");
}

}  // namespace tovimar::vudod::GitEncoding
