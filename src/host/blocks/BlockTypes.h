#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/data/Xml.h"
#include "engine/scene/Voxels.h"

namespace tovimar::host {

namespace block_id {
inline constexpr int kColorBlock = 10;
inline constexpr int kDirt = 55;
inline constexpr int kStone = 56;
inline constexpr int kGrass = 62;
inline constexpr int kButton = 105;
inline constexpr int kWire = 189;
inline constexpr int kLever = 190;
inline constexpr int kRepeater = 197;
inline constexpr int kSign = 211;
inline constexpr int kCodeBlock = 219;
inline constexpr int kMovieClip = 228;
inline constexpr int kBone = 253;
/// Stands for the last block of a build.
inline constexpr int kEndMarker = 266;
}  // namespace block_id

/// What the filters "block_types" and "block_list" offer; handlers change it in place and return
/// it.
struct XmlDocument : Object {
  xml::Node root;
};

struct BlockType {
  int id = 0;
  std::string name;
  /// For people to read.
  std::string text;
  std::string itemClass;
  /// Not empty when each block of this type has a BlockEntity.
  std::string entityClass;

  /// It stops entities and hides the faces next to it.
  bool solid = true;
  std::string texture;
  /// The item bar's picture; empty for the cube.
  std::string icon;
  /// How many different faces the texture holds: 3, 4 or 6, or 0 when all are alike.
  int textureSides = 0;
  scene::VoxelLook look;
  /// Its data is a 12-bit colour, 0xRGB.
  bool colorData = false;
  /// Colours chosen by the high byte of its data, as a code block's; empty for none.
  std::vector<scene::Rgb> dataColours;

  /// The id that stands for this block's other state.
  std::optional<int> toggleBlockId;
  /// It reacts to being used.
  bool hasAction = false;

  bool IsAssociatedBlockID(int other) const { return other == id || other == toggleBlockId; }
  scene::Rgb GetBlockColorByData(int data) const;
};

/// A block type that a mod adds through the filters "block_types" and "block_list".
struct ModBlock {
  /// Those of the table's element "block": `name`, `id`, `item_class`, `text`, `icon`.
  Record attributes;
  /// The builder's categories that list it.
  std::vector<std::string> categories;
  /// Runs as the type is added, as the host builds its table: a mod registers its item class and
  /// says so in the log.
  std::function<void()> onAdd;
};

/// Installs the two handlers for as long as `lifetime` lasts.
void AddModBlock(ModBlock block, Lifetime& lifetime);

/// The table of block types: `Use<BlockTypes>()`. It is built through the filter "block_types" when
/// first asked, so mods add their types in Init.
class BlockTypes {
 public:
  /// Null for an unknown type.
  const BlockType* Get(int id);
  /// By name or by id in writing.
  const BlockType* Find(std::string_view name);

  struct Category {
    std::string name;
    std::vector<const BlockType*> types;
  };
  /// What a person can choose from, after the filter "block_list".
  std::vector<Category> GetBuilderList();

 private:
  const std::map<int, BlockType>& Table();

  std::optional<std::map<int, BlockType>> types_;
};

}  // namespace tovimar::host
