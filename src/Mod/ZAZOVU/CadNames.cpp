/*
 * Converts between the names of CAD scripts and of the models made from them, and shortens a
 * script's name for its icon. The strict conversions check the whole ending through StemOf and
 * give nothing when it does not fit. Those for entered names are lenient: they complete a bare
 * name, swap a known ending or return the text as it came.
 */
#include "Mod/ZAZOVU/CadNames.h"

#include <algorithm>
#include <cctype>

namespace tovimar::zazovu {
namespace {

constexpr std::string_view kCad = "cad.";
constexpr std::string_view kScriptEnding = ".cad.zem";
constexpr std::size_t kLabelBytes = 6;

/// The name without its ending "cad." and `letters` letters or digits, or nothing.
std::optional<std::string_view> StemOf(std::string_view name, std::size_t letters) {
  // For "chair.cad.zem" and 3 letters the length is 7, the ending "cad.zem" and the stem "chair.",
  // with its dot.
  const std::size_t length = kCad.size() + letters;
  if (name.size() < length) return std::nullopt;
  const std::string_view ending = name.substr(name.size() - length);
  // The parameter is an unsigned char because isalnum is undefined for negative values, which
  // bytes of UTF-8 text can have as plain char.
  const bool plain = std::all_of(ending.begin() + kCad.size(), ending.end(),
                                 [](unsigned char c) { return std::isalnum(c) != 0; });
  if (!ending.starts_with(kCad) || !plain) return std::nullopt;
  return name.substr(0, name.size() - length);
}

std::string Replaced(std::string_view name, std::string_view ending, std::string_view with) {
  if (!name.ends_with(ending)) return std::string(name);
  return std::string(name.substr(0, name.size() - ending.size())) + std::string(with);
}

// In UTF-8 the bytes after a character's first have the form 10xxxxxx.
bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::optional<std::string> BMaxNameOf(std::string_view script) {
  const auto stem = StemOf(script, 3);
  if (!stem) return std::nullopt;
  return std::string(*stem) + "cad.bmax";
}

std::optional<std::string> ScriptNameOf(std::string_view model) {
  // The model that a script makes ends in "cad.bmax", four letters.
  auto stem = StemOf(model, 4);
  // The two lengths cannot both fit: the last seven bytes of "cad.bmax" are "ad.bmax", which fails
  // the check.
  if (!stem) stem = StemOf(model, 3);
  if (!stem) return std::nullopt;
  return std::string(*stem) + "cad.zem";
}

// "chair" becomes "chair.cad.zem" and "chair.bmax" becomes "chair.zem". An empty name stays empty.
std::string ChosenScriptName(std::string_view entered) {
  if (!entered.empty() && entered.find('.') == std::string_view::npos) {
    return std::string(entered) + std::string(kScriptEnding);
  }
  return Replaced(entered, "bmax", "zem");
}

std::string UnpackedModelName(std::string_view entered) { return Replaced(entered, "zem", "bmax"); }

// Unlike ChosenScriptName, this leaves a name with a dot alone, even one that ends in "bmax".
std::string EditorScriptName(std::string_view name) {
  if (!name.empty() && name.find('.') == std::string_view::npos) {
    return std::string(name) + std::string(kScriptEnding);
  }
  return std::string(name);
}

// "a/chairs12.cad.zem" gives "chairs". The limit counts bytes: "a椅子" has 1 + 3 + 3 = 7, and byte 6
// is inside the last character, so the cut moves back to 4 and leaves "a椅".
std::string IconLabel(std::string_view script) {
  const std::size_t slash = script.find_last_of('/');
  std::string_view label = slash == std::string_view::npos ? script : script.substr(slash + 1);
  label = label.substr(0, label.find('.'));
  if (label.size() <= kLabelBytes) return std::string(label);
  // Cutting inside a character would leave half of it.
  std::size_t end = kLabelBytes;
  while (end > 0 && IsContinuation(label[end])) --end;
  return std::string(label.substr(0, end));
}

}  // namespace tovimar::zazovu
