#include "Mod/Lumiko/Atlas/generator/Label.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/Text.h"

namespace tovimar::lumiko::atlas::generator {
namespace {

/// Words that say what a sprite is rather than what it shows: a knob ("wheel") or the middle of a
/// pad is a plain shape.
constexpr std::array<std::string_view, 16> kPlainWords{
    "btn",   "bth",    "btht", "icon", "comm",   "common", "main",  "png",
    "32bit", "32bits", "bot",  "mat",  "lumiko", "home",   "wheel", "middle"};

constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kGlyphs{{
    {"x", "✕"},    {"close", "✕"},   {"cancel", "✕"}, {"n", "✕"},      {"y", "✓"},
    {"yes", "✓"},  {"confirm", "✓"}, {"ok", "✓"},     {"left", "◀"},   {"right", "▶"},
    {"up", "▲"},   {"down", "▼"},    {"back", "◀"},   {"return", "◀"}, {"add", "+"},
    {"plus", "+"}, {"del", "−"},     {"tip", "!"},    {"tips", "?"},   {"mail", "✉"},
}};

/// "bot", "bot2", "squarebtn": the backing of something that the page labels itself.
bool IsBacking(std::string_view word) {
  if (word == "squarebtn") return true;
  if (!word.starts_with("bot")) return false;
  word.remove_prefix(3);
  return std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::string LabelOf(const Placed& sprite) {
  if (sprite.label) return *sprite.label;
  if (sprite.kind == Kind::Panel) return {};
  std::string_view stem = sprite.name;
  stem = stem.substr(0, stem.rfind('.'));
  std::vector<std::string> words;
  for (std::string word : text::Words(stem, "_- ")) {
    word = text::ToLower(word);
    if (IsBacking(word)) return {};
    const bool plain = std::find(kPlainWords.begin(), kPlainWords.end(), word) != kPlainWords.end();
    if (!plain) words.push_back(word);
  }
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    for (const auto& [name, glyph] : kGlyphs) {
      if (*word == name) return std::string(glyph);
    }
  }
  if (sprite.kind == Kind::Close) return "✕";
  // A chord: "ctrl_c" reads "ctrl c", so that Ctrl C, Ctrl V and Ctrl D stay apart.
  if (words.size() > 1 && words.back().size() == 1 && words[words.size() - 2] == "ctrl") {
    return "ctrl " + words.back();
  }
  // The last word of two letters or more, else the last number: "btn_green_02" reads "green",
  // "icon_3_p" reads "3".
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    if (word->size() > 1 && !text::ParseNumber(*word)) return word->substr(0, 10);
  }
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    if (text::ParseNumber(*word)) return *word;
  }
  return words.empty() ? std::string() : words.back();
}

}  // namespace tovimar::lumiko::atlas::generator
