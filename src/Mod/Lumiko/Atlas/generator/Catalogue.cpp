/*
 * Turns the catalogue text into listings line by line: an area line opens a listing, and the
 * sprite lines after it go into the one opened last, so the order of lines matters. The first line
 * that cannot be read ends the whole read with an error. Arrange relies on two rules kept here: an
 * entry with a place also has a size, and its sheet number has a texture.
 */
#include "Mod/Lumiko/Atlas/generator/Catalogue.h"

#include "engine/core/Text.h"

namespace tovimar::lumiko::atlas::generator {
namespace {

constexpr std::string_view kEnding = ".png";

/// The pictures that the generator can draw in place of a placeholder shape.
bool IsPicture(std::string_view name) { return name == "qr" || name == "logo"; }

// Also gives nothing past the end of the words, so ReadEntry can look two words ahead without a
// length test. "12" passes, while "-3" and "1.5" do not.
std::optional<int> ToInt(const std::vector<std::string>& words, std::size_t index) {
  if (index >= words.size()) return std::nullopt;
  const auto number = text::ParseNumber(words[index]);
  if (!number || *number < 0 || *number != static_cast<int>(*number)) return std::nullopt;
  return static_cast<int>(*number);
}

Result<Listing> ReadHead(const std::vector<std::string>& words) {
  if (words.size() < 4) return Fail("an area needs a name, a variant and a texture");
  Listing listing{.name = words[1], .variant = words[2]};
  // Word 0 is "area" itself, so textures start at word 3: "area shop plain a.png like base" has
  // one texture and takes rectangles from base.
  for (std::size_t i = 3; i < words.size(); ++i) {
    if ((words[i] == "like" || words[i] == "sizes") && i + 1 < words.size()) {
      std::string& other = words[i] == "like" ? listing.like : listing.sizesOf;
      other = words[++i];
    } else {
      listing.textures.push_back(words[i]);
    }
  }
  return listing;
}

Result<Entry> ReadEntry(std::string_view line) {
  // The name runs to the first ".png" and may hold spaces, as in "big star.png at 4 8 size 20 10".
  const std::size_t end = line.find(kEnding);
  if (end == std::string_view::npos) return Fail("a sprite's name ends in .png");
  Entry entry{.name = std::string(line.substr(0, end + kEnding.size()))};
  const auto words = text::Words(line.substr(end + kEnding.size()));
  for (std::size_t i = 0; i < words.size();) {
    const auto first = ToInt(words, i + 1);
    const auto second = ToInt(words, i + 2);
    if (words[i] == "sheet" && first) {
      entry.sheet = *first;
      i += 2;
    } else if (words[i] == "at" && first && second) {
      entry.left = first;
      entry.top = second;
      i += 3;
    } else if (words[i] == "size" && first && second && *first > 0 && *second > 0) {
      entry.width = first;
      entry.height = second;
      i += 3;
    } else if (words[i] == "label" && i + 1 < words.size()) {
      entry.label = words[i + 1];
      i += 2;
    } else if (words[i] == "picture" && i + 1 < words.size() && IsPicture(words[i + 1])) {
      entry.picture = words[i + 1];
      i += 2;
    } else {
      // A known keyword with missing or unfit values ends here too, such as "size 0 10".
      return Fail("cannot read \"{}\"", words[i]);
    }
  }
  // Arrange reads the size unchecked once left is set.
  if (entry.left && !entry.width) return Fail("{} has a place but no size", entry.name);
  return entry;
}

}  // namespace

Result<std::vector<Listing>> ReadCatalogue(std::string_view text) {
  std::vector<Listing> listings;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text::Trim(text.substr(0, end));
    // The last line may lack a line break, and end + 1 would then pass the end of the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line.starts_with('#')) continue;
    const auto failed = [&](const auto& result) {
      return Fail("line {} \"{}\": {}", number, line, result.Message());
    };
    if (line.starts_with("area ")) {
      auto head = ReadHead(text::Words(line));
      if (!head) return failed(head);
      listings.push_back(*std::move(head));
      continue;
    }
    if (listings.empty()) return Fail("line {}: a sprite before the first area", number);
    auto entry = ReadEntry(line);
    if (!entry) return failed(entry);
    if (entry->sheet < 0 ||
        static_cast<std::size_t>(entry->sheet) >= listings.back().textures.size()) {
      return Fail("line {}: {} has no texture for its sheet", number, entry->name);
    }
    listings.back().entries.push_back(*std::move(entry));
  }
  return listings;
}

}  // namespace tovimar::lumiko::atlas::generator
