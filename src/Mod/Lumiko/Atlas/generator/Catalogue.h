#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

/// The generator's input: the sprites of every area, with the rectangles and sizes that are fixed,
/// as "sprites.txt" beside this file writes them.
namespace tovimar::lumiko::atlas::generator {

struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool Overlaps(const Box& other, int gap) const {
    return left < other.Right() + gap && other.left < Right() + gap && top < other.Bottom() + gap &&
           other.top < Bottom() + gap;
  }
};

struct Entry {
  std::string name;
  int sheet = 0;
  std::optional<int> left;
  std::optional<int> top;
  std::optional<int> width;
  std::optional<int> height;
  /// What the sprite says, in place of the word that its name gives.
  std::optional<std::string> label;
  /// A picture drawn in place of the placeholder shape: "qr" or "logo".
  std::optional<std::string> picture;
};

struct Listing {
  std::string name;
  std::string variant;
  std::vector<std::string> textures;
  /// Names also held by this area take its rectangles.
  std::string like;
  /// Names also held by this area take its sizes.
  std::string sizesOf;
  std::vector<Entry> entries;
};

Result<std::vector<Listing>> ReadCatalogue(std::string_view text);

}  // namespace tovimar::lumiko::atlas::generator
