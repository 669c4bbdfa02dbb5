/*
 * Gives the sprites of each area a rectangle on their sheet and derives the size of the sheets
 * from them. Areas are arranged in catalogue order, and each one can take rectangles from those
 * finished before it. Within an area, sprites with a known rectangle are set first; the rest are
 * collected, the sheet widths are chosen, and then they are packed around the fixed ones. A
 * sprite's kind, read from its name, supplies a size where the catalogue gives none.
 */
#include "Mod/Lumiko/Atlas/generator/Layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "engine/core/Text.h"

namespace tovimar::lumiko::atlas::generator {
namespace {

/// Sprites keep this far from each other and from the edges, as packers do.
constexpr int kGap = 2;
// Caps only the square estimate; a fixed sprite or a single wide one can still make a sheet wider.
constexpr int kMaxWidth = 2048;

struct Size {
  int width;
  int height;
};

bool Has(std::string_view name, std::string_view part) {
  return name.find(part) != std::string_view::npos;
}

/// The lowest, then leftmost, free place for `size`: a corner next to what is placed already.
Box FindPlace(const std::vector<Box>& taken, Size size, int width) {
  std::set<int> xs{kGap};
  std::set<int> ys{kGap};
  for (const Box& box : taken) {
    xs.insert(box.Right() + kGap);
    ys.insert(box.Bottom() + kGap);
  }
  // Sets iterate upwards, so the first fit has the smallest y, then the smallest x. After one 64
  // by 64 box at 2, 2 the candidates on both axes are 2 and 68, and 68 keeps exactly the gap.
  for (const int y : ys) {
    for (const int x : xs) {
      const Box box{x, y, size.width, size.height};
      // The x values ascend, so the rest of this row would stick out as well.
      if (box.Right() + kGap > width) break;
      if (std::none_of(taken.begin(), taken.end(),
                       [&](const Box& other) { return box.Overlaps(other, kGap); })) {
        return box;
      }
    }
  }
  // Reached by a size wider than the sheet; a narrower one finds at least the left column below
  // the lowest box free.
  int bottom = kGap;
  for (const Box& box : taken) bottom = std::max(bottom, box.Bottom() + kGap);
  return {kGap, bottom, size.width, size.height};
}

const Listing* FindListing(const std::vector<Listing>& listings, std::string_view name) {
  for (const Listing& listing : listings) {
    if (listing.name == name) return &listing;
  }
  return nullptr;
}

// Accepts a null listing, so an area without sizesOf, or with one that is not listed, just finds
// no entry.
const Entry* FindEntry(const Listing* listing, std::string_view name) {
  if (!listing) return nullptr;
  for (const Entry& entry : listing->entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Searches finished areas only, so a like area must stand earlier in the catalogue to pass on its
// rectangles.
const Placed* FindPlaced(const std::vector<Layout>& done, std::string_view area,
                         std::string_view name) {
  for (const Layout& layout : done) {
    if (layout.name != area) continue;
    for (const Placed& placed : layout.sprites) {
      if (placed.name == name) return &placed;
    }
  }
  return nullptr;
}

Result<Layout> ArrangeOne(const Listing& listing, const std::vector<Listing>& listings,
                          const std::vector<Layout>& done) {
  Layout layout{.name = listing.name, .variant = listing.variant};
  const std::size_t sheets = listing.textures.size();
  std::vector<std::vector<Box>> taken(sheets);
  std::vector<std::pair<const Entry*, Size>> open;
  std::set<std::string, std::less<>> names;

  for (const Entry& entry : listing.entries) {
    // Names must be unique within an area because the final sort finds an entry's position by its
    // name.
    if (!names.insert(entry.name).second)
      return Fail("{} stands twice in {}", entry.name, listing.name);
    Placed placed{.name = entry.name,
                  .sheet = entry.sheet,
                  .kind = KindOf(entry.name),
                  .label = entry.label,
                  .picture = entry.picture};
    const Placed* same = FindPlaced(done, listing.like, entry.name);
    // The entry's own place wins over the rectangle of the like area, which in turn wins over any
    // size. A borrowed rectangle still goes on the sheet that this entry names.
    if (entry.left) {
      placed.box = {*entry.left, *entry.top, *entry.width, *entry.height};
    } else if (same) {
      placed.box = same->box;
    } else {
      // Later assignments win: a kind's 64 by 64 gives way to the entry's own 50 by 40, and that
      // to 70 by 70 from the sizesOf area.
      Size size{StyleOf(placed.kind).width, StyleOf(placed.kind).height};
      if (entry.width) size = {*entry.width, *entry.height};
      if (const Entry* other = FindEntry(FindListing(listings, listing.sizesOf), entry.name);
          other && other->width) {
        size = {*other->width, *other->height};
      }
      open.emplace_back(&entry, size);
      continue;
    }
    for (const Box& box : taken[placed.sheet]) {
      // Gap 0 lets fixed sprites touch, since their places are given, but not share a pixel.
      if (box.Overlaps(placed.box, 0)) {
        return Fail("{} of {} overlaps another fixed sprite", entry.name, listing.name);
      }
    }
    taken[placed.sheet].push_back(placed.box);
    layout.sprites.push_back(std::move(placed));
  }

  // Each sheet is as wide as its fixed sprites need, or about square for what it holds.
  std::vector<double> area(sheets, 0);
  std::vector<int> width(sheets, 0);
  for (const auto& [entry, size] : open) {
    area[entry->sheet] += static_cast<double>(size.width + kGap) * (size.height + kGap);
    // Leaves room for the widest open sprite with a gap on both sides, so FindPlace has a column
    // for it.
    width[entry->sheet] = std::max(width[entry->sheet], size.width + 2 * kGap);
  }
  for (std::size_t s = 0; s < sheets; ++s) {
    for (const Box& box : taken[s]) area[s] += static_cast<double>(box.width) * box.height;
    int fixedRight = 0;
    for (const Box& box : taken[s]) fixedRight = std::max(fixedRight, box.Right() + kGap);
    // The factor leaves slack for imperfect packing. Ten open 64 by 64 sprites count 66 * 66 each,
    // 43560 in all, which gives a width of 238.
    const int square = static_cast<int>(std::ceil(std::sqrt(area[s] * 1.3)));
    width[s] = std::max({fixedRight, width[s], std::min(kMaxWidth, square)});
  }

  // Tall ones first, so that rows fill evenly.
  std::stable_sort(open.begin(), open.end(),
                   [](const auto& a, const auto& b) { return a.second.height > b.second.height; });
  for (const auto& [entry, size] : open) {
    Placed placed{.name = entry->name,
                  .sheet = entry->sheet,
                  .kind = KindOf(entry->name),
                  .label = entry->label,
                  .picture = entry->picture};
    placed.box = FindPlace(taken[placed.sheet], size, width[placed.sheet]);
    // Recorded at once, so that the next search sees this box as taken.
    taken[placed.sheet].push_back(placed.box);
    layout.sprites.push_back(std::move(placed));
  }
  // Back in the order of the catalogue.
  std::stable_sort(layout.sprites.begin(), layout.sprites.end(),
                   [&](const Placed& a, const Placed& b) {
                     const auto index = [&](const Placed& p) {
                       return std::find_if(listing.entries.begin(), listing.entries.end(),
                                           [&](const Entry& e) { return e.name == p.name; }) -
                              listing.entries.begin();
                     };
                     return index(a) < index(b);
                   });

  for (std::size_t s = 0; s < sheets; ++s) {
    int bottom = 0;
    // Height is known only after packing; a sheet without sprites still gets a height of 1.
    for (const Box& box : taken[s]) bottom = std::max(bottom, box.Bottom() + kGap);
    layout.sheets.push_back({listing.textures[s], width[s], std::max(bottom, 1)});
  }
  return layout;
}

}  // namespace

const KindStyle& StyleOf(Kind kind) {
  // In the order of Kind.
  static constexpr std::array<KindStyle, 8> kStyles{{
      {64, 64, 0xf25c54, 0xa62b25, 0xffffff},
      {200, 80, 0xffb020, 0xc77800, 0xffffff},
      {96, 96, 0x3fa9f5, 0x1c6fb0, 0xffffff},
      {360, 80, 0x9b6bde, 0x5e3a99, 0xffffff},
      {140, 56, 0x5ccb6a, 0x2e8b3a, 0xffffff},
      {80, 64, 0x2ec4b6, 0x1a7f76, 0xffffff},
      {480, 300, 0xfff3d6, 0xe0b872, 0x8a5a1c},
      {160, 100, 0xff8fb1, 0xc24d74, 0xffffff},
  }};
  // The table is static, so the returned reference stays valid; at() throws for a kind without a
  // row.
  return kStyles.at(static_cast<std::size_t>(kind));
}

// The first match wins, so the order of the tests is part of the rule: "btn_close.png" is Close
// rather than Button, "btn_left.png" is Button rather than Arrow, and "title_bg.png" is Panel
// rather than Title. The extension is cut off first because several tests look at the end of the
// name.
Kind KindOf(std::string_view name) {
  const std::string lower = text::ToLower(name.substr(0, name.rfind('.')));
  const std::string_view n = lower;
  if (n.ends_with("_x") || Has(n, "_x0") || Has(n, "close") || Has(n, "btn_x") || Has(n, "_x_") ||
      n.ends_with("cancel")) {
    return Kind::Close;
  }
  if (Has(n, "btn") || Has(n, "bth") || Has(n, "button")) return Kind::Button;
  if (Has(n, "arrow") || Has(n, "_left") || Has(n, "_right") || n.ends_with("_up") ||
      n.ends_with("_down") || Has(n, "return") || n.ends_with("_back")) {
    return Kind::Arrow;
  }
  if (n.ends_with("bot") || Has(n, "bg") || Has(n, "_mat") || Has(n, "frame") || Has(n, "window") ||
      Has(n, "popup") || Has(n, "_pop_") || Has(n, "box") || Has(n, "boot")) {
    return Kind::Panel;
  }
  if (Has(n, "icon") || Has(n, "main_") || Has(n, "coin") || Has(n, "head")) return Kind::Icon;
  if (Has(n, "title")) return Kind::Title;
  if (Has(n, "tag") || Has(n, "label")) return Kind::Tag;
  return Kind::Other;
}

Result<std::vector<Layout>> Arrange(const std::vector<Listing>& listings) {
  std::vector<Layout> layouts;
  for (const Listing& listing : listings) {
    if (!listing.like.empty() && !FindListing(listings, listing.like)) {
      return Fail("{} is like {}, which is not listed", listing.name, listing.like);
    }
    // Passes the areas arranged so far; the first failure ends the run without any layouts.
    auto layout = ArrangeOne(listing, listings, layouts);
    if (!layout) return layout.GetError();
    layouts.push_back(*std::move(layout));
  }
  return layouts;
}

}  // namespace tovimar::lumiko::atlas::generator
